// tests/language/OperationSection_test.cpp: the operation lists of a resolution read from small
// problem files.
// 1.* each operation form gives its code, system, Rank and payload; 2.* nested lists: If/Else,
// the loops in bracket and block form with their defaults, the zeroed payload and the carried
// Rank; 3.* the checker's printout of nested lists; 4.* bad input: one error with file and line.
#include "TestMain.h"
#include "SectionTestSupport.h"
#include "language/ProblemRows.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

// One line: groups, functions, a space and the formulation F with the quantity v.
static const char *preamble =
  "Group { Domain = Region[{1, 2}]; Bnd = Region[10]; Band = Region[20]; } Function { dt[] = 0.1; th[] = 1; "
  "fl[] = 1; } FunctionSpace { { Name H1; Type Form0; } } Formulation { { Name F; Type FemEquation; "
  "Quantity { { Name v; Type Local; NameOfSpace H1; } } } }\n";

// The operations go on line 3 and later, in a resolution R with the systems A and B.
static ReadResult readOperations(const std::string &ops)
{
  // Systems are numbered in the order written here, A as 0 and B as 1, and the tests below rely on
  // these indexes.
  return Section_ReadText(std::string(preamble) +
                            "Resolution { { Name R; System { { Name A; NameOfFormulation F; } { Name B; "
                            "NameOfFormulation F; } } Operation {\n" + ops + "\n} } }\n",
                          "operation");
}

// R is the only resolution of the text, hence index 0. The list belongs to Problem_S, so the
// pointer must not be used after Problem_Free or another read.
static GrowList *topList() { return ((Resolution *)List_ElementPtr(Problem_S.Resolution, 0))->Operations; }
// List elements are untyped, and these helpers trust the caller to choose the right one: intAt on
// a list of doubles would read part of a double.
static Operation *opAt(GrowList *l, int k) { return (Operation *)List_ElementPtr(l, k); }
static int intAt(GrowList *l, int k) { return *(int *)List_ElementPtr(l, k); }
static double doubleAt(GrowList *l, int k) { return *(double *)List_ElementPtr(l, k); }
// Group indexes are looked up by name because reading an operation can itself add a group, as an
// inline Region in UpdateConstraint does.
static int groupIndex(const char *name) { return List_FindIndexLinear(Problem_S.Group, name, Cmp_GroupName); }

