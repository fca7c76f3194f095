// language/KeywordTables.cpp: the keyword tables of the problem language ({name, code} rows
// ended by {null, default code}) and the lookups over every name table of the system.
// State: none (read-only tables).  Errors: none; a failed lookup sets its not-found flag and
// the caller reports it (after Kw_PrintChoices).
#include "KeywordTables.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"

#include <cstring>
#include <string>

// Translates words of the problem language into codes, pointers or whole row columns, and back
// into names for output. No table carries a row count: each search walks from the first row to the
// terminator, so a table that lost its last row would be read past its end. The lookups by name
// share one row finder and differ only in the columns they hand out. Reverse lookups also stop at
// the first match, so row order decides which of several names sharing a code is shown. The tables
// are constant, and the lookups keep nothing between calls.
const Kw_Row Kw_FieldTypes[] = {
  { "Form0",                          0 },
  { "Form1",                          1 },
  { "Form2",                          2 },
  { "Form3",                          3 },
  { "Form0P",                        10 },
  { "Form1P",                        11 },
  { "Form2P",                        12 },
  { "Form3P",                        13 },
  { "Form0S",                         4 },
  { "Form1S",                         5 },
  { "Form2S",                         6 },
  { "Form3S",                         7 },
  { "Scalar",                        20 },
  { "Vector",                        21 },
  { "VectorP",                       31 },
  { "Tensor",                        22 },
  { "TensorSym",                     23 },
  { "TensorDiag",                    24 },
  { nullptr,                          0 },
};

// Group_FunctionCode hands out these codes, and the group rules compare function codes with GF_
// constants, so the two sets of numbers must stay in step. No row uses 0, which leaves it free to
// mean that nothing matched.
const Kw_Row Kw_GroupFunctions[] = {
  { "Region",                         1 },
  { "Global",                         7 },
  { "NodesOf",                        2 },
  { "EdgesOf",                        3 },
  { "FacetsOf",                       4 },
  { "VolumesOf",                      5 },
  { "ElementsOf",                     6 },
  { "GroupsOfNodesOf",               11 },
  { "GroupsOfEdgesOnNodesOf",        14 },
  { "GroupsOfEdgesOf",               12 },
  { "GroupsOfFacetsOf",              13 },
  { "EdgesOfTreeIn",                 21 },
  { "FacetsOfTreeIn",                22 },
  { "DualNodesOf",                   30 },
  { "DualEdgesOf",                   31 },
  { "DualFacetsOf",                  32 },
  { "DualVolumesOf",                 33 },
  { "BoundaryOfDualNodesOf",         40 },
  { "BoundaryOfDualEdgesOf",         41 },
  { "BoundaryOfDualFacetsOf",        42 },
  { "MovingBand2D",                   3 },
  { nullptr,                          0 },
};

// No modifier has code 0, so the default cannot be confused with a real one.
const Kw_Row Kw_GroupModifiers[] = {
  { "Not",                            1 },
  { "StartingOn",                     2 },
  { "OnOneSideOf",                    3 },
  { "InSupport",                      4 },
  { "ConnectedTo",                    5 },
  { nullptr,                          0 },
};

// The default equals the code of Gauss. An unknown word therefore returns 2 just as "Gauss" does,
// and only the not-found flag tells them apart.
const Kw_Row Kw_IntegrationTypes[] = {
  { "Gauss",                          2 },
  { "GaussLegendre",                  3 },
  { "Analytic",                       1 },
  { nullptr,                          2 },
};

// The default is the code of Standard, so the flag must be checked before the code is used.
const Kw_Row Kw_IntegrationCriteria[] = {
  { "Standard",                       1 },
  { "Singular",                       2 },
  { "Adaptative",                     3 },
  { nullptr,                          1 },
};

// Each code is a distinct power of two, so several element types fit in one integer mask: Triangle
// and Quadrangle together are 4 + 8 = 12. A new type needs an unused bit, not the next number. The
// default is the code of Triangle.
const Kw_Row Kw_ElementTypes[] = {
  { "Point",                          1 },
  { "Line",                           2 },
  { "Triangle",                       4 },
  { "Quadrangle",                     8 },
  { "Tetrahedron",                   16 },
  { "Hexahedron",                    32 },
  { "Prism",                         64 },
  { "Pyramid",                      128 },
  { "Line2",                        256 },
  { "Triangle2",                    512 },
  { "Quadrangle2",                 1024 },
  { "Quadrangle2_8N",             65536 },
  { nullptr,                          4 },
};

