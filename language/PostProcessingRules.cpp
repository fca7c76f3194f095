// language/PostProcessingRules.cpp: the PostProcessing section: post-processings, their
// quantities and the terms of each quantity.
// State:  the post-processing, quantity and term under construction; the current formulation
//         (named by the last NameOfFormulation, kept from entry to entry), whose quantities
//         the term expressions refer to.
// Errors: "Redefinition of %s %s", "Unknown Formulation: %s", "Unknown EvaluationType for
//         PostQuantityTerm: %s", "Unknown type of Quantity: %s", "Unknown Jacobian method: %s",
//         "Unknown Integration method: %s", "Mixed discrete Quantity types in term (should be
//         split in separate terms)", "Missing Name in PostProcessing", "Missing
//         NameOfFormulation in PostProcessing %s", each with file and line.
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

static PostProcessing post;
static PostQuantity postQuantity;
static PostQuantityTerm postTerm;
static int currentFormulation = -1;

static void freeTerm(PostQuantityTerm *t)
{
  WQ_Free(t->WholeQuantity);
  Free(t->ReferencedQuantities);
  Free(t->ReferencedQuantityTraceGroups);
}

static void freeQuantity(PostQuantity *q)
{
  Free(q->Name);
  for(int k = 0; k < List_Count(q->Terms); k++) freeTerm((PostQuantityTerm *)List_ElementPtr(q->Terms, k));
  List_Delete(q->Terms);
}

static void freePostProcessing(PostProcessing *p)
{
  Free(p->Name);
  Free(p->NameOfSystem);
  for(int k = 0; k < List_Count(p->Quantities); k++)
    freeQuantity((PostQuantity *)List_ElementPtr(p->Quantities, k));
  List_Delete(p->Quantities);
}

// A post-processing an interrupted read left under construction.
void Parser_ResetRules_PostProcessings()
{
  freePostProcessing(&post);
  post = PostProcessing{};
  freeQuantity(&postQuantity);
  postQuantity = PostQuantity{};
  freeTerm(&postTerm);
  postTerm = PostQuantityTerm{};
  currentFormulation = -1;
}

// Problem_FreePostProcessings: what the PostProcessing rows own (Problem_Free).
void Problem_FreePostProcessings()
{
  for(int i = 0; i < List_Count(Problem_S.PostProcessing); i++)
    freePostProcessing((PostProcessing *)List_ElementPtr(Problem_S.PostProcessing, i));
  currentFormulation = -1;
}

static GrowList *quantitiesOf(int formulation)
{
  if(formulation < 0 || formulation >= List_Count(Problem_S.Formulation)) return nullptr;
  return ((Formulation *)List_ElementPtr(Problem_S.Formulation, formulation))->DefineQuantity;
}

void PostProcessing_SectionBegin()
{
  if(!Problem_S.PostProcessing) Problem_S.PostProcessing = List_Create(10, 5, sizeof(PostProcessing));
}

void PostProcessing_Begin()
{
  freePostProcessing(&post);
  post = PostProcessing{};
  post.FormulationIndex = -1;
}

void PostProcessing_Name(char *name)
{
  Check_NameNotDefined("PostProcessing", Problem_S.PostProcessing, name, Cmp_PostProcessingName);
  Free(post.Name);
  post.Name = name;
}

void PostProcessing_NameOfFormulation(char *name)
{
  int i = List_FindIndexLinear(Problem_S.Formulation, name, Cmp_FormulationName);
  if(i < 0)
    Parser_ErrorFormat("Unknown Formulation: %s", name);
  else
    post.FormulationIndex = currentFormulation = i;
  Free(name);
}

void PostProcessing_NameOfSystem(char *name)
{
  Free(post.NameOfSystem);
  post.NameOfSystem = name;
}

void PostProcessing_QuantitiesBegin()
{
  for(int k = 0; k < List_Count(post.Quantities); k++)
    freeQuantity((PostQuantity *)List_ElementPtr(post.Quantities, k));
  List_Delete(post.Quantities);
  post.Quantities = List_Create(5, 5, sizeof(PostQuantity));
}

// Later lookups need the name and printers the formulation: both are required.
void PostProcessing_End()
{
  if(!post.Name)
    Parser_ErrorFormat("Missing Name in PostProcessing");
  else if(post.FormulationIndex < 0)
    Parser_ErrorFormat("Missing NameOfFormulation in PostProcessing %s", post.Name);
  else {
    List_Add(Problem_S.PostProcessing, &post);
    post = PostProcessing{};
    return;
  }
  freePostProcessing(&post);
  post = PostProcessing{};
}

