// language/PostOperationPrint.cpp: the checker's view of the PostOperation section.
// State:  none.
// Errors: none; a name looked up by an index outside its list prints "?".
#include "KeywordTables.h"
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Message.h"

// The name of row Index of a list whose rows begin with their name; "?" outside the list.
static const char *rowName(GrowList *list, int Index)
{
  // Index -1 is how the readers mark an unresolved name, so it must be caught here before the row
  // is fetched; an index equal to the row count is outside too.
  if(Index < 0 || Index >= List_Count(list)) return "?";
  // The cast holds just for row types whose first member is the name pointer; moving that member
  // in such a struct breaks this read.
  const char *n = *(char **)List_ElementPtr(list, Index);
  return n ? n : "?";
}

// Leaves the bracket after Print open: the caller adds the options and then writes the closing
// "];".
static void printQuantityPart(const PostSubOperation *s, GrowList *quantities)
{
  Msg_Raw("      Print[%s", rowName(quantities, s->PostQuantities[0]));
  if(s->Supports[0] >= 0) Msg_Raw(" [%s]", rowName(Problem_S.Group, s->Supports[0]));
  // PostItem_Begin presets both quantity and support indices to -1, so a negative second index
  // means the item has a single quantity and no operator.
  if(s->PostQuantities[1] >= 0) {
    Msg_Raw(" %s %s", Kw_NameOfCode(Kw_CombinationOperators, s->CombinationType),
            rowName(quantities, s->PostQuantities[1]));
    if(s->Supports[1] >= 0) Msg_Raw(" [%s]", rowName(Problem_S.Group, s->Supports[1]));
  }
  const double *x = s->Case.Points.x, *y = s->Case.Points.y, *z = s->Case.Points.z;
  switch(s->SubType) {
  case 1:
    // OnGlobal and OnRegion share SubType 1; the region index -1 set by PostItem_OnGlobal tells
    // them apart.
    if(s->Case.RegionIndex == -1)
      Msg_Raw(", OnGlobal");
    else
      Msg_Raw(", OnRegion %s", rowName(Problem_S.Group, s->Case.RegionIndex));
    break;
  case 2: Msg_Raw(", OnElementsOf %s", rowName(Problem_S.Group, s->Case.RegionIndex)); break;
  case 5: Msg_Raw(", OnGrid %s", rowName(Problem_S.Group, s->Case.RegionIndex)); break;
  case 6: Msg_Raw(", OnPoint {%.10g,%.10g,%.10g}", x[0], y[0], z[0]); break;
  case 7:
    // A line has two end points and one division count; the plane below has three points and two
    // counts.
    Msg_Raw(", OnLine {{%.10g,%.10g,%.10g}{%.10g,%.10g,%.10g}} {%d}", x[0], y[0], z[0], x[1], y[1], z[1],
            s->Case.Points.NbrDivisions[0]);
    break;
  case 8:
    Msg_Raw(", OnPlane {{%.10g,%.10g,%.10g}{%.10g,%.10g,%.10g}{%.10g,%.10g,%.10g}} {%d,%d}", x[0], y[0], z[0],
            x[1], y[1], z[1], x[2], y[2], z[2], s->Case.Points.NbrDivisions[0], s->Case.Points.NbrDivisions[1]);
    break;
  default: break;
  }
}

// An option is left out while it holds its default, so these tests must stay in step with
// PostItem_OptionsBegin.
static void printOptions(const PostSubOperation *s)
{
  if(s->Depth != 1) Msg_Raw(", Depth %d", s->Depth);
  if(s->Skin) Msg_Raw(", Skin");
  if(s->NoNewLine) Msg_Raw(", NoNewLine");
  if(s->Smoothing) Msg_Raw(", Smoothing %d", s->Smoothing);
  // 4 means not given, since PostItem_OptionNumber accepts only 1 to 3.
  if(s->Dimension != 4) Msg_Raw(", Dimension %d", s->Dimension);
  if(s->HarmonicToTime > 1) Msg_Raw(", HarmonicToTime %d", s->HarmonicToTime);
  if(s->Sort) Msg_Raw(", Sort %s", Kw_NameOfCode(Kw_SortTypes, s->Sort));
  if(s->Adapt) Msg_Raw(", Adapt %s", Kw_NameOfCode(Kw_AdaptationTypes, s->Adapt));
  // The default is -1 and a target of 0 is valid, hence >= rather than >.
  if(s->Target >= 0.) Msg_Raw(", Target %g", s->Target);
  int nbrIso = List_Count(s->IsoValues);
  // The sign of Iso selects the form: -1 goes with a list of values, a positive number is printed
  // itself. Values 1 and 2.5 give ", Iso {1,2.5}"; an empty list must skip this branch, because
  // the last value writes the closing brace.
  if(s->Iso < 0 && nbrIso) {
    Msg_Raw(", Iso {");
    for(int k = 0; k < nbrIso; k++)
      Msg_Raw(k + 1 < nbrIso ? "%g," : "%g}", *(double *)List_ElementPtr(s->IsoValues, k));
  }
  else if(s->Iso > 0)
    Msg_Raw(", Iso %d", s->Iso);
  // Printed unconditionally: PostItem_End has already replaced an unset format by that of the
  // post-operation.
  Msg_Raw(", Format %s", Kw_NameOfCode(Kw_PostFormats, s->Format));
  // The name already includes any Append text, joined on by PostItem_OptionFile.
  if(s->FileName) {
    const char *prefix = s->FileMode == 2 ? ">> " : s->FileMode == 1 ? "> " : "";
    Msg_Raw(", File %s\"%s\"", prefix, s->FileName);
  }
}

void Print_PostOperation()
{
  GrowList *list = Problem_S.PostOperation;
  Msg_Raw("PostOperation {  /* nbr = %d */\n", List_Count(list));
  Msg_Raw("\n");
  for(int i = 0; i < List_Count(list); i++) {
    PostOperation *p = (PostOperation *)List_ElementPtr(list, i);
    GrowList *quantities = nullptr;
    // Item quantity indices count within the list of this post-processing, so it is resolved once
    // per post-operation, before the items are printed.
    if(p->PostProcessingIndex >= 0 && p->PostProcessingIndex < List_Count(Problem_S.PostProcessing))
      quantities = ((PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, p->PostProcessingIndex))->Quantities;
    Msg_Raw("  { Name %s; NameOfPostProcessing %s;\n", p->Name ? p->Name : "?",
            rowName(Problem_S.PostProcessing, p->PostProcessingIndex));
    Msg_Raw("    Operation {\n");
    for(int k = 0; k < List_Count(p->Items); k++) {
      const PostSubOperation *s = (const PostSubOperation *)List_ElementPtr(p->Items, k);
      if(s->Type == 1) printQuantityPart(s, quantities);
      printOptions(s);
      Msg_Raw("];\n");
    }
    Msg_Raw("    }\n ");
    Msg_Raw(" }\n");
  }
  Msg_Raw("\n");
  Msg_Raw("}\n");
}
