// language/PostOperationRules.cpp: the PostOperation section in its block and short forms and
// the items of its operation lists (their options are PostOptionRules.cpp's).
// State:  the post-operation and the item under construction; the current post-processing
//         (named by the last NameOfPostProcessing or UsingPost), whose quantities the item
//         names refer to.
// Errors: "Redefinition of %s %s", "Unknown PostProcessing: %s", "Unknown PostProcessing
//         Format: %s", "Unknown PostProcessing Quantity: %s", "Postprocessing Quantities '%s'
//         and '%s' of same type (%s)", "Expected {3} coordinates, got {%d}", "Expected {3}{3}
//         coordinates, got {%d}{%d}" (and the cut, plane and box forms), "Unknown Name of
//         Expression: %s", "Plot has been superseded by Print (Plot OnRegion becomes Print
//         OnElementsOf)", "Missing Name in PostOperation", "Missing
//         NameOfPostProcessing in PostOperation %s", each with file and line.
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>

static PostOperation postOp;
static PostSubOperation item;
static int currentPost = -1;
static int quantityCount = 0;                  // quantities read in the current item
static char *quantityNames[2];                 // owned, for the combination message

static void freeItem(PostSubOperation *s)
{
  PostItem_FreeOptions(s);
  if(s->Type == 4) {
    Free(s->Case.Expression.Text);
    Free(s->Case.Expression.Text2);
  }
  if(s->SubType == 10)  // also before the item's end set its Type
    for(int k = 0; k < 3; k++) List_Delete(s->Case.OnParamGrid.ParameterValue[k]);
}

static void freePostOperation(PostOperation *p)
{
  Free(p->Name);
  Free(p->AppendString);
  for(int k = 0; k < List_Count(p->Items); k++) freeItem((PostSubOperation *)List_ElementPtr(p->Items, k));
  List_Delete(p->Items);
}

static void clearQuantityNames()
{
  Free(quantityNames[0]);
  Free(quantityNames[1]);
  quantityNames[0] = quantityNames[1] = nullptr;
  quantityCount = 0;
}

// A post-operation an interrupted read left under construction.
void Parser_ResetRules_PostOperations()
{
  freePostOperation(&postOp);
  postOp = PostOperation{};
  freeItem(&item);
  item = PostSubOperation{};
  clearQuantityNames();
  currentPost = -1;
  PostItem_ResetFormat();
}

// Problem_FreePostOperations: what the PostOperation rows own (Problem_Free).
void Problem_FreePostOperations()
{
  for(int i = 0; i < List_Count(Problem_S.PostOperation); i++)
    freePostOperation((PostOperation *)List_ElementPtr(Problem_S.PostOperation, i));
  currentPost = -1;
}

static void beginPostOperation()
{
  freePostOperation(&postOp);
  postOp = PostOperation{};
  postOp.PostProcessingIndex = -1;
  postOp.Format = 10;
}

void PostOperation_SectionBegin()
{
  if(!Problem_S.PostOperation) Problem_S.PostOperation = List_Create(10, 5, sizeof(PostOperation));
}

void PostOperation_Begin() { beginPostOperation(); }

void PostOperation_Name(char *name)
{
  Check_NameNotDefined("PostOperation", Problem_S.PostOperation, name, Cmp_PostOperationName);
  Free(postOp.Name);
  postOp.Name = name;
}

void PostOperation_NameOfPostProcessing(char *name)
{
  int i = List_FindIndexLinear(Problem_S.PostProcessing, name, Cmp_PostProcessingName);
  if(i < 0)
    Parser_ErrorFormat("Unknown PostProcessing: %s", name);
  else
    postOp.PostProcessingIndex = currentPost = i;
  Free(name);
}

static int formatCode(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_PostFormats, name, &notFound);
  if(notFound) {
    Parser_ErrorFormat("Unknown PostProcessing Format: %s", name);
    Kw_PrintChoices(Kw_PostFormats);
    code = -1;
  }
  Free(name);
  return code;
}

void PostOperation_Format(char *name)
{
  int code = formatCode(name);
  if(code >= 0) postOp.Format = code;
}

