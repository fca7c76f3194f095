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

// Drives the problem reader with short texts and checks the three things it leaves behind: the
// records in the global Problem_S, the captured error and output text, and the printout made from
// those records. Accepted input is compared field by field through the two accessors below, which
// return pointers into Problem_S, so they must be used before the next read or Problem_Free.
// Rejected input is run from tables in which every source breaks on the same line. Each read
// starts from a fresh problem, which is why the loops can look at index 0 again and free only once
// at the end.
static ReadResult readText(const std::string &text) { return Section_ReadText(text, "postop"); }

static std::string section(int s) { return Section_Printout(s); }

// Two lines: one post-processing P with the quantities a (0) and b (1) over the group Omega.
static const char *head =
  "Group { Omega = Region[1]; Bound = Region[2]; } Formulation { { Name F; Type FemEquation; } }\n"
  "PostProcessing { { Name P; NameOfFormulation F; Quantity { { Name a; Value { Local { [ 1 ]; } } }\n"
  "  { Name b; Value { Local { [ 2 ]; } } } } } }\n";

// Indices follow the order of the operations in the text, from 0. The cast is unchecked and the
// record still belongs to Problem_S, so callers must not free it.
static PostOperation *postOpAt(int i) { return (PostOperation *)List_ElementPtr(Problem_S.PostOperation, i); }
// Here k counts the items stored, not the statements written: a For loop adds one item for each
// pass.
static PostSubOperation *itemAt(int op, int k)
{
  return (PostSubOperation *)List_ElementPtr(postOpAt(op)->Items, k);
}

