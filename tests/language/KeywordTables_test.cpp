// tests/language/KeywordTables_test.cpp
// 1.* name and code lookups of the keyword tables (defaults, synonyms, "?");
// 2.* Kw_PrintChoices layout; 3.* the current-value table and its aliases;
// 4.* the tables the parser binds against (built-in functions, basis functions, integration
//     rules, Green functions): sizes, first-name printing, partners, not-found rows.
#include "TestMain.h"
#include "language/KeywordTables.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

// A name that misses still yields a usable code, the table's default, so a caller can tell a miss
// from a hit only by notFound. "Tri" shows this: it returns 4 and sets notFound to 1.
TEST(KeywordTables, NameAndCodeLookups)
{
  // Starts at -1, which neither outcome writes, so the checks for 1 and 0 prove that the lookup
  // set it.
  int notFound = -1;
  EXPECT_EQ(Kw_CodeOfName(Kw_ElementTypes, "Tri", &notFound), 4);  // 1.default
  EXPECT_EQ(notFound, 1);
  EXPECT_EQ(Kw_CodeOfName(Kw_QuantityTypes, "Local", &notFound), 1);
  EXPECT_EQ(notFound, 0);
  // "Local" and "LocalQuantity" share code 1, so a name read and printed back may come out as the
  // other synonym. Moving the rows would change printed text.
  EXPECT_STREQ(Kw_NameOfCode(Kw_QuantityTypes, 1), "LocalQuantity");  // first row wins
  EXPECT_STREQ(Kw_NameOfCode(Kw_Operators, 3), "Curl");
  // An unknown code gives the string "?" and not a null pointer.
  EXPECT_STREQ(Kw_NameOfCode(Kw_Operators, 9), "?");
  EXPECT_STREQ(Kw_NameOfCode(Kw_GroupFunctions, 3), "EdgesOf");  // not MovingBand2D
  EXPECT_EQ(Kw_CodeOfName(Kw_PostFormats, "Gmsh2", &notFound), 10);
  EXPECT_EQ(Kw_CodeOfName(Kw_CombinationOperators, "/", &notFound), 4);
  EXPECT_EQ(Kw_CodeOfName(Kw_SystemOperations, "generate", &notFound), 0);  // case-sensitive
  EXPECT_EQ(notFound, 1);
  // The start value -7 would survive if the lookup did not write the second code. The later miss
  // on "Volume" must likewise replace the 2 left by "VolAxiPlpdX" with 0.
  int parameters = -7;
  EXPECT_EQ(Kw_CodePairOfName(Kw_JacobianTypes, "VolAxiPlpdX", &notFound, &parameters), 100);
  EXPECT_EQ(parameters, 2);
  EXPECT_EQ(Kw_CodePairOfName(Kw_JacobianTypes, "Volume", &notFound, &parameters), 3);
  EXPECT_EQ(notFound, 1);
  EXPECT_EQ(parameters, 0);
  EXPECT_STREQ(Kw_NameOfCode(Kw_JacobianTypes, 61), "VolRectShell");
}

// Five modifiers split into 3 + 2 and two sort types fill part of one line. A space follows each
// name, the last one included, so the expected strings end in a space before the line break.
TEST(KeywordTables, PrintChoicesThreePerLine)
{
  testing::internal::CaptureStdout();
  Kw_PrintChoices(Kw_GroupModifiers);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Valid Choices are:\n  Not StartingOn OnOneSideOf \n  InSupport ConnectedTo \n");
  testing::internal::CaptureStdout();
  Kw_PrintChoices(Kw_SortTypes);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Valid Choices are:\n  Position Connection \n");
}