void PostOperation_Append(char *text)
{
  Free(postOp.AppendString);
  postOp.AppendString = text;
}

void PostOperation_OperationBegin()
{
  for(int k = 0; k < List_Count(postOp.Items); k++) freeItem((PostSubOperation *)List_ElementPtr(postOp.Items, k));
  List_Delete(postOp.Items);
  postOp.Items = List_Create(5, 5, sizeof(PostSubOperation));
}

// Both names are required: the choice lists the name and post-processing needs the index.
void PostOperation_End()
{
  if(!postOp.Name)
    Parser_ErrorFormat("Missing Name in PostOperation");
  else if(postOp.PostProcessingIndex < 0)
    Parser_ErrorFormat("Missing NameOfPostProcessing in PostOperation %s", postOp.Name);
  else {
    List_Add(Problem_S.PostOperation, &postOp);
    postOp = PostOperation{};
    return;
  }
  freePostOperation(&postOp);
  postOp = PostOperation{};
}

// The short form takes its name unchecked: a second post-operation of the same name may exist.
void PostOperation_ShortBegin(char *name, char *postProcessing)
{
  if(!Problem_S.PostOperation) Problem_S.PostOperation = List_Create(5, 5, sizeof(PostOperation));
  beginPostOperation();
  postOp.Name = name;
  PostOperation_NameOfPostProcessing(postProcessing);
  PostOperation_OperationBegin();
}

void PostOperation_ShortEnd() { PostOperation_End(); }

PostSubOperation *PostItem_Working() { return &item; }

const char *PostOperation_AppendString() { return postOp.AppendString; }

// Every item restarts from zero; its options set their defaults when they begin, and a Format
// still -1 at the end takes the post-operation's.
void PostItem_Begin()
{
  freeItem(&item);
  item = PostSubOperation{};
  clearQuantityNames();
  item.PostQuantities[0] = item.PostQuantities[1] = -1;
  item.Supports[0] = item.Supports[1] = -1;
  item.Format = -1;
}

void PostItem_Quantity(char *name, int hasSupport, int group)
{
  GrowList *quantities = nullptr;
  if(currentPost >= 0 && currentPost < List_Count(Problem_S.PostProcessing))
    quantities = ((PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, currentPost))->Quantities;
  int i = List_FindIndexLinear(quantities, name, Cmp_PostQuantityName);
  if(i < 0) Parser_ErrorFormat("Unknown PostProcessing Quantity: %s", name);
  int k = quantityCount < 2 ? quantityCount : 1;
  item.PostQuantities[k] = i;
  item.Supports[k] = hasSupport ? Group_Number(group, "PO_Support") : -1;
  Free(quantityNames[k]);
  quantityNames[k] = name;
  quantityCount++;
}

// A combination needs exactly one of its two quantities on a support.
void PostItem_Combination(int op)
{
  item.CombinationType = op;
  bool s0 = item.Supports[0] >= 0, s1 = item.Supports[1] >= 0;
  if(s0 == s1)
    Parser_ErrorFormat("Postprocessing Quantities '%s' and '%s' of same type (%s)",
                       quantityNames[0] ? quantityNames[0] : "?", quantityNames[1] ? quantityNames[1] : "?",
                       s0 ? "with Support" : "without Support");
}

void PostItem_OnGlobal()
{
  item.SubType = 1;
  item.Case.RegionIndex = -1;
}

void PostItem_OnRegion(int group)
{
  item.SubType = 1;
  item.Case.RegionIndex = Group_Number(group, "PO_OnRegion");
}

void PostItem_OnElementsOf(int group)
{
  item.SubType = 2;
  item.Case.RegionIndex = Group_Number(group, "PO_OnElementsOf");
}

void PostItem_OnGrid(int group)
{
  item.SubType = 5;
  item.Case.RegionIndex = Group_Number(group, "PO_OnGrid");
}