// --- 1. operation forms ------------------------------------------------------------------------
TEST(OperationForms, CodesSystemsAndRanks)
{
  struct Case { const char *Name, *Source; int Type, System, Rank; };
  // System is -1 where an operation names no system or keeps its systems in the payload, as
  // FourierTransform and TensorProductSolve do. Rank is -1 where none applies, and Generate[B, -2]
  // also ends at -1 instead of keeping -2.
  const Case cases[] = {
    {"1.generic", "Solve A;", 2, 0, -1},
    {"1.generic-rank", "Generate[B, 3];", 1, 1, 3},
    {"1.generic-negative-rank", "Generate[B, -2];", 1, 1, -1},
    {"1.settime", "SetTime[dt[]];", 20, -1, -1},
    {"1.settime-bare", "SetTime 2 * $Time;", 20, -1, -1},
    {"1.evaluate", "Evaluate[ dt[] ];", 18, -1, -1},
    {"1.setfrequency", "SetFrequency[B, 50];", 21, 1, -1},
    {"1.update", "Update[B, th[]];", 6, 1, -1},
    {"1.updateconstraint", "UpdateConstraint[B];", 7, 1, -1},
    {"1.generateonly", "GenerateOnly[A, {1, 3}];", 101, 0, -1},
    {"1.generateonlyjac", "GenerateOnlyJac[B, 2];", 103, 1, -1},
    {"1.generategroup", "GenerateGroup[B, Bnd, 4];", 1, 1, 4},
    {"1.generatejacgroup", "GenerateJacGroup[A, Bnd];", 3, 0, -1},
    {"1.generaterhsgroup", "GenerateRHSGroup[B, Bnd];", 100, 1, -1},
    {"1.fouriertransform", "FourierTransform[A, B, {1, 2}];", 23, -1, -1},
    {"1.fouriertransformj", "FourierTransformJ[B, A, 0.5];", 777, -1, -1},
    {"1.lanczos", "Lanczos[B, 10, {1, 2.7}, 0.5];", 8, 1, -1},
    {"1.eigensolve", "EigenSolve[A, 4, 1.5, -2];", 16, 0, -1},
    {"1.eigensolvejac", "EigenSolveJac[B, 4, 1, 0];", 17, 1, -1},
    {"1.selectcorrection", "SelectCorrection[B, 1];", 80, 1, -1},
    {"1.addcorrection", "AddCorrection[B];", 81, 1, -1},
    {"1.multiplysolution", "MultiplySolution[B, -1];", 83, 1, -1},
    {"1.addopposite", "AddOppositeFullSolution[B];", 84, 1, -1},
    {"1.print-system", "Print[B, {1, 5}, TimeStep {0, 1}, File \"p.txt\"];", 25, 1, -1},
    {"1.write", "Write[{dt[], th[]}];", 26, -1, -1},
    {"1.changeofcoordinates", "ChangeOfCoordinates[Bnd, Vector[$X, $Y, $Z]];", 40, -1, -1},
    {"1.postoperation", "PostOperation[Map, 2];", 60, -1, 2},
    {"1.systemcommand", "SystemCommand[\"echo 100%s\"];", 50, -1, -1},
    {"1.gmshread", "GmshRead[\"v.pos\"];", 61, -1, -1},
    {"1.gmshclearall", "GmshClearAll;", 62, -1, -1},
    {"1.adaptrelax", "SolveJac_AdaptRelax[B, {0.5, 1}, 1];", 888, 1, -1},
    {"1.entitynum", "SaveSolutionWithEntityNum[B, Bnd, 1];", 121, 1, -1},
    {"1.extendedmh", "SaveSolutionExtendedMH[B, 2, \"mh\"];", 111, 1, -1},
    {"1.mhtotime", "SaveSolutionMHtoTime[B, {0.1}, \"t\"];", 131, 1, -1},
    {"1.initmovingband", "InitMovingBand2D[Band];", 444, -1, -1},
    {"1.meshmovingband", "MeshMovingBand2D[Band];", 222, -1, -1},
    {"1.savemesh", "SaveMesh[B, Domain, \"m.msh\"];", 333, 1, -1},
    {"1.deformmesh", "DeformMesh[B, v, NameOfMesh \"d.msh\", 2];", 334, 1, -1},
    {"1.add-mh-moving", "Add_MH_Moving[B, 0.25];", 9992, 1, -1},
    {"1.tensorproduct", "TensorProductSolve[{A, B}, {B}, {1, 2}, {{1}, {2, 3}}];", 85, -1, -1},
    {"1.break", "Break;", 24, -1, -1},
    {"1.barrier", "Barrier;", 65, -1, -1},
  };
  // Each form is read alone, since Rank carries from one operation to the next in a list and a
  // shared list would blur the expected -1 values.
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readOperations(c.Source);
    // The list is looked at only after a read without errors, because the lines below take element
    // 0 for granted.
    ASSERT_EQ(r.errors, 0) << r.err;
    ASSERT_EQ(List_Count(topList()), 1);
    Operation *op = opAt(topList(), 0);
    EXPECT_EQ(op->Type, c.Type);
    EXPECT_EQ(op->DefineSystemIndex, c.System);
    EXPECT_EQ(op->Rank, c.Rank);
  }
  Problem_Free();
}

