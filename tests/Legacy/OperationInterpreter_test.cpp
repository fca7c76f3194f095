// tests/Legacy/OperationInterpreter_test.cpp: the operation interpreter, the system generation
// and the solution operations on hand-made DofData (no mesh, no formulation).
// 1.* solve and the kept factorisation; 2.* control flow (If, Break, the stop test);
// 3.* Print; 4.* generation and the solutions of the time steps; 5.* solution operations.
#include "InterpreterTestSupport.h"
#include "LinAlgTest.h"
#include "TestMain.h"

#include "Legacy/OperationInterpreter.h"
#include "Legacy/SolutionOperations.h"
#include "Legacy/SystemGeneration.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "common/SafeWrite.h"
#include "common/GmshBridge.h"
#include "common/Malloc.h"
#include "common/RunOptions.h"
#include "language/ProblemStructure.h"

#include <gmsh.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, so the callers' checks on content fail for a
// missing file as well as for an empty one.
std::string readFile(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// One resolution of NbrSystems systems "A", "B", ... with their DofData, and the constant
// expressions 0 and 1 (indices 0 and 1).
struct Interpreter : testing::Test {
  Resolution Res{};
  DofData D[2];
  GrowList *Ops = nullptr;
  std::string dir;
  char *savedName = nullptr, *savedDir = nullptr;

  void SetUp() override
  {
    // TearDown decides by three pointers of each DofData whether there is anything to free.
    // Zeroing both first lets a test that fills D[0] alone leave D[1] to be passed over.
    memset((void *)D, 0, sizeof(D));
    Test_StartInterpreter(Res, {"A", "B"});
    Current.TypeTime = 1;
    Test_SetConstantExpressions({0., 1.});
    Ops = List_Create(4, 4, sizeof(Operation));
    dir = Test_LinAlgDirectory() + "/";
    savedName = RunOpt.genericName;
    savedDir = RunOpt.problemDirectory;
    // RunOpt takes raw pointers into genericName and dir, which is why both strings are members
    // and must not be reassigned during a test. The prefix makes output files such as p.res and
    // p.txt land in the test directory.
    genericName = dir + "p";
    RunOpt.genericName = &genericName[0];
    RunOpt.problemDirectory = &dir[0];
  }
  void TearDown() override
  {
    for(DofData &d : D)
      if(d.DofTree || d.DofList || d.TimeFunctionIndex) Dof_FreeDofData(&d);
    List_Delete(Ops);
    // RunOpt outlives the fixture, so the saved pointers go back before the strings they were
    // replaced with are destroyed.
    RunOpt.genericName = savedName;
    RunOpt.problemDirectory = savedDir;
    Test_EndInterpreter(Res);
  }
  std::string genericName;

  // DofData i with n unknowns (1, Entities[k], 0) numbered k + 1, sorted by entity.
  void makeDofData(int i, int n, const int *entities = nullptr, const int *numbers = nullptr)
  {
    Dof_InitDofData(&D[i], i, 0, i, nullptr);
    D[i].NbrDof = n;
    // Room for n + 1 keeps the requested size above zero for the tests that ask for no unknowns at
    // all.
    D[i].DofList = List_Create(n + 1, 1, sizeof(Dof));
    for(int k = 0; k < n; k++) {
      Dof d{};
      d.NumType = 1;
      // By default the entities are 10, 20, 30 and so on. NumDof counts from 1 while vector
      // positions count from 0, so the Dof numbered 2 has its value at position 1.
      d.Entity = entities ? entities[k] : 10 * (k + 1);
      d.Harmonic = 0;
      d.Type = DOF_UNKNOWN;
      d.NumDof = numbers ? numbers[k] : k + 1;
      List_Add(D[i].DofList, &d);
    }
    D[i].NbrAnyDof = n;
    Current.NbrSystems = 2;
    Current.DofDataArray = D;
  }
  Operation &add(int type, int system = 0)
  {
    Operation op;
    // Fields a test does not set stay zero or null, such as the false branch of a test or the file
    // name of a Print.
    memset((void *)&op, 0, sizeof(op));
    op.Type = type;
    op.DefineSystemIndex = system;
    op.Rank = -1;
    List_Add(Ops, &op);
    // The reference points into the list's storage. Fill it in before the next add, since a
    // growing list may move its elements.
    return *(Operation *)List_ElementPtr(Ops, List_Count(Ops) - 1);
  }
  void runList(GrowList *list = nullptr)
  {
    Run_OperationList(&Res, list ? list : Ops, D, nullptr, nullptr, nullptr);
  }
  // The diagonal system A = diag(d), b = 1, with a solution of the current step.
  void diagonalSystem(const std::vector<double> &d)
  {
    // Unknown k solves to 1/d[k]: the diagonal {2, 4, 8} gives {0.5, 0.25, 0.125}. The tests use
    // powers of two, whose inverses are exact in binary, so they can compare with equality instead
    // of a tolerance.
    makeDofData(0, (int)d.size());
    Init_SystemMatrices(&D[0], 0);
    for(size_t i = 0; i < d.size(); i++) {
      LinAlg_AddDoubleInMatrix(d[i], &D[0].A, (int)i, (int)i);
      LinAlg_SetDoubleInVector(1., &D[0].b, (int)i);
    }
    LinAlg_AssembleMatrix(&D[0].A);
    LinAlg_AssembleVector(&D[0].b);
    // The solve writes its result into the current solution's x, so one has to exist before the
    // list runs.
    Solution_New(&D[0], 0);
  }
};

TEST_F(Interpreter, SolveAgainKeepsTheFactorisation)
{
  diagonalSystem({2., 4., 8.});
  add(OPERATION_SOLVE);
  runList();
  EXPECT_EQ(Test_VectorValues(&D[0].CurrentSolution->x), (std::vector<double>{0.5, 0.25, 0.125}));
  // A doubled: [SolveAgain, Solve] both keep the old factors ...
  LinAlg_ProdMatrixDouble(&D[0].A, 2., &D[0].A);
  GrowList *again = List_Create(2, 1, sizeof(Operation));
  // Both operations are copies of the Solve in Ops, so they keep its system and Rank and differ in
  // Type alone.
  Operation sa = *(Operation *)List_ElementPtr(Ops, 0), s = sa;
  sa.Type = OPERATION_SOLVEAGAIN;
  List_Add(again, &sa);
  List_Add(again, &s);
  // Without this reset the values of the first solve would still be in x, and the check below
  // would pass even if nothing had been solved.
  LinAlg_SetScalarInVectorAll(&D[0].CurrentSolution->x, 0.);
  Test_Output o = Test_Capture([&] { runList(again); });
  EXPECT_NE(o.out.find("Info    : SolveAgain[A]"), std::string::npos) << o.out;
  // The matrix is now diag(4, 8, 16). Fresh factors would give 0.25 for the first unknown, so 0.5
  // shows that the old ones were used, also by the plain Solve that follows the SolveAgain.
  EXPECT_EQ(Test_VectorValues(&D[0].CurrentSolution->x), (std::vector<double>{0.5, 0.25, 0.125}));
  // ... and a new run of a Solve list factorises the new matrix.
  runList();
  EXPECT_EQ(Test_VectorValues(&D[0].CurrentSolution->x), (std::vector<double>{0.25, 0.125, 0.0625}));
  List_Delete(again);
}

TEST_F(Interpreter, SolveSlotFromRank)
{
  diagonalSystem({2.});
  add(OPERATION_SOLVE).Rank = -3;  // slot 2
  runList();
  EXPECT_NE(D[0].Solver.ksp[2], nullptr);
  // An empty slot 0 shows that the Rank chose the place, and not a default.
  EXPECT_EQ(D[0].Solver.ksp[0], nullptr);
}

TEST_F(Interpreter, BreakInsideIfStaysSetOutsideLoops)
{
  makeDofData(0, 0);
  // The Break is built by hand because add() appends to Ops, and this one has to sit in the nested
  // list.
  GrowList *inner = List_Create(1, 1, sizeof(Operation));
  Operation br;
  memset((void *)&br, 0, sizeof(br));
  br.Type = OPERATION_BREAK;
  br.Rank = -1;
  List_Add(inner, &br);
  Operation &test = add(OPERATION_TEST);
  // Expression 1 is the constant 1, so the condition holds and the inner list runs.
  test.Case.Test.ExpressionIndex = 1;
  test.Case.Test.Operation_True = inner;
  runList();
  EXPECT_EQ(Operation_State.Break, 1);
  List_Delete(inner);
}

TEST_F(Interpreter, StopTestEndsNestedLists)
{
  makeDofData(0, 0);
  add(OPERATION_SETTIME).Case.Expression.ExpressionIndex = 1;
  // Any value other than 1 would do: SetTime would change it to 1, the value of expression 1, so
  // an unchanged 5 proves that the operation did not run.
  Current.Time = 5.;
  Msg.errorCount = 1;  // an error already counted: nothing runs
  runList();
  EXPECT_EQ(Current.Time, 5.);
  // The count has to be cleared by hand, or the second run would stop in the same way as the
  // first.
  Msg.errorCount = 0;
  runList();
  EXPECT_EQ(Current.Time, 1.);
}

TEST_F(Interpreter, UnfinishedCodesWarn)
{
  makeDofData(0, 0);
  const int codes[] = {OPERATION_LANCZOS, OPERATION_TENSORPRODUCTSOLVE, 14, 19, 27};
  for(int code : codes) add(code);
  Test_Output o = Test_Capture([&] { runList(); });
  // Five warnings from a single run show that the interpreter goes on to the next operation after
  // a code it does not carry out, and that it counts no error for it.
  EXPECT_EQ(Test_CountOf(o.out, "Warning : Operation: ? ? ?"), 5) << o.out;
  EXPECT_EQ(o.errors, 0);
}

TEST_F(Interpreter, PrintDofs)
{
  diagonalSystem({2., 4.});
  LinAlg_SetDoubleInVector(1.5, &D[0].CurrentSolution->x, 1);
  LinAlg_AssembleVector(&D[0].CurrentSolution->x);
  Operation &p = add(OPERATION_PRINT);
  // Dof numbers to print count from 0: 1 picks the 1.5 set above, while 7 lies outside the two
  // unknowns and yields a warning but no value in the file.
  p.Case.Print.DofNumber = List_Create(2, 1, sizeof(int));
  for(int n : {1, 7}) List_Add(p.Case.Print.DofNumber, &n);
  p.Case.Print.FileOut = (char *)"dofs.txt";
  Test_Output o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.out.find("Warning : Wrong number of Dof to Print (7 is out of [0,1])"), std::string::npos)
    << o.out;
  std::string text = readFile(dir + "dofs.txt");
#if KESTRUM_COMPLEX
  EXPECT_EQ(text, "1.5 0 \n");
#else
  EXPECT_EQ(text, "1.5 \n");
#endif
  // Time-step indices outside the solutions.
  p.Case.Print.TimeStep = List_Create(1, 1, sizeof(int));
  // There is a single solution, so the valid range is [0,0] and index 3 falls outside it.
  int t = 3;
  List_Add(p.Case.Print.TimeStep, &t);
  o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.out.find("Warning : Print of Dof out of TimeStep range [0,0]"), std::string::npos) << o.out;
  List_Delete(p.Case.Print.DofNumber);
  List_Delete(p.Case.Print.TimeStep);
}