// The points of the point kinds, with the counts of coordinates found when one is not three.
void PostItem_Points(int subType, GrowList *p0, GrowList *p1, GrowList *p2, GrowList *p3)
{
  GrowList *p[4] = {p0, p1, p2, p3};
  int n = subType == 6 ? 1 : subType == 7 ? 2 : subType == 9 ? 4 : 3;
  item.SubType = subType;
  int bad = 0;
  for(int k = 0; k < n; k++) bad |= List_Count(p[k]) != 3;
  if(bad) {
    int c[4];
    for(int k = 0; k < 4; k++) c[k] = List_Count(p[k]);
    if(n == 1) Parser_ErrorFormat("Expected {3} coordinates, got {%d}", c[0]);
    if(n == 2) Parser_ErrorFormat("Expected {3}{3} coordinates, got {%d}{%d}", c[0], c[1]);
    if(n == 3) Parser_ErrorFormat("Expected {3}{3}{3} coordinates, got {%d}{%d}{%d}", c[0], c[1], c[2]);
    if(n == 4)
      Parser_ErrorFormat("Expected {3}{3}{3}{3} coordinates, got {%d}{%d}{%d}{%d}", c[0], c[1], c[2], c[3]);
  }
  else
    for(int k = 0; k < n; k++) {
      List_Read(p[k], 0, &item.Case.Points.x[k]);
      List_Read(p[k], 1, &item.Case.Points.y[k]);
      List_Read(p[k], 2, &item.Case.Points.z[k]);
    }
  for(int k = 0; k < 4; k++) List_Delete(p[k]);
}

void PostItem_Divisions(double n0, double n1, double n2)
{
  item.Case.Points.NbrDivisions[0] = Parser_ToInt(n0);
  item.Case.Points.NbrDivisions[1] = Parser_ToInt(n1);
  item.Case.Points.NbrDivisions[2] = Parser_ToInt(n2);
}

void PostItem_OnParamGrid(int e0, int e1, int e2, GrowList *l0, GrowList *l1, GrowList *l2)
{
  item.SubType = 10;
  item.Case.OnParamGrid.ExpressionIndex[0] = e0;
  item.Case.OnParamGrid.ExpressionIndex[1] = e1;
  item.Case.OnParamGrid.ExpressionIndex[2] = e2;
  item.Case.OnParamGrid.ParameterValue[0] = l0;
  item.Case.OnParamGrid.ParameterValue[1] = l1;
  item.Case.OnParamGrid.ParameterValue[2] = l2;
}

void PostItem_WithArgument(int group, char *argument, double from, double to, double divisions)
{
  item.SubType = 11;
  item.Case.WithArgument.RegionIndex = Group_Number(group, "PO_On");
  int i = List_FindIndexLinear(Problem_S.Expression, argument, Cmp_ExpressionName);
  if(i < 0) Parser_ErrorFormat("Unknown Name of Expression: %s", argument);
  Free(argument);
  item.Case.WithArgument.ArgumentIndex = i;
  item.Case.WithArgument.x[0] = from;
  item.Case.WithArgument.x[1] = to;
  item.Case.WithArgument.NbrPoints = Parser_ToInt(divisions);
}

// Print of a text with an expression or a second text, and Echo: no quantity.
void PostItem_Text(char *text, char *text2, int expression)
{
  item.Type = 4;
  item.Case.Expression.Text = text;
  item.Case.Expression.Text2 = text2;
  item.Case.Expression.ExpressionIndex = expression;
}

void PostItem_PrintGroup(int group)
{
  item.Type = 2;
  item.Case.PrintGroup.GroupIndex = Group_Number(group, "PO_Group");
}

void PostItem_PrintGroupIn(int group) { item.Case.PrintGroup.InIndex = Group_Number(group, "PO_Group"); }

void PostItem_Plot()
{
  Parser_ErrorFormat("Plot has been superseded by Print (Plot OnRegion becomes Print OnElementsOf)");
}

void PostItem_End(int type)
{
  item.Type = type;
  clearQuantityNames();
  if(item.Format < 0) item.Format = postOp.Format;
  if(postOp.Items)
    List_Add(postOp.Items, &item);
  else
    freeItem(&item);
  item = PostSubOperation{};
}