TEST(OperationForms, Payloads)
{
  // All forms are read in one list and then fetched by position, so an operation inserted in the
  // middle shifts the index of every later check.
  ReadResult r = readOperations(
    "GenerateOnly[A, {1, 3.9}]; Lanczos[B, 10.8, {1, 2.7}, 0.5]; EigenSolve[A, 4, 1.5, -2];\n"
    "Print[B, {1, 5}, TimeStep {0, 1}, File \"p.txt\"]; Print[{dt[], th[]}]; Print[{}];\n"
    "UpdateConstraint[B, Region[{7}], Init]; AddCorrection[B]; ChangeOfCoordinates[Bnd, dt[], 3, th[]];\n"
    "PostOperation[Map]; SystemCommand[\"echo 100%s\"]; GmshRead[\"v.pos\"]; SaveSolutionWithEntityNum[B];\n"
    "SaveSolutionWithEntityNum[A, Bnd, 0]; SaveMesh[B, Domain, \"m.msh\", dt[]]; DeformMesh[B, v];\n"
    "TensorProductSolve[{A, B}, {B}, {1, 2}, {{1}, {2, 3}}]; FourierTransform[A, B, {7}];\n"
    "GenerateGroup[A, Bnd]; Generate[A]; SolveJac_AdaptRelax[B, {0.5, 1}, 1];");
  ASSERT_EQ(r.errors, 0) << r.err;
  GrowList *l = topList();
  ASSERT_EQ(List_Count(l), 21);
  Operation *op = opAt(l, 0);
  ASSERT_EQ(List_Count(op->Case.GenerateOnly.MatrixIndices), 2);
  EXPECT_EQ(intAt(op->Case.GenerateOnly.MatrixIndices, 1), 3);  // truncated
  op = opAt(l, 1);
  // A size given as 10.8 is cut to 10, and the saved index 2.7 to 2, with no error; the shift
  // stays a double.
  EXPECT_EQ(op->Case.Lanczos.Size, 10);
  EXPECT_EQ(intAt(op->Case.Lanczos.Save, 1), 2);
  EXPECT_EQ(op->Case.Lanczos.Shift, 0.5);
  op = opAt(l, 2);
  EXPECT_EQ(op->Case.EigenSolve.NumEigenvalues, 4);
  EXPECT_EQ(op->Case.EigenSolve.Shift_r, 1.5);
  EXPECT_EQ(op->Case.EigenSolve.Shift_i, -2.);
  op = opAt(l, 3);
  // The head of Print decides which fields are filled: a system name sets DefineSystemIndex and
  // leaves Expressions null, while a list in braces sets Expressions and leaves the system at -1
  // and DofNumber null.
  EXPECT_EQ(op->DefineSystemIndex, 1);
  EXPECT_EQ(intAt(op->Case.Print.DofNumber, 1), 5);
  EXPECT_EQ(intAt(op->Case.Print.TimeStep, 1), 1);
  EXPECT_EQ(op->Case.Print.Expressions, nullptr);
  EXPECT_STREQ(op->Case.Print.FileOut, "p.txt");
  op = opAt(l, 4);
  EXPECT_EQ(op->DefineSystemIndex, -1);
  EXPECT_EQ(List_Count(op->Case.Print.Expressions), 2);
  EXPECT_EQ(op->Case.Print.DofNumber, nullptr);
  EXPECT_EQ(List_Count(opAt(l, 5)->Case.Print.Expressions), 0);  // an empty head: an empty list
  op = opAt(l, 6);
  // The inline Region[{7}] becomes a group of its own with a made-up name. Domain, Bnd and Band
  // take the indexes 0 to 2, and the name ends in 3.
  EXPECT_STREQ(((Group *)List_ElementPtr(Problem_S.Group, op->Case.UpdateConstraint.GroupIndex))->Name,
               "_OP_UpdateCst_3");
  EXPECT_EQ(op->Case.UpdateConstraint.Type, 2);
  // AddCorrection[B] gives no factor, so Alpha takes the default 1.
  EXPECT_EQ(opAt(l, 7)->Case.AddCorrection.Alpha, 1.0);
  op = opAt(l, 8);
  EXPECT_EQ(op->Case.ChangeOfCoordinates.GroupIndex, groupIndex("Bnd"));
  EXPECT_EQ(op->Case.ChangeOfCoordinates.Num, 3);
  // Only the sign is checked: a given expression has an index from 0 up, an omitted one has -1.
  // The exact number depends on how many expressions were read before.
  EXPECT_GE(op->Case.ChangeOfCoordinates.ExpressionIndex2, 0);
  op = opAt(l, 9);
  // A single bare name is stored as a list of one, the same form as for several names. Its
  // elements are char pointers, hence the char ** in the next check.
  ASSERT_EQ(List_Count(op->Case.PostOperation.PostOperations), 1);
  EXPECT_STREQ(*(char **)List_ElementPtr(op->Case.PostOperation.PostOperations, 0), "Map");
  EXPECT_STREQ(opAt(l, 10)->Case.Text.String, "echo 100%s");  // stored verbatim, not run
  EXPECT_STREQ(opAt(l, 11)->Case.Text.String, "v.pos");       // p.pro has no directory part
  // No group is marked by -1 because 0 is a valid index, that of Domain.
  EXPECT_EQ(opAt(l, 12)->Case.SaveSolutionWithEntityNum.GroupIndex, -1);
  EXPECT_EQ(opAt(l, 13)->Case.SaveSolutionWithEntityNum.SaveFixed, 0);
  op = opAt(l, 14);
  EXPECT_STREQ(op->Case.SaveMesh.FileName, "m.msh");
  EXPECT_GE(op->Case.SaveMesh.ExpressionIndex, 0);
  op = opAt(l, 15);
  EXPECT_STREQ(op->Case.DeformMesh.Quantity, "v");
  // Only the system and the quantity were given, so the mesh file is null, GeoDataIndex is -1 and
  // the factor is 1.
  EXPECT_EQ(op->Case.DeformMesh.MeshFile, nullptr);
  EXPECT_EQ(op->Case.DeformMesh.GeoDataIndex, -1);
  EXPECT_EQ(op->Case.DeformMesh.Factor, 1.0);
  op = opAt(l, 16);
  // The two system lists hold indexes, not names: {A, B} becomes 0, 1 and {B} becomes 1.
  EXPECT_EQ(intAt(op->Case.TensorProductSolve.Systems, 1), 1);
  EXPECT_EQ(intAt(op->Case.TensorProductSolve.Systems2, 0), 1);
  ASSERT_EQ(List_Count(op->Case.TensorProductSolve.ValueLists), 2);
  // ValueLists is a list of list pointers, so an element must be dereferenced once before it can
  // be counted; {2, 3} has 2 values.
  EXPECT_EQ(List_Count(*(GrowList **)List_ElementPtr(op->Case.TensorProductSolve.ValueLists, 1)), 2);
  op = opAt(l, 17);
  // Both systems sit in the payload, input first as written, since DefineSystemIndex has room for
  // only one.
  EXPECT_EQ(op->Case.FourierTransform.SystemIndex[0], 0);
  EXPECT_EQ(op->Case.FourierTransform.SystemIndex[1], 1);
  EXPECT_EQ(doubleAt(op->Case.FourierTransform.Frequency, 0), 7.);
  EXPECT_EQ(opAt(l, 18)->Case.Generate.GroupIndex, groupIndex("Bnd"));
  EXPECT_EQ(opAt(l, 19)->Case.Generate.GroupIndex, -1);  // all groups
  op = opAt(l, 20);
  EXPECT_EQ(op->Case.SolveJac_AdaptRelax.CheckFirst, 1);
  EXPECT_EQ(doubleAt(op->Case.SolveJac_AdaptRelax.Factors, 0), 0.5);
  Problem_Free();
}