TEST_F(Interpreter, PrintWithoutArgumentsWritesTheSystem)
{
  diagonalSystem({2., 4.});
  // With no Dof list, expression or file name set, Print falls back to writing the matrix and the
  // vector to files named after the system.
  add(OPERATION_PRINT);
  runList();
  std::string mat = readFile(dir + "file_mat_A.m"), vec = readFile(dir + "file_vec_A.m");
  EXPECT_NE(mat.find("mat_A"), std::string::npos) << mat;
  EXPECT_NE(vec.find("vec_A"), std::string::npos) << vec;
}

TEST_F(Interpreter, GenerateReusesTheSolutionOfItsStep)
{
  makeDofData(0, 2);
  Operation &g = add(OPERATION_GENERATE);
  // The index must be set explicitly, since the zero left by add() would read as group index 0.
  g.Case.Generate.GroupIndex = -1;
  runList();
  runList();
  // Both runs took place at time step 0, so the second found the solution of the first and added
  // none. Moving to step 1 below adds the second.
  EXPECT_EQ(List_Count(D[0].Solutions), 1);
  Current.TimeStep = 1.;
  runList();
  EXPECT_EQ(List_Count(D[0].Solutions), 2);
  // The current solution moved back to step 0: generating step 1 again is refused.
  D[0].CurrentSolution = (Solution *)List_ElementPtr(D[0].Solutions, 0);
  Test_Output o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.err.find("Error   : Incompatible time"), std::string::npos) << o.err;
}