TEST(PostOperationSection, ItemsAndFormats)
{
  // Operation A gives no Format, so its item shows the default, while B sets Format and Append
  // before its Operation so that its items inherit both. The last line adds a second A in the
  // short form.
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
  // 10 is what an item gets when neither it nor its operation names a format; the printout below
  // shows it as Gmsh. Table is stored as 1 and Gnuplot as 15.
  EXPECT_EQ(itemAt(0, 0)->Format, 10);
  EXPECT_EQ(itemAt(0, 0)->SubType, 2);
  EXPECT_EQ(itemAt(1, 0)->Format, 1);
  PostSubOperation *s = itemAt(1, 1);
  // The item's own Format wins over the Table set on the operation.
  EXPECT_EQ(s->Format, 15);
  // Whole-number options drop the fraction instead of rounding, so 2.9 becomes 2.
  EXPECT_EQ(s->Depth, 2);
  // The suffix goes at the very end of the name, after the extension: "f.pos" plus "_x".
  EXPECT_STREQ(s->FileName, "f.pos_x");
  // A plain File is mode 0, File > is 1 and File >> is 2.
  EXPECT_EQ(s->FileMode, 0);
  s = itemAt(1, 2);
  EXPECT_EQ(s->Type, 1);
  EXPECT_EQ(s->SubType, 1);
  // OnGlobal names no region, and -1 marks the missing index.
  EXPECT_EQ(s->Case.RegionIndex, -1);
  EXPECT_EQ(s->PostQuantities[0], 0);
  EXPECT_EQ(s->PostQuantities[1], 1);
  // For a[Omega] * b the first quantity has group 0 as its support and the second has none, hence
  // -1. One of each is required: the error table below shows that two with a support, or two
  // without, are refused.
  EXPECT_EQ(s->Supports[0], 0);
  EXPECT_EQ(s->Supports[1], -1);
  EXPECT_EQ(s->CombinationType, 3);
  EXPECT_EQ(s->FileMode, 1);
  s = itemAt(1, 3);
  EXPECT_EQ(s->SubType, 7);
  EXPECT_EQ(s->FileMode, 2);
  EXPECT_STREQ(s->FileName, "l_x");
  // Coordinates are kept in one array per axis, so x[1] and y[1] together belong to the second end
  // point, {1,0,0}.
  EXPECT_EQ(s->Case.Points.x[1], 1.);
  EXPECT_EQ(s->Case.Points.y[1], 0.);
  // The division count is truncated as well: {10.7} gives 10.
  EXPECT_EQ(s->Case.Points.NbrDivisions[0], 10);
  s = itemAt(1, 4);
  EXPECT_EQ(s->SubType, 6);
  EXPECT_EQ(s->Case.Points.z[0], 3.);
  EXPECT_EQ(List_Count(postOpAt(1)->Items), 8);  // the loop gave two items
  // Five prints come before the loop, so its passes are items 5 and 6 and the Echo is item 7.
  // Bound is the second group, index 1.
  EXPECT_EQ(itemAt(1, 6)->Case.RegionIndex, 1);
  s = itemAt(1, 7);
  EXPECT_EQ(s->Type, 4);
  // A text item refers to no quantity, so the first slot is -1, and an Echo has no expression
  // either.
  EXPECT_EQ(s->PostQuantities[0], -1);
  EXPECT_EQ(s->Case.Expression.ExpressionIndex, -1);
  EXPECT_STREQ(s->Case.Expression.Text, "done");
  // The short form takes a name already used; the first one wins in lookups.
  EXPECT_STREQ(postOpAt(2)->Name, "A");
  EXPECT_EQ(postOpAt(2)->PostProcessingIndex, 0);
  // The linear search returns the first match, so index 0 is found although index 2 has the same
  // name. Only the long form reports a repeated name, as the redefinition case below shows.
  EXPECT_EQ(List_FindIndexLinear(Problem_S.PostOperation, "A", Cmp_PostOperationName), 0);

  std::string out = section(10);
  // With a start position of 0, rfind can match only at the beginning, so this checks the prefix.
  EXPECT_EQ(out.rfind("PostOperation {  /* nbr = 3 */\n\n"
                      "  { Name A; NameOfPostProcessing P;\n"
                      "    Operation {\n"
                      "      Print[a, OnElementsOf Omega, Format Gmsh];\n"
                      "    }\n"
                      "  }\n", 0), 0u) << out;
  // The printer works from the stored values, not the source: options come out in its own order,
  // Depth shows 2, the divisions show 10 and file names carry the suffix.
  EXPECT_NE(out.find("      Print[a, OnElementsOf Omega, Depth 2, Format Gnuplot, File \"f.pos_x\"];\n"
                     "      Print[a [Omega] * b, OnGlobal, Format Table, File > \"g_x\"];\n"
                     "      Print[b, OnLine {{0,0,0}{1,0,0}} {10}, Format Table, File >> \"l_x\"];\n"
                     "      Print[b, OnPoint {1,2,3}, Format Table];\n"
                     "      Print[b, OnRegion Bound, Format Table];\n"), std::string::npos) << out;
  // The Echo prints neither keyword nor text, just a line break followed by its format.
  EXPECT_NE(out.find("\n, Format Table];\n    }\n  }\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "\n\n}\n") << out;
  Problem_Free();
}

TEST(PostOperationSection, OneErrorWithFileAndLine)
{
  struct Case {
    const char *Name, *Source, *Error;
  };
  // Every source has one line break, placed so that the error is reported on its second line. For
  // the missing-name and missing-post cases that is the closing brace, because only there is it
  // known that the entry is absent.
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
    // Exactly one error is required, so a failure must not set off further messages.
    EXPECT_EQ(r.errors, 1) << r.err;
    std::string where = "Error   : 'p.pro', line " + std::to_string(headLines + 2) + " : ";
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    section(10);  // the printer copes with what an interrupted read left
  }
  Problem_Free();
}

// --- evaluation kinds, text items and print options ----------------------------------------------

