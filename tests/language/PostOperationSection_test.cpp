// tests/language/PostOperationSection_test.cpp: the PostOperation section read from small
// problem files: both forms, the item records (kinds, supports, points, formats, files), the
// checker's printout, and bad input with file and line.
#include "TestMain.h"
#include "SectionTestSupport.h"
#include "common/Message.h"
#include "language/ProblemChoice.h"
#include "language/ProblemStructure.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

static ReadResult readText(const std::string &text) { return Section_ReadText(text, "postop"); }

static std::string section(int s) { return Section_Printout(s); }

// Two lines: one post-processing P with the quantities a (0) and b (1) over the group Omega.
static const char *head =
  "Group { Omega = Region[1]; Bound = Region[2]; } Formulation { { Name F; Type FemEquation; } }\n"
  "PostProcessing { { Name P; NameOfFormulation F; Quantity { { Name a; Value { Local { [ 1 ]; } } }\n"
  "  { Name b; Value { Local { [ 2 ]; } } } } } }\n";

static PostOperation *postOpAt(int i) { return (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i); }
static PostSubOperation *itemAt(int op, int k)
{
  return (PostSubOperation *)List_ElementPtr(postOpAt(op)->Items, k);
}

TEST(PostOperationSection, ItemsAndFormats)
{
  ReadResult r = readText(std::string(head) +
    "PostOperation {\n"
    "  { Name A; NameOfPostProcessing P; Operation { Print[ a, OnElementsOf Omega ]; } }\n"
    "  { Name B; NameOfPostProcessing P; Format Table; Append \"_x\";\n"
    "    Operation {\n"
    "      Print[ a, OnElementsOf Omega ];\n"
    "      Print[ a, OnElementsOf Omega, Format Gnuplot, Depth 2.9, File \"f.pos\" ];\n"
    "      Print[ a[Omega] * b, OnGlobal, File > \"g\" ];\n"
    "      Print[ b, OnLine {{0,0,0}{1,0,0}} {10.7}, File >> \"l\" ];\n"
    "      Print[ b, OnPoint {1,2,3} ];\n"
    "      For i In {1:2} Print[ b, OnRegion Bound ]; EndFor\n"
    "      Echo[ \"done\" ];\n"
    "    }\n"
    "  }\n"
    "}\n"
    "PostOperation A UsingPost P { Print[ b, OnGlobal ]; }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(Problem_S.PostOperation), 3);
  EXPECT_EQ(itemAt(0, 0)->Format, 10);
  EXPECT_EQ(itemAt(0, 0)->SubType, 2);
  EXPECT_EQ(itemAt(1, 0)->Format, 1);
  PostSubOperation *s = itemAt(1, 1);
  EXPECT_EQ(s->Format, 15);
  EXPECT_EQ(s->Depth, 2);
  EXPECT_STREQ(s->FileName, "f.pos_x");
  EXPECT_EQ(s->FileMode, 0);
  s = itemAt(1, 2);
  EXPECT_EQ(s->Type, 1);
  EXPECT_EQ(s->SubType, 1);
  EXPECT_EQ(s->Case.RegionIndex, -1);
  EXPECT_EQ(s->PostQuantities[0], 0);
  EXPECT_EQ(s->PostQuantities[1], 1);
  EXPECT_EQ(s->Supports[0], 0);
  EXPECT_EQ(s->Supports[1], -1);
  EXPECT_EQ(s->CombinationType, 3);
  EXPECT_EQ(s->FileMode, 1);
  s = itemAt(1, 3);
  EXPECT_EQ(s->SubType, 7);
  EXPECT_EQ(s->FileMode, 2);
  EXPECT_STREQ(s->FileName, "l_x");
  EXPECT_EQ(s->Case.Points.x[1], 1.);
  EXPECT_EQ(s->Case.Points.y[1], 0.);
  EXPECT_EQ(s->Case.Points.NbrDivisions[0], 10);
  s = itemAt(1, 4);
  EXPECT_EQ(s->SubType, 6);
  EXPECT_EQ(s->Case.Points.z[0], 3.);
  EXPECT_EQ(List_Count(postOpAt(1)->Items), 8);  // the loop gave two items
  EXPECT_EQ(itemAt(1, 6)->Case.RegionIndex, 1);
  s = itemAt(1, 7);
  EXPECT_EQ(s->Type, 4);
  EXPECT_EQ(s->PostQuantities[0], -1);
  EXPECT_EQ(s->Case.Expression.ExpressionIndex, -1);
  EXPECT_STREQ(s->Case.Expression.Text, "done");
  // The short form takes a name already used; the first one wins in lookups.
  EXPECT_STREQ(postOpAt(2)->Name, "A");
  EXPECT_EQ(postOpAt(2)->PostProcessingIndex, 0);
  EXPECT_EQ(List_FindIndexLinear(Problem_S.PostOperation, "A", Cmp_PostOperationName), 0);

  std::string out = section(10);
  EXPECT_EQ(out.rfind("PostOperation {  /* nbr = 3 */\n\n"
                      "  { Name A; NameOfPostProcessing P;\n"
                      "    Operation {\n"
                      "      Print[a, OnElementsOf Omega, Format Gmsh];\n"
                      "    }\n"
                      "  }\n", 0), 0u) << out;
  EXPECT_NE(out.find("      Print[a, OnElementsOf Omega, Depth 2, Format Gnuplot, File \"f.pos_x\"];\n"
                     "      Print[a [Omega] * b, OnGlobal, Format Table, File > \"g_x\"];\n"
                     "      Print[b, OnLine {{0,0,0}{1,0,0}} {10}, Format Table, File >> \"l_x\"];\n"
                     "      Print[b, OnPoint {1,2,3}, Format Table];\n"
                     "      Print[b, OnRegion Bound, Format Table];\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n, Format Table];\n    }\n  }\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "\n\n}\n") << out;
  Problem_Free();
}

TEST(PostOperationSection, OneErrorWithFileAndLine)
{
  struct Case {
    const char *Name, *Source, *Error;
  };
  std::vector<Case> cases = {
    {"postprocessing", "PostOperation { { Name O;\nNameOfPostProcessing Q; } }", "Unknown PostProcessing: Q"},
    {"short-postprocessing", "PostOperation O UsingPost\nQ { }", "Unknown PostProcessing: Q"},
    {"missing-name", "PostOperation { { NameOfPostProcessing P;\n} }", "Missing Name in PostOperation"},
    {"missing-post", "PostOperation { { Name O;\n} }", "Missing NameOfPostProcessing in PostOperation O"},
    {"redefinition", "PostOperation { { Name O; NameOfPostProcessing P; }\n{ Name O; } }",
     "Redefinition of PostOperation O"},
    {"format", "PostOperation { { Name O; NameOfPostProcessing P;\nFormat Tabel; } }",
     "Unknown PostProcessing Format: Tabel"},
    {"item-format", "PostOperation O UsingPost P {\nPrint[ a, OnGlobal, Format Tabel ]; }",
     "Unknown PostProcessing Format: Tabel"},
    {"quantity", "PostOperation O UsingPost P {\nPrint[ c, OnGlobal ]; }", "Unknown PostProcessing Quantity: c"},
    {"echo-format", "PostOperation O UsingPost P {\nEcho[ \"x\", Format Tabel ]; }",
     "Unknown PostProcessing Format: Tabel"},
    {"without-support", "PostOperation O UsingPost P {\nPrint[ a * b, OnGlobal ]; }",
     "Postprocessing Quantities 'a' and 'b' of same type (without Support)"},
    {"with-support", "PostOperation O UsingPost P {\nPrint[ a[Omega] / b[Bound], OnGlobal ]; }",
     "Postprocessing Quantities 'a' and 'b' of same type (with Support)"},
    {"point", "PostOperation O UsingPost P {\nPrint[ a, OnPoint {0, 0} ]; }", "Expected {3} coordinates, got {2}"},
    {"line", "PostOperation O UsingPost P {\nPrint[ a, OnLine {{0,0,0}{1,0}} {3} ]; }",
     "Expected {3}{3} coordinates, got {3}{2}"},
  };
  int headLines = (int)std::count(head, head + strlen(head), '\n');
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(std::string(head) + c.Source);
    EXPECT_EQ(r.errors, 1) << r.err;
    std::string where = "Error   : 'p.pro', line " + std::to_string(headLines + 2) + " : ";
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    section(10);  // the printer copes with what an interrupted read left
  }
  Problem_Free();
}