TEST_F(Interpreter, FreeUnusedSolutions)
{
  makeDofData(0, 1);
  Init_SystemMatrices(&D[0], 0);
  for(int k = 0; k < 5; k++) {
    Current.TimeStep = k;
    Solution_New(&D[0], 1);
  }
  int savedPost = RunOpt.postProcessing;
  // The first call runs with postProcessing set and must keep solution 1; the second differs in
  // that flag alone and releases it. TearDown does not restore the flag, so the test does so at
  // its end.
  RunOpt.postProcessing = 1;
  Current.TypeTime = 2;
  Free_UnusedSolutions(&D[0]);
  EXPECT_TRUE(((Solution *)List_ElementPtr(D[0].Solutions, 1))->SolutionExist);
  RunOpt.postProcessing = 0;
  Test_Output o = Test_Capture([&] { Free_UnusedSolutions(&D[0]); });
  EXPECT_NE(o.out.find("Freeing Solution 1"), std::string::npos) << o.out;
  // A released solution keeps its place in the list with its flag cleared, so the indices of the
  // others do not shift.
  EXPECT_FALSE(((Solution *)List_ElementPtr(D[0].Solutions, 1))->SolutionExist);
  RunOpt.postProcessing = savedPost;
}

TEST_F(Interpreter, SaveSolutionsSkipsReleasedOnes)
{
  makeDofData(0, 1);
  for(int k = 0; k < 3; k++) Solution_New(&D[0], 0);
  Solution *s1 = (Solution *)List_ElementPtr(D[0].Solutions, 1);
  // This imitates a released solution: the storage goes, the entry stays. The pointer is nulled so
  // that the cleanup in TearDown cannot free it a second time.
  LinAlg_DestroyVector(&s1->x);
  Free(s1->TimeFunctionValues);
  s1->TimeFunctionValues = nullptr;
  s1->SolutionExist = 0;
  add(OPERATION_SAVESOLUTIONS);
  add(OPERATION_SAVESOLUTION);
  Test_Output o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.out.find("Warning : Solution #1 doesn't exist anymore: skipping"), std::string::npos);
  EXPECT_EQ(Os_CommitSideFiles(), 0);  // the end of a run puts the new file in place
  std::string res = readFile(dir + "p.res");
  // One header; blocks of solutions 0 and 2 numbered by their index, then the current one.
  EXPECT_EQ(Test_CountOf(res, "$ResFormat"), 1);
  EXPECT_EQ(Test_CountOf(res, "$Solution "), 3) << res;
  EXPECT_NE(res.find("\n0 0 0 0\n"), std::string::npos) << res;
  EXPECT_NE(res.find("\n0 0 0 2\n"), std::string::npos) << res;
  // Saving all solutions walks through the list, yet the current one must be the last again
  // afterwards, or the SaveSolution that follows would write another block.
  EXPECT_EQ(D[0].CurrentSolution, (Solution *)List_ElementPtr(D[0].Solutions, 2));
}