// An unknown word returns the same code as AliasOf.
const Kw_Row Kw_GlobalQuantityTypes[] = {
  { "AliasOf",                        1 },
  { "AssociatedWith",                 2 },
  { nullptr,                          1 },
};

// An unknown word returns the same code as Assign, so a caller that skips the flag would treat a
// typing error as a plain assignment.
const Kw_Row Kw_ConstraintTypes[] = {
  { "Assign",                         1 },
  { "Init",                           2 },
  { "AssignFromResolution",           3 },
  { "InitFromResolution",             4 },
  { "Network",                        5 },
  { "Link",                           6 },
  { "LinkCplx",                       7 },
  { nullptr,                          1 },
};

// The default is the code of FemEquation.
const Kw_Row Kw_EquationTypes[] = {
  { "FemEquation",                    1 },
  { "BemEquation",                    2 },
  { "GlobalEquation",                 3 },
  { nullptr,                          1 },
};

// Long and short spellings share codes. The long ones stand first, so a reverse lookup of 1 gives
// "LocalQuantity", not "Local"; moving the rows would change the printed names.
const Kw_Row Kw_QuantityTypes[] = {
  { "LocalQuantity",                  1 },
  { "GlobalQuantity",                 2 },
  { "IntegralQuantity",               3 },
  { "Local",                          1 },
  { "Global",                         2 },
  { "Integral",                       3 },
  { nullptr,                          1 },
};

// The inverse of d, Grad, Curl and Div has the code of the operator plus 4, as in Grad 2 and
// GradInv 6. Rot is a second spelling of Curl, and code 3 reads back as "Curl". The default 0 is
// also the code of NoOp, so only the flag reveals an unknown operator.
const Kw_Row Kw_Operators[] = {
  { "NoOp",                           0 },
  { "d",                              1 },
  { "dInv",                           5 },
  { "Grad",                           2 },
  { "GradInv",                        6 },
  { "Curl",                           3 },
  { "CurlInv",                        7 },
  { "Rot",                            3 },
  { "RotInv",                         7 },
  { "Div",                            4 },
  { "DivInv",                         8 },
  { "NSx",                           14 },
  { "NSxd",                          15 },
  { "NSxGrad",                       16 },
  { "NPxGrad",                       11 },
  { "D1",                            21 },
  { "D2",                            22 },
  { nullptr,                          0 },
};

// The default 1 belongs to no row, so a failed lookup differs from all three keywords even by its
// code.
const Kw_Row Kw_TermQuantityTypes[] = {
  { "Dof",                            2 },
  { "BF",                             4 },
  { "NoDof",                          3 },
  { nullptr,                          1 },
};

// Codes 1 and 2 read back as "RealValue" and "ComplexValue", because those spellings come before
// the short ones.
const Kw_Row Kw_SystemTypes[] = {
  { "RealValue",                      1 },
  { "Real",                           1 },
  { "ComplexValue",                   2 },
  { "Complex",                        2 },
  { nullptr,                          1 },
};

// The codes are sparse and out of order, for example Solve is 2 and SolveAgain is 223, so they
// cannot serve as array indices. No operation has code 0, the default.
const Kw_Row Kw_SystemOperations[] = {
  { "Generate",                       1 },
  { "GenerateOnly",                 101 },
  { "GenerateOnlyJac",              103 },
  { "Update",                         6 },
  { "Solve",                          2 },
  { "SolveAgain",                   223 },
  { "GenerateJac",                    3 },
  { "SolveJac",                       4 },
  { "SolveJacAgain",                224 },
  { "GenerateRHS",                  100 },
  { "SolveNL",                      233 },
  { "GenerateSeparate",               5 },
  { "InitSolution",                  15 },
  { "SaveSolution",                  10 },
  { "SaveSolutions",                 11 },
  { "ReadSolution",                  12 },
  { "TransferSolution",              13 },
  { "SolveJac_AdaptRelax",          888 },
  { "SaveSolutionExtendedMH",       111 },
  { "DummyDofs",                   9993 },
  { "InitCorrection",                82 },
  { nullptr,                          0 },
};

// The default is the code of ChangeSign.
const Kw_Row Kw_ChangeOfState[] = {
  { "ChangeSign",                     1 },
  { "ChangeLevel",                    2 },
  { "ChangeReference",                3 },
  { "ChangeReference2",               4 },
  { nullptr,                          1 },
};