TEST(KeywordTables, CurrentValuesDesignateTheEvaluationState)
{
  int rows = 0;
  while(Kw_CurrentValues[rows].Name) rows++;
  // The count is fixed on purpose: a row added to or taken from the table has to be matched here.
  EXPECT_EQ(rows, 37);
  struct Alias { const char *a, *b; double *field; };
  // Both names must lead to the same address, and that address must be the given field of Current.
  // Val8 has no second name here and is paired with itself, which leaves only the field check.
  const Alias aliases[] = {
    {"U", "X", &Current.x}, {"W", "Z", &Current.z}, {"VS", "YS", &Current.ys},
    {"Iter", "Iteration", &Current.Iteration}, {"EigenvalueReal", "Time", &Current.Time},
    {"EigenvalueImag", "TimeImag", &Current.TimeImag}, {"Val8", "Val8", &Current.Val[8]},
  };
  for(const Alias &c : aliases) {
    SCOPED_TRACE(c.a);
    double *p = nullptr, *q = nullptr;
    int notFound = 1;
    EXPECT_EQ(Kw_PointerOfName(Kw_CurrentValues, c.a, &notFound, &p), 0);
    Kw_PointerOfName(Kw_CurrentValues, c.b, &notFound, &q);
    EXPECT_EQ(p, q);
    EXPECT_EQ(p, c.field);
  }
  // Begins at a valid address, so the null found after the miss on "Q" shows that the lookup
  // clears the pointer instead of leaving it alone.
  double *p = &Current.x;
  int notFound = 0;
  EXPECT_EQ(Kw_PointerOfName(Kw_CurrentValues, "Q", &notFound, &p), 1);
  EXPECT_EQ(p, nullptr);
  EXPECT_STREQ(Kw_NameOfPointer(Kw_CurrentValues, &Current.x), "X");
  // The keyword "U" designates Current.x, as the aliases above show, while the field Current.u has
  // no row and so no name.
  EXPECT_STREQ(Kw_NameOfPointer(Kw_CurrentValues, &Current.u), "?");  // reference coordinate
}

TEST(KeywordTables, BuiltinFunctionTable)
{
  int rows = 0;
  std::set<BuiltinFunction> distinct;
  std::set<std::string> names;
  for(; BuiltinFunctionTable[rows].Name; rows++) {
    distinct.insert(BuiltinFunctionTable[rows].Fct);
    // The second member of insert's result is false for a name already seen. With two rows of one
    // name, a lookup by name could reach only one of them.
    EXPECT_TRUE(names.insert(BuiltinFunctionTable[rows].Name).second) << BuiltinFunctionTable[rows].Name;
  }
  EXPECT_EQ(rows, 178);
  // Functions are compared by address: 178 rows less 170 different functions leaves 8 rows that
  // repeat one.
  EXPECT_EQ(distinct.size(), 170u);  // eight second names
  BuiltinFunction f = nullptr;
  int nbrParameters = 0, nbrArguments = 0, notFound = 0;
  EXPECT_EQ(Kw_BuiltinFunctionOfName(BuiltinFunctionTable, "X", &notFound, &f, &nbrParameters,
                                     &nbrArguments), 0);
  EXPECT_STREQ(Kw_NameOfBuiltinFunction(BuiltinFunctionTable, f), "CoordX");
  Kw_BuiltinFunctionOfName(BuiltinFunctionTable, "InterpolationLinear", &notFound, &f,
                           &nbrParameters, &nbrArguments);
  // A parameter count can be negative, so it must not be used as a size before its sign is looked
  // at.
  EXPECT_EQ(nbrParameters, -2);
  EXPECT_EQ(nbrArguments, 1);
  Kw_BuiltinFunctionOfName(BuiltinFunctionTable, "Interval", &notFound, &f, &nbrParameters, &nbrArguments);
  EXPECT_EQ(nbrParameters, 3);
  EXPECT_EQ(Kw_BuiltinFunctionOfName(BuiltinFunctionTable, "exp", &notFound, &f, &nbrParameters,
                                     &nbrArguments), 1);
  // Before this call f held the function of "Interval"; null shows that a miss clears it.
  EXPECT_EQ(f, nullptr);
  EXPECT_STREQ(Kw_NameOfBuiltinFunction(BuiltinFunctionTable, nullptr), "?");
}