TEST_F(Interpreter, TransferSolution)
{
  // The two systems number the same entities in opposite order. Entity 10 holds 3 at position 0 of
  // the first vector and belongs at position 1 of the second, which therefore reads {5, 3}.
  const int e0[] = {10, 20}, n0[] = {1, 2}, e1[] = {10, 20}, n1[] = {2, 1};
  makeDofData(0, 2, e0, n0);
  makeDofData(1, 2, e1, n1);
  Solution_New(&D[0], 0);
  LinAlg_SetDoubleInVector(3., &D[0].CurrentSolution->x, 0);
  LinAlg_SetDoubleInVector(5., &D[0].CurrentSolution->x, 1);
  LinAlg_AssembleVector(&D[0].CurrentSolution->x);
  ((ResolutionSystem *)List_ElementPtr(Res.Systems, 0))->DestinationSystem = 1;
  add(OPERATION_TRANSFERSOLUTION);
  runList();
  ASSERT_EQ(List_Count(D[1].Solutions), 1);
  // The values follow the keys, whatever the numbering.
  EXPECT_EQ(Test_VectorValues(&D[1].CurrentSolution->x), (std::vector<double>{5., 3.}));
  // Systems of different sizes.
  D[1].NbrDof = 3;
  Test_Output o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.err.find("Dimensions do not match for TransferSolution"), std::string::npos);
}