// An unknown norm returns the code of LinfNorm.
const Kw_Row Kw_NormTypes[] = {
  { "LinfNorm",                       1 },
  { "L1Norm",                         2 },
  { "MeanL1Norm",                     3 },
  { "L2Norm",                         4 },
  { "MeanL2Norm",                     5 },
  { nullptr,                          1 },
};

// An unknown criterion returns the code of Solution.
const Kw_Row Kw_LoopCriteria[] = {
  { "Solution",                       1 },
  { "Residual",                       2 },
  { "RecalcResidual",                 3 },
  { nullptr,                          1 },
};

// Local and Term are two spellings of code 1, which reads back as "Local".
const Kw_Row Kw_PostQuantityTermTypes[] = {
  { "Local",                          1 },
  { "Term",                           1 },
  { "Integral",                       2 },
  { nullptr,                          1 },
};

// The keys are operator signs, compared as whole strings like any other name. The default 3 is the
// code of "*".
const Kw_Row Kw_CombinationOperators[] = {
  { "*",                              3 },
  { "/",                              4 },
  { "+",                              1 },
  { "-",                              2 },
  { nullptr,                          3 },
};

// TimeTable and HarmonicToTimeTable share code 2, so the code alone cannot tell which word was
// written; it reads back as "TimeTable". The default is the code of Gmsh.
const Kw_Row Kw_PostFormats[] = {
  { "Table",                          1 },
  { "SimpleTable",                    3 },
  { "NodeTable",                     19 },
  { "ValueOnly",                      5 },
  { "TimeTable",                      2 },
  { "RegionTable",                   16 },
  { "RegionValue",                   17 },
  { "HarmonicToTimeTable",            2 },
  { "FrequencyTable",                 4 },
  { "Gmsh",                          10 },
  { "GmshParsed",                    11 },
  { "Unv",                           18 },
  { "Gnuplot",                       15 },
  { "Matlab",                        14 },
  { "Adaptation",                     9 },
  { nullptr,                         10 },
};

// No tag uses 0, so the default stands apart from every row.
const Kw_Row Kw_PostTags[] = {
  { "Time",                           1 },
  { "TimeStep",                       2 },
  { "Value",                          3 },
  { "X",                              4 },
  { "Y",                              5 },
  { "Z",                              6 },
  { "Nodes",                          7 },
  { "Type",                           8 },
  { "Version",                        9 },
  { "Date",                          10 },
  { "Host",                          11 },
  { "Filename",                      12 },
  { "User",                          13 },
  { "Abscissa",                      14 },
  { "Normal",                        15 },
  { "Command",                       16 },
  { nullptr,                          0 },
};

// There is no row with code 2, so the codes are not a continuous range. The default is the code of
// P1.
const Kw_Row Kw_AdaptationTypes[] = {
  { "P1",                             1 },
  { "H1",                             3 },
  { "H2",                             4 },
  { nullptr,                          1 },
};

// Unlike tables whose default repeats a real code, this one returns 0, which no row has.
const Kw_Row Kw_SortTypes[] = {
  { "Position",                       1 },
  { "Connection",                     2 },
  { nullptr,                          0 },
};

// The shell rows carry -1 in the parameter column, which is passed on unchanged, so it must not be
// used directly as a size or loop bound. An unknown name gives 3 and 0, the same pair as Vol.
const Kw_RowWithCount Kw_JacobianTypes[] = {
  //  Name                Code  Parameters
  { "Vol",                      3,   0 },
  { "VolSphShell",             31,  -1 },
  { "VolRectShell",            61,  -1 },
  { "VolPlpdX",                90,   2 },
  { "VolAxi",                  11,   0 },
  { "VolAxiSphShell",          41,  -1 },
  { "VolAxiRectShell",         71,  -1 },
  { "VolAxiPlpdX",            100,   2 },
  { "VolAxiSqu",               21,   0 },
  { "VolAxiSquSphShell",       51,  -1 },
  { "VolAxiSquRectShell",      81,  -1 },
  { "Sur",                      2,   0 },
  { "SurSphShell",             30,  -1 },
  { "SurRectShell",            60,  -1 },
  { "SurAxi",                  10,   0 },
  { "Lin",                      1,   0 },
  { nullptr,                    3,   0 },
};