void PostQuantity_Begin()
{
  freeQuantity(&postQuantity);
  postQuantity = PostQuantity{};
}

void PostQuantity_Name(char *name)
{
  Free(postQuantity.Name);
  postQuantity.Name = name;
}

void PostQuantity_ValueBegin()
{
  for(int k = 0; k < List_Count(postQuantity.Terms); k++)
    freeTerm((PostQuantityTerm *)List_ElementPtr(postQuantity.Terms, k));
  List_Delete(postQuantity.Terms);
  postQuantity.Terms = List_Create(5, 5, sizeof(PostQuantityTerm));
}

void PostQuantity_End()
{
  List_Add(post.Quantities, &postQuantity);
  postQuantity = PostQuantity{};
}

void PostTerm_Begin(const char *evaluationType)
{
  freeTerm(&postTerm);
  postTerm = PostQuantityTerm{};
  postTerm.EvaluationType = 2;
  postTerm.InIndex = postTerm.JacobianMethodIndex = postTerm.IntegrationMethodIndex = -1;
  if(!evaluationType) return;
  int notFound;
  int code = Kw_CodeOfName(Kw_PostQuantityTermTypes, evaluationType, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_PostQuantityTermTypes);
    Parser_ErrorFormat("Unknown EvaluationType for PostQuantityTerm: %s", evaluationType);
  }
  else
    postTerm.EvaluationType = code;
}

void PostTerm_ExpressionBegin(int prefix)
{
  WQ_Free(postTerm.WholeQuantity);
  postTerm.WholeQuantity = nullptr;
  Free(postTerm.ReferencedQuantities);
  Free(postTerm.ReferencedQuantityTraceGroups);
  postTerm.ReferencedQuantities = postTerm.ReferencedQuantityTraceGroups = nullptr;
  postTerm.TypeTimeDerivative = prefix;
  WQ_SetQuantityList(quantitiesOf(currentFormulation));
  WQ_Begin(-2);
}

// The term's kind, unless a Type item came first, is that of the quantities it refers to.
void PostTerm_ExpressionEnd()
{
  postTerm.WholeQuantity = WQ_Pop();
  WQ_SetQuantityList(nullptr);
  Get_QuantitiesInExpression(postTerm.WholeQuantity, -1, &postTerm.NbrReferencedQuantities,
                             &postTerm.ReferencedQuantities, &postTerm.ReferencedQuantityTraceGroups);
  if(postTerm.Type != 0) return;
  GrowList *quantities = quantitiesOf(currentFormulation);
  for(int k = 0; k < postTerm.NbrReferencedQuantities; k++) {
    int q = postTerm.ReferencedQuantities[k];
    int kind = (q >= 0 && q < List_Count(quantities)) ? ((DefineQuantity *)List_ElementPtr(quantities, q))->Type : -1;
    if(k == 0)
      postTerm.Type = kind;
    else if(kind != postTerm.Type) {
      Parser_ErrorFormat("Mixed discrete Quantity types in term (should be split in separate terms)");
      break;
    }
  }
  if(postTerm.NbrReferencedQuantities == 0) postTerm.Type = QUANTITY_LOCAL;
}

void PostTerm_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_QuantityTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_QuantityTypes);
    Parser_ErrorFormat("Unknown type of Quantity: %s", name);
  }
  else
    postTerm.Type = code;
  Free(name);
}

void PostTerm_In(int group) { postTerm.InIndex = Group_Number(group, "PQ_In"); }

void PostTerm_Jacobian(char *name)
{
  int i = List_FindIndexLinear(Problem_S.JacobianMethod, name, Cmp_JacobianName);
  if(i < 0) Parser_ErrorFormat("Unknown Jacobian method: %s", name);
  Free(name);
  postTerm.JacobianMethodIndex = i;
}

void PostTerm_Integration(char *name)
{
  int i = List_FindIndexLinear(Problem_S.IntegrationMethod, name, Cmp_IntegrationName);
  if(i < 0) Parser_ErrorFormat("Unknown Integration method: %s", name);
  Free(name);
  postTerm.IntegrationMethodIndex = i;
}

void PostTerm_End()
{
  List_Add(postQuantity.Terms, &postTerm);
  postTerm = PostQuantityTerm{};
}