TEST_F(Interpreter, InitAndMultiplySolution)
{
  makeDofData(0, 2);
  Dof *d = (Dof *)List_ElementPtr(D[0].DofList, 1);
  d->Type = DOF_UNKNOWN_WITH_INITIAL;
  // Two values are given because a scalar of the complex build also has an imaginary part.
  double v[2] = {3., 0.};
  LinAlg_SetScalar(&d->Value, v);
  add(OPERATION_INITSOLUTION);
  add(OPERATION_MULTIPLYSOLUTION).Case.AddCorrection.Alpha = -2.;
  // InitSolution fills x with {0, 3} from the Dofs, then the factor -2 gives {0, -6}. The first
  // entry may come out as -0., which still compares equal to 0.
  runList();
  EXPECT_EQ(d->Type, DOF_UNKNOWN);
  EXPECT_EQ(Test_VectorValues(&D[0].CurrentSolution->x), (std::vector<double>{0., -6.}));
}

TEST_F(Interpreter, GenerateRhsKeepsTheMatrix)
{
  diagonalSystem({2., 4.});
  Operation &g = add(OPERATION_GENERATERHS);
  g.Case.Generate.GroupIndex = -1;
  runList();
  // No formulation adds anything: b is zeroed, A keeps its entries, the mark is cleared.
  double a = 0., b = 1.;
  LinAlg_GetDoubleInMatrix(&a, &D[0].A, 1, 1);
  LinAlg_GetDoubleInVector(&b, &D[0].b, 1);
  EXPECT_EQ(a, 4.);
  EXPECT_EQ(b, 0.);
  EXPECT_EQ(D[0].OnlyRHS, 0);
  // The same operation turned into a full Generate does zero the matrix, which shows that the kept
  // entry above is due to the right-hand-side variant.
  g.Type = OPERATION_GENERATE;
  runList();
  LinAlg_GetDoubleInMatrix(&a, &D[0].A, 1, 1);
  EXPECT_EQ(a, 0.);
}

TEST_F(Interpreter, SaveSolutionWithEntityNum)
{
  diagonalSystem({2., 4.});
  Operation &op = add(OPERATION_SAVESOLUTIONWITHENTITYNUM);
  op.Case.SaveSolutionWithEntityNum.GroupIndex = -1;
  runList();
  for(const char *suffix : {".txt", "_Re.txt", "_Im.txt"})
    EXPECT_NE(readFile(dir + "p" + suffix).size(), 0u) << suffix;
}

TEST_F(Interpreter, UpdateConstraintRemakesTheMatrix)
{
  diagonalSystem({2., 4.});
  // The size is changed by hand to stand for renumbered constraints; DofList still has two
  // entries, and the count goes back to 2 before TearDown frees the data.
  D[0].NbrDof = 3;  // the constraints changed the numbering
  TreatmentStatus = STATUS_CAL;
  add(OPERATION_UPDATECONSTRAINT);
  Test_Output o = Test_Capture([&] { runList(); });
  EXPECT_NE(o.out.find("Info    : UpdateConstraint[A]"), std::string::npos) << o.out;
  int n = 0, m = 0;
  LinAlg_GetMatrixSize(&D[0].A, &n, &m);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 3);
  // The operation must leave the global treatment status as it was before the run.
  EXPECT_EQ(TreatmentStatus, STATUS_CAL);
  D[0].NbrDof = 2;
}

TEST_F(Interpreter, GmshReadAndClearAll)
{
  makeDofData(0, 0);
  Gmsh_Initialize();
  // The stream is a temporary, so the file is closed and complete by the end of this statement,
  // before gmsh reads it.
  std::ofstream(dir + "v.pos") << "View \"v\" { SP(0,0,0){1}; };\n";
  // The operations hold a pointer into this string, so it has to outlive the run.
  std::string file = dir + "v.pos";
  for(int k = 0; k < 2; k++) add(OPERATION_GMSHREAD).Case.Text.String = &file[0];
  runList();
  std::vector<int> tags;
  gmsh::view::getTags(tags);
  // Reading the same file twice gives two views; the second read does not replace the first.
  EXPECT_EQ(tags.size(), 2u);
  EXPECT_EQ(((Operation *)List_ElementPtr(Ops, 0))->Rank, -1);
  // Without clearing the list, the next run would read the file twice more before it removed the
  // views.
  List_Clear(Ops);
  add(OPERATION_GMSHCLEARALL);
  runList();
  gmsh::view::getTags(tags);
  EXPECT_TRUE(tags.empty());
  Gmsh_Finalize();
}

}  // namespace