// Each row designates a field of the evaluation state; U, V, W (and US, VS, WS) alias the real
// coordinates, not the reference ones.
const Kw_PointerRow Kw_CurrentValues[] = {
  { "Time",            &Current.Time },
  { "DTime",           &Current.DTime },
  { "Theta",           &Current.Theta },
  { "TimeStep",        &Current.TimeStep },
  { "Iteration",       &Current.Iteration },
  { "Iter",            &Current.Iteration },
  { "TimeImag",        &Current.TimeImag },
  { "Eigenvalue",      &Current.Time },
  { "EigenvalueReal",  &Current.Time },
  { "EigenvalueImag",  &Current.TimeImag },
  { "X",               &Current.x },
  { "Y",               &Current.y },
  { "Z",               &Current.z },
  { "XS",              &Current.xs },
  { "YS",              &Current.ys },
  { "ZS",              &Current.zs },
  { "XP",              &Current.xp },
  { "YP",              &Current.yp },
  { "ZP",              &Current.zp },
  { "U",               &Current.x },
  { "V",               &Current.y },
  { "W",               &Current.z },
  { "US",              &Current.xs },
  { "VS",              &Current.ys },
  { "WS",              &Current.zs },
  { "A",               &Current.a },
  { "B",               &Current.b },
  { "C",               &Current.c },
  { "Val0",            &Current.Val[0] },
  { "Val1",            &Current.Val[1] },
  { "Val2",            &Current.Val[2] },
  { "Val3",            &Current.Val[3] },
  { "Val4",            &Current.Val[4] },
  { "Val5",            &Current.Val[5] },
  { "Val6",            &Current.Val[6] },
  { "Val7",            &Current.Val[7] },
  { "Val8",            &Current.Val[8] },
  { nullptr,           nullptr },
};

// --- lookups ------------------------------------------------------------------------------
// Every name table ends with a row whose Name is null; the first row whose Name equals the
// key wins, else the terminator row.
template <class Row> static const Row *rowOfName(const Row *Table, const char *Name, int *NotFound)
{
  // The null test comes before strcmp, which must not receive a null name. On a miss, i stops on
  // the terminator.
  int i = 0;
  while(Table[i].Name && strcmp(Table[i].Name, Name)) i++;
  *NotFound = Table[i].Name ? 0 : 1;
  // Points to a real row even on a miss, so the callers can read its columns without a null check.
  return &Table[i];
}

int Kw_CodeOfName(const Kw_Row *Table, const char *Name, int *NotFound)
{
  return rowOfName(Table, Name, NotFound)->Code;
}

// Both numbers come from the same row, so after a miss they are the default code and the
// terminator's count.
int Kw_CodePairOfName(const Kw_RowWithCount *Table, const char *Name, int *NotFound, int *Second)
{
  const Kw_RowWithCount *row = rowOfName(Table, Name, NotFound);
  *Second = row->NbrParameters;
  return row->Code;
}

// The pointer leads to the live field of Current, not to a copy: reading it later gives the value
// at that time, and writing through it changes the evaluation state.
int Kw_PointerOfName(const Kw_PointerRow *Table, const char *Name, int *NotFound, double **Pointer)
{
  *Pointer = rowOfName(Table, Name, NotFound)->Pointer;
  // Returning the flag as well as storing it lets a caller test for failure in the call itself.
  return *NotFound;
}

// All outputs are written even on a miss, so values the caller had placed in them beforehand do
// not survive as defaults.
int Kw_BasisFunctionRowOfName(const BasisFunctionRow *Table, const char *Name, int *NotFound,
                              BasisFunctionPointer *Function, BasisFunctionPointer *D1,
                              BasisFunctionPointer *D2, double *Order, int *ElementTypeMask,
                              int *Flag)
{
  const BasisFunctionRow *row = rowOfName(Table, Name, NotFound);
  *Function = row->Function;
  *D1 = row->D1;
  *D2 = row->D2;
  *Order = row->Order;
  *ElementTypeMask = row->ElementTypeMask;
  *Flag = row->Flag;
  return *NotFound;
}

// The two counts are copied as the table holds them; nothing here compares them with an actual
// call.
int Kw_BuiltinFunctionOfName(const BuiltinFunctionRow *Table, const char *Name, int *NotFound,
                             BuiltinFunction *Function, int *NbrParameters, int *NbrArguments)
{
  const BuiltinFunctionRow *row = rowOfName(Table, Name, NotFound);
  *Function = row->Fct;
  *NbrParameters = row->NbrParameters;
  *NbrArguments = row->NbrArguments;
  return *NotFound;
}

