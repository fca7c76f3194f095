// language/PostOperationRules.cpp: the PostOperation section in its block and short forms, the
// items of an operation list and the print options they carry.
// State:  the post-operation and the item under construction; the current post-processing
//         (named by the last NameOfPostProcessing or UsingPost), whose quantities the item
//         names refer to.
// Errors: "Redefinition of %s %s", "Unknown PostProcessing: %s", "Unknown PostProcessing
//         Format: %s", "Unknown PostProcessing Quantity: %s", "Postprocessing Quantities '%s'
//         and '%s' of same type (%s)", "Expected {3} coordinates, got {%d}", "Expected {3}{3}
//         coordinates, got {%d}{%d}", "Missing Name in PostOperation", "Missing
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
  Free(s->FileName);
  if(s->Type == 4) {
    Free(s->Case.Expression.Text);
    Free(s->Case.Expression.Text2);
  }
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

// Every item starts from the option defaults; Format -1 takes the post-operation's at the end.
void PostItem_Begin()
{
  freeItem(&item);
  item = PostSubOperation{};
  clearQuantityNames();
  item.PostQuantities[0] = item.PostQuantities[1] = -1;
  item.Supports[0] = item.Supports[1] = -1;
  item.Format = -1;
  item.Target = -1.0;
  item.Depth = 1;
  item.Dimension = 4;
  item.HarmonicToTime = 1;
  item.StoreIndex = -1;
  item.OverrideTimeStepValue = -1;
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

static void setPoint(int k, GrowList *p)
{
  List_Read(p, 0, &item.Case.Points.x[k]);
  List_Read(p, 1, &item.Case.Points.y[k]);
  List_Read(p, 2, &item.Case.Points.z[k]);
}

void PostItem_OnPoint(GrowList *p)
{
  item.SubType = 6;
  if(List_Count(p) != 3)
    Parser_ErrorFormat("Expected {3} coordinates, got {%d}", List_Count(p));
  else
    setPoint(0, p);
  List_Delete(p);
}

void PostItem_OnLine(GrowList *p0, GrowList *p1, double divisions)
{
  item.SubType = 7;
  if(List_Count(p0) != 3 || List_Count(p1) != 3)
    Parser_ErrorFormat("Expected {3}{3} coordinates, got {%d}{%d}", List_Count(p0), List_Count(p1));
  else {
    setPoint(0, p0);
    setPoint(1, p1);
    item.Case.Points.NbrDivisions[0] = (int)divisions;
  }
  List_Delete(p0);
  List_Delete(p1);
}

void PostItem_Echo(char *text)
{
  item.Type = 4;
  item.Case.Expression.Text = text;
  item.Case.Expression.Text2 = nullptr;
  item.Case.Expression.ExpressionIndex = -1;
}

void PostItem_OptionFile(int mode, char *name)
{
  if(postOp.AppendString) {
    char *joined = (char *)Malloc(strlen(name) + strlen(postOp.AppendString) + 1);
    strcpy(joined, name);
    strcat(joined, postOp.AppendString);
    Free(name);
    name = joined;
  }
  Free(item.FileName);
  item.FileName = name;
  item.FileMode = mode;
}

void PostItem_OptionFormat(char *name)
{
  int code = formatCode(name);
  if(code >= 0) item.Format = code;
}

void PostItem_OptionDepth(double depth) { item.Depth = (int)depth; }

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