TEST(KeywordTables, BasisFunctionTable)
{
  // Summing the Flag column as well as counting rows catches a changed flag when the number of
  // rows stays 241. The index is advanced only after the flag has been read.
  int rows = 0, flags = 0;
  while(BasisFunctionTable[rows].Name) flags += BasisFunctionTable[rows++].Flag;
  EXPECT_EQ(rows, 241);
  EXPECT_EQ(flags, 11);
  BasisFunctionPointer f, d1, d2, g, gd1, gd2;
  double order = -1;
  int mask = 0, flag = 0, notFound = 1;
  Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_Node_1N", &notFound, &f, &d1, &d2, &order, &mask, &flag);
  Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_Node", &notFound, &g, &gd1, &gd2, &order, &mask, &flag);
  // The two names stand for one row content: function and both derivative slots agree. The reverse
  // lookup from f can therefore give only one of them, BF_Node.
  EXPECT_TRUE(f == g && d1 == gd1 && d2 == gd2);
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, f), "BF_Node");
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, d1), "BF_GradNode");
  // The D1 slot of BF_GroupOfNodes_3V is the function of the row BF_GradGroupOfNodes_3V.
  Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_GroupOfNodes_3V", &notFound, &f, &d1, &d2, &order, &mask, &flag);
  EXPECT_EQ(order, 3.);
  EXPECT_EQ(mask, 0x70E0);
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, d1), "BF_GradGroupOfNodes_3V");
  Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_NodeX", &notFound, &f, &d1, &d2, &order, &mask, &flag);
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, d1), "BF_NodeX_D1");
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, d2), "BF_NodeX_D2");
  Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_Region", &notFound, &f, &d1, &d2, &order, &mask, &flag);
  EXPECT_STREQ(Kw_NameOfBasisFunction(BasisFunctionTable, d1), "?");  // BF_dRegion has no row
  EXPECT_EQ(Kw_BasisFunctionRowOfName(BasisFunctionTable, "BF_dRegion", &notFound, &f, &d1, &d2,
                                      &order, &mask, &flag), 1);
  EXPECT_TRUE(f == nullptr && d1 == nullptr && d2 == nullptr);
  EXPECT_EQ(order, 0.);
  // On a miss the mask is not zero like the order and the flag, so the return value or notFound
  // has to decide, not the mask.
  EXPECT_EQ(mask, 0x17FFF);
  EXPECT_EQ(flag, 0);
}

TEST(KeywordTables, IntegrationRulesAndGreenPartners)
{
  IntegrationRule rule = nullptr;
  int notFound = 1;
  EXPECT_EQ(Kw_PointerOfCode(GaussTable, 512, &notFound, &rule), 0);  // Triangle2
  EXPECT_EQ(rule, Gauss_Triangle);
  EXPECT_EQ(Kw_PointerOfCode(GaussLegendreTable, 64, &notFound, &rule), 1);  // no Prism rule
  // The rule still held Gauss_Triangle from the lookup before, so null is written by the miss.
  EXPECT_EQ(rule, nullptr);
  EXPECT_EQ(Kw_PointerOfCode(GaussModifiedTable, 8, &notFound, &rule), 0);
  EXPECT_EQ(rule, GaussModified_Quadrangle);

  GreenIntegralFunction partner = nullptr;
  EXPECT_EQ(Kw_PartnerOfPointer(GreenFunctionTable, GF_Helmholtz, &notFound, &partner), 0);
  EXPECT_EQ(partner, GF_HelmholtzxForm);
  // GF_GradHelmholtz has no partner, which is reported as a miss with a null pointer.
  EXPECT_EQ(Kw_PartnerOfPointer(GreenFunctionTable, GF_GradHelmholtz, &notFound, &partner), 1);
  EXPECT_EQ(partner, nullptr);
  // The kernels are the rows of the built-in table.
  BuiltinFunction f;
  int p, a;
  // The function found by name here serves as the key into GreenFunctionTable below. That works
  // only while both tables hold the same address; a wrapper in one of them would break the
  // pairing.
  Kw_BuiltinFunctionOfName(BuiltinFunctionTable, "NSxGradLaplace", &notFound, &f, &p, &a);
  EXPECT_EQ(f, GF_NSxGradLaplace);
  EXPECT_EQ(Kw_PartnerOfPointer(GreenFunctionTable, f, &notFound, &partner), 0);
  EXPECT_EQ(partner, GF_NSxGradLaplacexForm);
}