TEST(PostOperationKinds, PointsGridsArgumentsTextsAndGroups)
{
  // One item for each remaining evaluation kind, then two text prints and a PrintGroup. The
  // expected indices below follow this order, so a new item belongs at the end.
  ReadResult r = readText(std::string(head) +
    "Function { arg[] = $X; f[] = 2; }\n"
    "PostOperation O UsingPost P {\n"
    "  Print[ a, OnCut {{0,0,0}{1,0,0}{0,1,0}} ]; Print[ a, OnPlane {{0,0,0}{1,0,0}{0,1,0}} {5.9, 6} ];\n"
    "  Print[ a, OnBox {{0,0,0}{1,0,0}{0,1,0}{0,0,1}} {2, 3, 4} ]; Print[ a, OnGrid Omega ];\n"
    "  Print[ a, OnGrid {$A, $B, 0} { {0:1:0.5}, {0, 1}, 0 } ];\n"
    "  Print[ a, OnRegion Omega WithArgument arg {0, 1} {10} ];\n"
    "  Print[ \"value\", f[] ]; Print[ \"title\", Str[\"text\"] ]; PrintGroup[ Bound, In Omega ];\n"
    "}\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  ASSERT_EQ(List_Count(postOpAt(0)->Items), 9);
  PostSubOperation *s = itemAt(0, 0);
  EXPECT_EQ(s->SubType, 4);
  // Index 2 is the third corner of the cut, {0,1,0}.
  EXPECT_EQ(s->Case.Points.y[2], 1.);
  s = itemAt(0, 1);
  EXPECT_EQ(s->SubType, 8);
  // The plane has two division counts, and 5.9 is cut to 5.
  EXPECT_EQ(s->Case.Points.NbrDivisions[0], 5);
  EXPECT_EQ(s->Case.Points.NbrDivisions[1], 6);
  s = itemAt(0, 2);
  EXPECT_EQ(s->SubType, 9);
  // A box takes four points, so z[3] comes from the last one, {0,0,1}.
  EXPECT_EQ(s->Case.Points.z[3], 1.);
  EXPECT_EQ(s->Case.Points.NbrDivisions[2], 4);
  // OnGrid has two forms with different subtypes: 5 for a group, and 10 for the parametric form
  // checked next.
  EXPECT_EQ(itemAt(0, 3)->SubType, 5);
  EXPECT_EQ(itemAt(0, 3)->Case.RegionIndex, 0);
  s = itemAt(0, 4);
  EXPECT_EQ(s->SubType, 10);
  // The range 0:1:0.5 expands to 0, 0.5 and 1, both ends included. A lone constant still becomes a
  // list, with one value.
  EXPECT_EQ(List_Count(s->Case.OnParamGrid.ParameterValue[0]), 3);
  EXPECT_EQ(List_Count(s->Case.OnParamGrid.ParameterValue[2]), 1);
  s = itemAt(0, 5);
  EXPECT_EQ(s->SubType, 11);
  EXPECT_EQ(s->Case.WithArgument.RegionIndex, 0);
  // The function is stored as an index into the expression list. Looking it up by name keeps the
  // test independent of where the reader places it.
  EXPECT_EQ(s->Case.WithArgument.ArgumentIndex, List_FindIndexLinear(Problem_S.Expression, "arg", Cmp_ExpressionName));
  // x holds the two ends of the argument range {0, 1}; the point count 10 is kept apart from them.
  EXPECT_EQ(s->Case.WithArgument.x[1], 1.);
  EXPECT_EQ(s->Case.WithArgument.NbrPoints, 10);
  s = itemAt(0, 6);
  EXPECT_EQ(s->Type, 4);
  EXPECT_EQ(s->PostQuantities[0], -1);
  EXPECT_STREQ(s->Case.Expression.Text, "value");
  // The second part of a text print is either an expression or a string. With f[] the index is
  // valid and Text2 is null; with Str the index is -1 and Text2 is set.
  EXPECT_EQ(s->Case.Expression.Text2, nullptr);
  EXPECT_GE(s->Case.Expression.ExpressionIndex, 0);
  s = itemAt(0, 7);
  EXPECT_STREQ(s->Case.Expression.Text2, "text");
  EXPECT_EQ(s->Case.Expression.ExpressionIndex, -1);
  s = itemAt(0, 8);
  EXPECT_EQ(s->Type, 2);
  EXPECT_EQ(s->PostQuantities[0], -1);
  // The two groups are kept separately: Bound (1) is the one printed and Omega (0) is the one
  // after In.
  EXPECT_EQ(s->Case.PrintGroup.GroupIndex, 1);
  EXPECT_EQ(s->Case.PrintGroup.InIndex, 0);
  std::string out = section(10);
  // The middle line is the OnBox item, which prints without its points or divisions.
  EXPECT_NE(out.find("      Print[a, OnPlane {{0,0,0}{1,0,0}{0,1,0}} {5,6}, Format Gmsh];\n"
                     "      Print[a, Format Gmsh];\n"
                     "      Print[a, OnGrid Omega, Format Gmsh];\n"), std::string::npos) << out;
  // The two text prints and the PrintGroup each leave only a line break and the format.
  EXPECT_NE(out.find("\n, Format Gmsh];\n, Format Gmsh];\n, Format Gmsh];\n    }\n"), std::string::npos) << out;
  Problem_Free();
}

TEST(PostOperationOptions, DefaultsAndEveryOption)
{
  // The first item sets no option and shows the defaults, the second sets nearly all of them, and
  // the last two cover the other forms of Iso and the legends.
  ReadResult r = readText(std::string(head) +
    "Function { f[] = 2; }\n"
    "PostOperation O UsingPost P {\n"
    "  Print[ a, OnGlobal ];\n"
    "  Print[ a, OnGlobal, Skin, Smoothing, Comma, NoNewLine, NoTitle, DecomposeInSimplex, LastTimeStepOnly,\n"
    "         AppendTimeStepToFileName, HarmonicToTime 3, ValueIndex 2, Dimension 3, Target 0.5, Iso 10,\n"
    "         TimeStep {0, 2.9}, TimeStep 4, Value {1}, Frequency {50, 60}, Store 1, OverrideTimeStepValue 7,\n"
    "         ValueName \"v\", SendToServer \"s\", NewCoordinates \"c.pos\", Adapt H2, Sort Connection,\n"
    "         ChangeOfCoordinates {f[], f[], 0}, ChangeOfValues {f[]}, EvaluationPoints {0,0,0, 1,1,1},\n"
    "         TimeLegend ];\n"
    "  Print[ a, OnGlobal, Iso {1, 2}, FrequencyLegend {1, 2, 3}, Header \"%Time\" ];\n"
    "  Print[ a, OnGlobal, EigenvalueLegend, Footer \"end\" ];\n"
    "}\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  PostSubOperation *s = itemAt(0, 0);
  // For several fields -1 means not given, which keeps a real 0 distinct, for example as an
  // expression index.
  EXPECT_EQ(s->Target, -1.);
  EXPECT_EQ(s->Depth, 1);
  EXPECT_EQ(s->Dimension, 4);
  EXPECT_EQ(s->HarmonicToTime, 1);
  EXPECT_EQ(s->StoreIndex, -1);
  EXPECT_EQ(s->OverrideTimeStepValue, -1);
  EXPECT_EQ(s->ChangeOfCoordinates[0], -1);
  EXPECT_EQ(s->Legend, 0);
  EXPECT_EQ(s->TimeStepsGiven, 0);
  // Without options the time step list exists but is empty, whereas the evaluation points stay
  // null. Code that reads these fields must tell the two conventions apart.
  ASSERT_NE(s->TimeSteps, nullptr);
  EXPECT_EQ(List_Count(s->TimeSteps), 0);
  EXPECT_EQ(List_Count(s->IsoValues), 0);
  EXPECT_EQ(s->EvaluationPoints, nullptr);
  EXPECT_EQ(s->FormatText, nullptr);
  s = itemAt(0, 1);
  // TimeStepsGiven is set by the TimeStep option and NewCoordinates by giving its file name, so
  // both belong with the plain switches.
  int flags[] = {s->Skin, s->Smoothing, s->Comma, s->NoNewLine, s->NoTitle, s->DecomposeInSimplex,
                 s->LastTimeStepOnly, s->AppendTimeStepToFileName, s->NewCoordinates, s->TimeStepsGiven};
  for(int f : flags) EXPECT_EQ(f, 1);
  EXPECT_EQ(s->HarmonicToTime, 3);
  EXPECT_EQ(s->ValueIndex, 2);
  EXPECT_EQ(s->Dimension, 3);
  EXPECT_EQ(s->Target, 0.5);
  // A single number goes into Iso and leaves the list empty. The braced form on the next item does
  // the reverse: Iso becomes -1 and the values go into IsoValues.
  EXPECT_EQ(s->Iso, 10);
  EXPECT_EQ(List_Count(s->IsoValues), 0);
  ASSERT_EQ(List_Count(s->TimeSteps), 3);  // the lists add up
  // {0, 2.9} followed by 4 gives 0, 2, 4: the steps are stored as int, with the fraction dropped.
  EXPECT_EQ(*(int *)List_ElementPtr(s->TimeSteps, 1), 2);
  EXPECT_EQ(List_Count(s->Frequencies), 2);
  // Store counts from 1 in the text and from 0 in the record, so Store 1 becomes 0 and -1 stays
  // free for no store.
  EXPECT_EQ(s->StoreIndex, 0);
  EXPECT_EQ(s->OverrideTimeStepValue, 7);
  EXPECT_STREQ(s->ValueName, "v");
  EXPECT_STREQ(s->SendToServer, "s");
  EXPECT_STREQ(s->NewCoordinatesFile, "c.pos");
  EXPECT_EQ(s->Adapt, 4);
  EXPECT_EQ(s->Sort, 2);
  EXPECT_GE(s->ChangeOfCoordinates[1], 0);
  EXPECT_EQ(List_Count(s->ChangeOfValues), 1);
  // Coordinates are kept as one flat list, so two points give 6 numbers. A count that is not a
  // multiple of 3 is refused, as the points case below shows.
  EXPECT_EQ(List_Count(s->EvaluationPoints), 6);
  EXPECT_EQ(s->Legend, 1);
  // TimeLegend without braces gets these preset values; the next item gives {1, 2, 3}, so its
  // third value is 3.
  EXPECT_EQ(s->LegendPosition[0], 100000.);
  EXPECT_EQ(s->LegendPosition[1], 30.);
  EXPECT_EQ(s->LegendPosition[2], 66574.);
  s = itemAt(0, 2);
  EXPECT_EQ(s->Iso, -1);
  EXPECT_EQ(List_Count(s->IsoValues), 2);
  EXPECT_EQ(s->Legend, 2);
  EXPECT_EQ(s->LegendPosition[2], 3.);
  // The %Time in the header is split out as a tag, in the same way as in a Format string.
  ASSERT_NE(s->HeaderTags, nullptr);
  s = itemAt(0, 3);
  EXPECT_EQ(s->Legend, 3);
  EXPECT_EQ(s->HeaderText, nullptr);  // not carried over from the item before
  EXPECT_EQ(s->HeaderTags, nullptr);
  EXPECT_NE(s->FooterText, nullptr);
  std::string out = section(10);
  EXPECT_NE(out.find("      Print[a, OnGlobal, Skin, NoNewLine, Smoothing 1, Dimension 3, HarmonicToTime 3, Sort Connection, Adapt H2,"
                     " Target 0.5, Iso 10, Format Gmsh];\n"
                     "      Print[a, OnGlobal, Iso {1,2}, Format Gmsh];\n"), std::string::npos) << out;
  Problem_Free();
}

// Copies the characters by count, so the list needs no terminating zero and an empty list gives an
// empty string.
static std::string listText(GrowList *l)
{
  std::string t;
  for(int k = 0; k < List_Count(l); k++) t += *(char *)List_ElementPtr(l, k);
  return t;
}

TEST(PostOperationOptions, FormatStringsAndTags)
{
  // Tags holds flat pairs of position and tag number. A position is the count of literal
  // characters kept before the tag: in "a%X" ",%Y\n" the tags are taken out and the strings
  // joined, so X stands at 1, after the a, and Y at 2, after the comma. The \n stays as two
  // characters, a backslash and an n.
  struct Case { const char *Name, *Format, *Text; std::vector<int> Tags; };
  const Case cases[] = {
    {"time-value", "\"%Time %Value\"", " ", {0, 1, 1, 3}},
    {"colon-ends-name", "\"t=%Time:\"", "t=:", {2, 1}},
    {"two-strings", "\"a%X\" \",%Y\\n\"", "a,\\n", {1, 4, 2, 5}},
    {"tags-back-to-back", "\"%Time%Value\"", "", {0, 1, 0, 3}},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadResult r = readText(std::string(head) + "PostOperation O UsingPost P { Print[ a, OnGlobal, Format " + c.Format +
                            " ]; Print[ a, OnGlobal ]; }\n");
    ASSERT_EQ(r.errors, 0) << r.err;
    PostSubOperation *s = itemAt(0, 0);
    ASSERT_NE(s->FormatText, nullptr);
    EXPECT_EQ(listText(s->FormatText), c.Text);
    // Two numbers per tag, hence the factor 2. It must be an ASSERT, since the loop below indexes
    // c.Tags by the list's count.
    ASSERT_EQ(List_Count(s->FormatTags) * 2, (int)c.Tags.size());
    std::string tags;
    for(int k = 0; k < List_Count(s->FormatTags); k++) {
      PostTagPosition *t = (PostTagPosition *)List_ElementPtr(s->FormatTags, k);
      EXPECT_EQ(t->Position, c.Tags[2 * k]);
      EXPECT_EQ(t->Tag, c.Tags[2 * k + 1]);
      tags += std::to_string(t->Position) + ":" + std::to_string(t->Tag) + " ";
    }
    // The reader also writes the split format to its output. Each tag there is followed by a
    // space, including the last, and tags is built the same way.
    EXPECT_NE(r.out.find(std::string("--> string: \"") + c.Text + "\"\n--> tags: " + tags + "\n"), std::string::npos)
      << r.out;
    EXPECT_EQ(s->Format, 10);                  // a value format leaves the output format
    EXPECT_EQ(itemAt(0, 1)->FormatText, nullptr);  // the next item starts without one
    EXPECT_EQ(itemAt(0, 1)->FormatTags, nullptr);
  }
  Problem_Free();
}

// Append acts on the File options read after it.
TEST(PostOperationOptions, AppendOnlyAfterTheAppendItem)
{
  // O has its Append after the Operation, so "x" stays bare. Q has it before, so both of its files
  // get "_3", with File >> treated like plain File.
  ReadResult r = readText(std::string(head) +
    "PostOperation { { Name O; NameOfPostProcessing P; Operation { Print[ a, OnGlobal, File \"x\" ]; }\n"
    "  Append \"_2\"; } { Name Q; NameOfPostProcessing P; Append \"_3\"; Operation {\n"
    "  Print[ a, OnGlobal, File \"y\" ]; Print[ a, OnGlobal, File >> \"z\" ]; } } }\n");
  ASSERT_EQ(r.errors, 0) << r.err;
  EXPECT_STREQ(itemAt(0, 0)->FileName, "x");
  EXPECT_STREQ(itemAt(1, 0)->FileName, "y_3");
  EXPECT_STREQ(itemAt(1, 1)->FileName, "z_3");
  Problem_Free();
}

TEST(PostOperationOptions, OneErrorWithFileAndLine)
{
  struct Case { const char *Name, *Source, *Error; };
  // Some cases mark limits: Dimension 4 is the stored default but cannot be asked for, a Target of
  // -1 is refused though it is the unset value, %% is not an escape but a tag with an empty name,
  // and Store takes a plain number, so the + is a syntax error.
  const Case cases[] = {
    {"dimension-4", "Print[ a, OnGlobal, Dimension 4 ];", "Wrong Dimension in Print"},
    {"dimension-0", "Print[ a, OnGlobal, Dimension 0 ];", "Wrong Dimension in Print"},
    {"target", "Print[ a, OnGlobal, Target -1 ];", "Bad Target value"},
    {"adapt", "Print[ a, OnGlobal, Adapt H3 ];", "Unknown Adaptation method: H3"},
    {"sort", "Print[ a, OnGlobal, Sort Size ];", "Unknown Sort method: Size"},
    {"points", "Print[ a, OnGlobal, EvaluationPoints {0, 0, 0, 1, 1} ];", "Expected 3n coordinates, got 5"},
    {"tag", "Print[ a, OnGlobal, Format \"%Tme\" ];", "Unknown Tag in Format: Tme"},
    {"percent-percent", "Print[ a, OnGlobal, Format \"%%\" ];", "Unknown Tag in Format: "},
    {"header-tag", "Print[ a, OnGlobal, Header \"%Time\" \"%Nope\" ];", "Unknown Tag in Format: Nope"},
    {"cut", "Print[ a, OnCut {{0,0,0}{1,0}{0,1,0}} ];", "Expected {3}{3}{3} coordinates, got {3}{2}{3}"},
    {"plane", "Print[ a, OnPlane {{0,0,0}{1,0,0}{0}} {1, 1} ];", "Expected {3}{3}{3} coordinates, got {3}{3}{1}"},
    {"box", "Print[ a, OnBox {{0,0,0}{1,0,0}{0,1,0}{0,0,1,1}} {1, 1, 1} ];",
     "Expected {3}{3}{3}{3} coordinates, got {3}{3}{3}{4}"},
    {"argument", "Print[ a, OnRegion Omega WithArgument nothing {0, 1} {10} ];", "Unknown Name of Expression: nothing"},
    {"plot", "Plot[ a, OnRegion Omega ];", "Plot has been superseded by Print (Plot OnRegion becomes Print OnElementsOf)"},
    {"print-group", "PrintGroup[ Nowhere, In Omega ];", "Unknown Group: Nowhere"},
    {"store-expression", "Print[ a, OnGlobal, Store 1 + 1 ];", "syntax error (+)"},
  };
  int headLines = (int)std::count(head, head + strlen(head), '\n');
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The opening line of the operation ends with the break that puts every source on line
    // headLines + 2.
    ReadResult r = readText(std::string(head) + "PostOperation O UsingPost P {\n" + c.Source + " }\n");
    EXPECT_EQ(r.errors, 1) << r.err;
    std::string where = "Error   : 'p.pro', line " + std::to_string(headLines + 2) + " : ";
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    // Printing after each failed read checks that the printer can handle half-built items.
    section(10);
  }
  Problem_Free();
}