int Kw_PointerOfCode(const IntegrationRuleRow *Table, int Code, int *NotFound, IntegrationRule *Rule)
{
  // This table ends at element type 0 instead of a null name, so asking for code 0 always reports
  // not found.
  int i = 0;
  while(Table[i].ElementType && Table[i].ElementType != Code) i++;
  *NotFound = Table[i].ElementType ? 0 : 1;
  *Rule = Table[i].Rule;
  return *NotFound;
}

int Kw_PartnerOfPointer(const GreenFunctionRow *Table, BuiltinFunction Kernel, int *NotFound,
                        GreenIntegralFunction *Partner)
{
  // Kernels are matched by function address. A null Kernel stops at the terminator and is reported
  // as not found.
  int i = 0;
  while(Table[i].Kernel && Table[i].Kernel != Kernel) i++;
  *NotFound = Table[i].Kernel ? 0 : 1;
  *Partner = Table[i].Integral;
  return *NotFound;
}

// The terminator is left out of the search, so a default code that no row has, such as 0 in
// Kw_GroupModifiers, gives "?". The result is the table's own text and must not be freed.
template <class Row> static const char *nameOfCode(const Row *Table, int Code)
{
  for(int i = 0; Table[i].Name; i++)
    if(Table[i].Code == Code) return Table[i].Name;
  return "?";
}

// The overloads let a caller pass either row layout while the search itself stays private to this
// unit.
const char *Kw_NameOfCode(const Kw_Row *Table, int Code) { return nameOfCode(Table, Code); }
const char *Kw_NameOfCode(const Kw_RowWithCount *Table, int Code) { return nameOfCode(Table, Code); }

// Compares addresses, not values, so two fields that hold the same number are still told apart.
// Aliases read back as their first row: the field behind X and U gives "X", and the one behind
// Time and Eigenvalue gives "Time".
const char *Kw_NameOfPointer(const Kw_PointerRow *Table, const double *Pointer)
{
  for(int i = 0; Table[i].Name; i++)
    if(Table[i].Pointer == Pointer) return Table[i].Name;
  return "?";
}

// Only the Function column is searched; a pointer found only under D1 or D2 gives "?".
const char *Kw_NameOfBasisFunction(const BasisFunctionRow *Table, BasisFunctionPointer Function)
{
  for(int i = 0; Table[i].Name; i++)
    if(Table[i].Function == Function) return Table[i].Name;
  return "?";
}

// If several names share one function, the earliest row supplies the name, whichever one was
// written in the input.
const char *Kw_NameOfBuiltinFunction(const BuiltinFunctionRow *Table, BuiltinFunction Function)
{
  for(int i = 0; Table[i].Name; i++)
    if(Table[i].Fct == Function) return Table[i].Name;
  return "?";
}

// Gathers names into one string and sends it out whenever three are present, so each message is a
// complete line. The five names of Kw_GroupModifiers give a line of three and a line of two.
template <class Row> static void printChoices(const Row *Table)
{
  Msg_Plain("Valid Choices are:");
  std::string line;
  int onLine = 0;
  for(int i = 0; Table[i].Name; i++) {
    line += Table[i].Name;
    line += ' ';
    if(++onLine == 3) {
      // The names go in as an argument, not as the format, so a percent sign in a name would be
      // printed as it is.
      Msg_Plain("  %s", line.c_str());
      line.clear();
      onLine = 0;
    }
  }
  // Sends the last one or two names. When the number of names is a multiple of three, nothing is
  // left and no blank line appears.
  if(onLine) Msg_Plain("  %s", line.c_str());
}

// A new row layout needs its own overload here, but the template works unchanged as long as the
// row has a Name and the table ends with a null one.
void Kw_PrintChoices(const Kw_Row *Table) { printChoices(Table); }
void Kw_PrintChoices(const Kw_RowWithCount *Table) { printChoices(Table); }
void Kw_PrintChoices(const Kw_PointerRow *Table) { printChoices(Table); }
void Kw_PrintChoices(const BasisFunctionRow *Table) { printChoices(Table); }
void Kw_PrintChoices(const BuiltinFunctionRow *Table) { printChoices(Table); }