// --- 2. nested lists and the working record -------------------------------------------------------
TEST(OperationLists, ConditionsAndLoops)
{
  ReadResult r = readOperations(
    "If[dt[]] { Solve A; }\n"
    "If[$Time > 1] { Generate[B, 2]; Solve B; } Else { SaveSolution A; }\n"
    "TimeLoopTheta { TimeMax 2; DTime dt[]; Theta th[]; Operation { Solve A; } }\n"
    "TimeLoopNewmark { DTime dt[]; Operation { } }\n"
    "IterativeLoop[5, 1e-3, th[]] { Solve A; }\n"
    "IterativeLoop[5.9, 1e-3, th[], 2.7] { Solve A; }\n"
    "IterativeLoop { NbrMaxIteration 5; Operation { } }\n"
    "TimeLoopTheta[1, 3, dt[], th[]] { TimeLoopNewmark[0, 1, dt[], 0.3, 0.6] { For i In {1:2} Solve B; EndFor } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  GrowList *l = topList();
  ASSERT_EQ(List_Count(l), 8);
  Operation *op = opAt(l, 0);
  EXPECT_EQ(op->Type, 22);
  ASSERT_EQ(List_Count(op->Case.Test.Operation_True), 1);
  EXPECT_EQ(opAt(op->Case.Test.Operation_True, 0)->Type, 2);
  // A missing Else leaves a null list, unlike an empty block, which gives a list with no elements.
  // Code that walks the false branch has to allow for null.
  EXPECT_EQ(op->Case.Test.Operation_False, nullptr);
  op = opAt(l, 1);
  ASSERT_EQ(List_Count(op->Case.Test.Operation_True), 2);
  EXPECT_EQ(opAt(op->Case.Test.Operation_True, 1)->Rank, 2);  // carried within its own list
  ASSERT_EQ(List_Count(op->Case.Test.Operation_False), 1);
  EXPECT_EQ(opAt(op->Case.Test.Operation_False, 0)->Type, 10);
  EXPECT_EQ(opAt(op->Case.Test.Operation_False, 0)->Rank, -1);  // the else list starts afresh
  EXPECT_EQ(op->Rank, -1);                                       // so does the enclosing list
  op = opAt(l, 2);
  EXPECT_EQ(op->Type, 30);
  // The block sets TimeMax 2 but no start time, so Time0 falls back to 0.
  EXPECT_EQ(op->Case.TimeLoopTheta.Time0, 0.);
  EXPECT_EQ(op->Case.TimeLoopTheta.TimeMax, 2.);
  EXPECT_EQ(List_Count(op->Case.TimeLoopTheta.Operation), 1);
  op = opAt(l, 3);
  EXPECT_EQ(op->Type, 31);
  // This block gives DTime alone. The end time 1, Beta 0.25 and Gamma 0.5 are therefore all
  // defaults.
  EXPECT_EQ(op->Case.TimeLoopNewmark.TimeMax, 1.);
  EXPECT_EQ(op->Case.TimeLoopNewmark.Beta, 0.25);
  EXPECT_EQ(op->Case.TimeLoopNewmark.Gamma, 0.5);
  // An empty Operation block gives a list that exists and has count 0.
  EXPECT_EQ(List_Count(op->Case.TimeLoopNewmark.Operation), 0);
  // Flag comes from the optional fourth argument in brackets: 0 when it is left out, and 2 from
  // 2.7 after truncation. The iteration limit 5.9 becomes 5 in the same way.
  EXPECT_EQ(opAt(l, 4)->Case.IterativeLoop.Flag, 0);
  EXPECT_EQ(opAt(l, 5)->Case.IterativeLoop.Flag, 2);
  EXPECT_EQ(opAt(l, 5)->Case.IterativeLoop.NbrMaxIteration, 5);
  op = opAt(l, 6);
  // The block names only NbrMaxIteration, so the criterion is the default.
  EXPECT_EQ(op->Case.IterativeLoop.Criterion, 0.001);
  // Without RelaxationFactor the factor is the constant 1, not the index -1.
  int relax = op->Case.IterativeLoop.RelaxationFactorIndex;
  // Checked with ASSERT because the index is used right below to fetch the expression, and -1
  // would reach outside the list.
  ASSERT_GE(relax, 0);
  Expression *e = (Expression *)List_ElementPtr(Problem_S.Expression, relax);
  EXPECT_EQ(e->Type, EXPRESSION_CONSTANT);
  EXPECT_EQ(e->Case.Constant, 1.);
  op = opAt(l, 7);
  EXPECT_EQ(op->Case.TimeLoopTheta.Time0, 1.);
  // The inner list is reached through two payloads, Theta and then Newmark, each of which owns its
  // own operation list.
  GrowList *inner = opAt(op->Case.TimeLoopTheta.Operation, 0)->Case.TimeLoopNewmark.Operation;
  EXPECT_EQ(List_Count(inner), 2);  // the For loop appended once per pass
  Problem_Free();
}

TEST(OperationLists, AdaptiveLoopsAndTimeReduction)
{
  ReadResult r = readOperations(
    "TimeLoopAdaptive[0, 1, 0.1, 0.01, 0.5, \"Euler\", {0.5}, System { {A, 1e-3, 1e-6, L2Norm} {B, 1, 2, LinfNorm} } ]"
    " { Solve A; } { SaveSolution A; SaveSolution B; }\n"
    "IterativeLoopN[10, th[], System { {B, 1e-3, 1e-6, Residual MeanL1Norm} } ] { Solve B; }\n"
    "IterativeTimeReduction { System B; Flag 1; ChangeOfState { { Type ChangeLevel; Quantity v; In Domain;"
    " Function dt[]; Function th[]; Flag fl; } { } } Operation { Solve B; } OperationEnd { } }\n"
    "TimeLoopRungeKutta[B, 0, 1, dt[], {0, 1}, {0.5, 0.5}, {0, 1}];\n"
    "IterativeLinearSolver[\"gmres\", 1e-8, 100.5, 20, {1, 2}, {3}] { Generate A; }\n"
    "Generate_MH_Moving[B, Band, 0.02, 8.5] { Generate B; };");
  ASSERT_EQ(r.errors, 0) << r.err;
  GrowList *l = topList();
  ASSERT_EQ(List_Count(l), 6);
  Operation *op = opAt(l, 0);
  EXPECT_EQ(op->Type, 36);
  EXPECT_EQ(op->Case.TimeLoopAdaptive.DTimeMax, 0.5);
  EXPECT_STREQ(op->Case.TimeLoopAdaptive.Scheme, "Euler");
  ASSERT_EQ(List_Count(op->Case.TimeLoopAdaptive.Systems), 2);
  // Each entry in System becomes a record. From {B, 1, 2, LinfNorm} the index is 1 and the
  // absolute tolerance is the third item, 2; the norm is kept both as a code and as its name.
  TimeLoopAdaptiveSystem *s = (TimeLoopAdaptiveSystem *)List_ElementPtr(op->Case.TimeLoopAdaptive.Systems, 1);
  EXPECT_EQ(s->SystemIndex, 1);
  EXPECT_EQ(s->AbsoluteTolerance, 2.);
  EXPECT_EQ(s->NormType, 1);
  EXPECT_STREQ(s->NormTypeName, "LinfNorm");
  EXPECT_EQ(List_Count(op->Case.TimeLoopAdaptive.Operation), 1);     // the tries of a step
  EXPECT_EQ(List_Count(op->Case.TimeLoopAdaptive.OperationEnd), 2);  // after an accepted step
  op = opAt(l, 1);
  EXPECT_EQ(op->Type, 37);
  IterativeLoopNSystem *n = (IterativeLoopNSystem *)List_ElementPtr(op->Case.IterativeLoopN.Systems, 0);
  // "Residual MeanL1Norm" is two words without a comma: the first selects the object whose error
  // is measured, the second the norm.
  EXPECT_EQ(n->ErrorObject, 2);
  EXPECT_EQ(n->NormType, 3);
  EXPECT_STREQ(n->ErrorObjectName, "Residual");
  op = opAt(l, 2);
  EXPECT_EQ(op->Type, 33);
  EXPECT_EQ(op->DefineSystemIndex, 1);
  // The text sets Flag but no division coefficient, so 2 is the default.
  EXPECT_EQ(op->Case.IterativeTimeReduction.DivisionCoefficient, 2.);
  EXPECT_EQ(op->Case.IterativeTimeReduction.Flag, 1);
  ASSERT_EQ(List_Count(op->Case.IterativeTimeReduction.ChangeOfState), 2);
  ChangeOfState *c = (ChangeOfState *)List_ElementPtr(op->Case.IterativeTimeReduction.ChangeOfState, 0);
  EXPECT_EQ(c->Type, 2);
  // The quantity v is resolved through system B to its formulation F, index 0, and then to its
  // place in F. For this reason System has to stand before ChangeOfState in the block.
  EXPECT_EQ(c->FormulationIndex, 0);
  EXPECT_EQ(c->QuantityIndex, 0);
  EXPECT_EQ(c->InIndex, groupIndex("Domain"));
  // The entry has two Function items; the second one goes to ExpressionIndex2 and does not replace
  // the first.
  EXPECT_GE(c->ExpressionIndex2, 0);
  EXPECT_EQ(c->FlagIndex, List_FindIndexLinear(Problem_S.Expression, "fl", Cmp_ExpressionName));
  // Flag names a function, which is stored as the index of the expression with that name.
  c = (ChangeOfState *)List_ElementPtr(op->Case.IterativeTimeReduction.ChangeOfState, 1);
  EXPECT_EQ(c->Type, 1);  // an empty entry keeps the defaults
  EXPECT_EQ(c->Criterion, 0.01);
  EXPECT_EQ(c->QuantityIndex, -1);
  EXPECT_EQ(List_Count(op->Case.IterativeTimeReduction.OperationEnd), 0);
  op = opAt(l, 3);
  EXPECT_EQ(op->Type, 34);
  // Of the three lists only the second, {0.5, 0.5}, contains 0.5, so this value shows that the
  // second list lands in ButcherB.
  EXPECT_EQ(doubleAt(op->Case.TimeLoopRungeKutta.ButcherB, 1), 0.5);
  op = opAt(l, 4);
  EXPECT_EQ(op->Type, 35);
  // The iteration limit 100.5 is cut to 100.
  EXPECT_EQ(op->Case.IterativeLinearSolver.MaxIter, 100);
  EXPECT_EQ(List_Count(op->Case.IterativeLinearSolver.MyFieldTag), 2);
  // With a single operation block after the brackets, Operations_Mv is null and not an empty list.
  EXPECT_EQ(op->Case.IterativeLinearSolver.Operations_Mv, nullptr);
  // This form needs a semicolon after its closing brace, unlike the loops above; the error cases
  // below include one without it. The step count 8.5 is cut to 8.
  op = opAt(l, 5);
  EXPECT_EQ(op->Type, 999);
  EXPECT_EQ(op->Case.Generate_MH_Moving.NbrStep, 8);
  EXPECT_EQ(op->Case.Generate_MH_Moving.GroupIndex, groupIndex("Band"));
  EXPECT_EQ(List_Count(op->Case.Generate_MH_Moving.Operation), 1);
  Problem_Free();
}

// Each operation starts from a zeroed payload: nothing of the previous one leaks into it.
TEST(OperationLists, PayloadStartsZeroedRankCarries)
{
  ReadResult r = readOperations("Lanczos[B, 10, {1, 2}, 0.5]; Generate[A, 2]; ChangeOfCoordinates[Bnd, dt[]];"
                                " Solve[A]; SetCommSelf; Solve[A];");
  ASSERT_EQ(r.errors, 0) << r.err;
  GrowList *l = topList();
  ASSERT_EQ(List_Count(l), 6);
  EXPECT_EQ(opAt(l, 2)->Case.ChangeOfCoordinates.Num, 0);
  // Zero would mean the first expression, so the omitted second expression is set to -1 after the
  // payload has been zeroed.
  EXPECT_EQ(opAt(l, 2)->Case.ChangeOfCoordinates.ExpressionIndex2, -1);
  // ChangeOfCoordinates takes no rank of its own and shows the 2 that Generate[A, 2] left behind,
  // as does the Solve after it.
  EXPECT_EQ(opAt(l, 2)->Rank, 2);
  EXPECT_EQ(opAt(l, 3)->Rank, 2);
  // Solve does not set a group, so this 0 is just the zeroed payload and must not be taken for
  // group 0. Generate without a group stores -1 instead.
  EXPECT_EQ(opAt(l, 3)->Case.Generate.GroupIndex, 0);
  // SetCommSelf stands between the two Solve operations and ends the carried Rank: the first still
  // has 2, this one is back at -1.
  EXPECT_EQ(opAt(l, 5)->Rank, -1);
  Problem_Free();
}

// --- 3. printout --------------------------------------------------------------------------------
TEST(OperationLists, PrintedWithNestingAndVerbatimCommand)
{
  ReadResult r = readOperations(
    "If[dt[]] { IterativeLoop[5, 0.001, th[]] { Solve A; Break; EigenSolveJac[A, 1, 0, 0]; } }"
    " Else { Generate A; }\n"
    "SystemCommand[\"echo 100%s\"]; DeformMesh[A, v, NameOfMesh \"d.msh\"];\n"
    "TensorProductSolve[{B, A}, {A}, {1}, {{1}}];");
  ASSERT_EQ(r.errors, 0) << r.err;
  std::string s = Section_Printout(8);
  // The names of unnamed expressions are made while reading, so they are asked for here and put
  // into the expected text instead of being written out.
  std::string dt = Problem_ExpressionName(opAt(topList(), 0)->Case.Test.ExpressionIndex);
  GrowList *inner = opAt(topList(), 0)->Case.Test.Operation_True;
  std::string th = Problem_ExpressionName(opAt(inner, 0)->Case.IterativeLoop.RelaxationFactorIndex);
  EXPECT_NE(s.find("    Operation {\n"
                   "      If [ Exp[" + dt + "] ] {\n"
                   "        IterativeLoop [ 5, 0.001, Exp[" + th + "] ] {\n"
                   "          Solve [A];\n"
                   "          Break;\n"
                   "      ???;\n"
                   "        }\n"
                   "      }\n"
                   "      Else {\n"
                   "        Generate [A];\n"
                   "      }\n"
                   "      SystemCommand \" echo 100%s \";\n"
                   "      DeformeMesh [A, v,  'd.msh']; \n"
                   "      TensorProductSolve [\n1 0   XXX] \n"
                   "    }\n"), std::string::npos) << s;
  Problem_Free();
}

// --- 4. bad input ---------------------------------------------------------------------------------
TEST(OperationErrors, OneErrorWithFileAndLine)
{
  struct Case { const char *Name, *Source, *Error; };
  // A misspelt word such as Slove is read as a generic operation and rejected by name, while
  // Update has a bracket form of its own, so "Update A;" already fails in the syntax. The value
  // 1e30 does not fit an int and is reported, unlike fractions, which are quietly truncated.
  const Case cases[] = {
    {"4.system", "SetFrequency[C, 50];", "Unknown System: C"},
    {"4.group", "GenerateGroup[A, Nowhere];", "Unknown Group: Nowhere"},
    {"4.band-group", "InitMovingBand2D[Nowhere];", "Unknown Group: Nowhere"},
    {"4.all-group", "ChangeOfCoordinates[All, dt[]];", "Bad Group right hand side"},
    {"4.unknown-group-reference", "UpdateConstraint[A, Nowhere, Assign];", "Unknown Group: Nowhere"},
    {"4.constraint-type", "UpdateConstraint[A, Bnd, Asign];", "Unknown type of Constraint: Asign"},
    {"4.generic", "Slove[A];", "Unknown type of Operation: Slove"},
    {"4.reserved-generic", "Update A;", "syntax error (A)"},
    {"4.theta-dtime", "TimeLoopTheta { TimeMax 1; Operation { } }", "Missing DTime in TimeLoopTheta"},
    {"4.theta-theta", "TimeLoopTheta { DTime dt[]; }", "Missing Theta in TimeLoopTheta"},
    {"4.newmark-dtime", "TimeLoopNewmark { Beta 0.3; }", "Missing DTime in TimeLoopNewmark"},
    {"4.adaptive-empty", "TimeLoopAdaptive[0, 1, 0.1, 0.01, 0.5, \"Euler\", {}, System { } ] { } { }",
     "No system tolerances specified for TimeLoopAdaptive"},
    {"4.adaptive-norm", "TimeLoopAdaptive[0, 1, 0.1, 0.01, 0.5, \"Euler\", {}, System { {B, 1, 1, L3Norm} } ] { } { }",
     "Unknown error norm type of TimeLoopAdaptive system: B"},
    {"4.loopn-empty", "IterativeLoopN[10, th[], System { } ] { }", "No system tolerances specified for IterativeLoopN"},
    {"4.loopn-object", "IterativeLoopN[10, th[], System { {B, 1, 1, Solutoin L2Norm} } ] { }",
     "Unknown object for error norm of IterativeLoop system: B"},
    {"4.loopn-norm", "IterativeLoopN[10, th[], System { {A, 1, 1, Solution L3Norm} } ] { }",
     "Unknown error norm type of IterativeLoop system: A"},
    {"4.cos-type", "IterativeTimeReduction { System A; ChangeOfState { { Type ChangeSigns; } } }",
     "Unknown type of ChangeOfState: ChangeSigns"},
    {"4.cos-no-system", "IterativeTimeReduction { ChangeOfState { { Quantity v; } } System A; }",
     "System undefined for Quantity: v"},
    {"4.cos-quantity", "IterativeTimeReduction { System A; ChangeOfState { { Quantity w; } } }",
     "Unknown discrete Quantity: w"},
    {"4.cos-flag", "IterativeTimeReduction { System A; ChangeOfState { { Flag nothing; } } }",
     "Unknown name of expression for Flag: nothing"},
    {"4.mh-moving-semicolon", "Generate_MH_Moving[A, Band, 0.02, 8] { }\nSolve A;", "syntax error (Solve)"},
    {"4.rank-range", "Generate[A, 1e30];", "Value 1e+30 out of integer range"},
    {"4.foreign-block-item", "IterativeLoop { Theta th[]; }", "syntax error (Theta)"},
    {"4.newmark-item-in-theta", "TimeLoopTheta { DTime dt[]; Theta th[]; Beta 0.3; }", "syntax error (Beta)"},
    {"4.print-option", "Print[A, Format Table];", "syntax error (Format)"},
  };
  int headLines = 2;  // the preamble and the line that opens the operation list
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readOperations(c.Source);
    // Exactly one error is expected: the read ends at the first, with no further messages caused
    // by it.
    EXPECT_EQ(r.errors, 1) << r.err;
    // Most sources fit on the first operation line, 2 + 1 = 3. The semicolon case has two lines,
    // and the fault shows only at the word Solve on the second, 2 + 1 + 1 = 4. The choice hangs on
    // the case name, so renaming it changes the expected line.
    int line = headLines + 1 + (strstr(c.Name, "semicolon") ? 1 : 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the file and line and has nothing before them.
    EXPECT_EQ(r.err.rfind("Error   : 'p.pro', line " + std::to_string(line) + " : ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    Section_Printout(8);  // the printer copes with what an interrupted read left
  }
  Problem_Free();
}
