// assembly/GlobalEquation.cpp: the global equations of a formulation: the circuits of a Network
// constraint tied to the global quantities of its branch regions. Pre-processing checks that
// every branch names one region, once, and that the equation items cover the branches, then
// declares the node, loop and equation Dofs of each branch; processing assembles, for every
// circuit, one Kirchhoff current-law row per independent node (on the node quantities) and one
// voltage-law row per loop (on the loop quantities), each into the row of one branch's
// equation Dof.
// Reads:   Problem_S (constraints, groups), the storages of the formulation's global
//          quantities, Current (NbrHar, DofData).
// Writes:  the current DofData's tree (pre-processing) and matrix (processing); the network of
//          each circuit, built on first use and kept in its NamedConstraintCases (freed with
//          the problem).
// Errors:  Msg_Error "Not 1 Elementary Region in Group '%s'", "2 occurences of Elementary
//          Region #%d in Contraint '%s'", "Incompatible number of equations with Contraint
//          '%s'", "Incompatible number of equations with Contraint '%s' (%d equations obtained
//          while %d branches are defined)", "Not 1 Dof associated with GlobalQuantity (Region
//          #%d)", "Bad kind of Quantity in Formulation '%s'", "Branches of Network '%s' must
//          be given in named cases", "Constraint '%s' of a global equation is not of type
//          Network", and those of the network; nothing more is declared or assembled then.
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/GalerkinTerm.h"
#include "assembly/GlobalQuantity.h"
#include "assembly/Network.h"
#include "assembly/QuantityOnElement.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

namespace {
// The branches of a Network constraint, circuit after circuit, and the Dofs of each.
struct Branches {
  int Count;
  int *Region;         // the one region of each branch's group
  Dof **Node, **Loop;  // processing: the branch region's node and loop Dofs
};
}  // namespace

static void freeBranches(Branches *B)
{
  Free(B->Region);
  Free(B->Node);
  Free(B->Loop);
}

static Group *groupAt(int Index)
{
  return Index >= 0 && Problem_S.Group && Index < List_Count(Problem_S.Group)
           ? (Group *)List_ElementPtr(Problem_S.Group, Index) : nullptr;
}

static int branchIndex(const Branches *B, int Region)
{
  for(int i = 0; i < B->Count; i++)
    if(B->Region[i] == Region) return i;
  return -1;
}

// collectBranches: the branch regions of C, each in one branch only; -1 after the message.
static int collectBranches(Constraint *C, Branches *B)
{
  *B = Branches{0, nullptr, nullptr, nullptr};
  if(C->Type != CONSTRAINT_NETWORK) {
    Msg_Error("Constraint '%s' of a global equation is not of type Network", C->Name);
    return -1;
  }
  // Unnamed cases belong to no circuit, so they would be left out of every equation.
  if(List_Count(C->ConstraintCase)) {
    Msg_Error("Branches of Network '%s' must be given in named cases", C->Name);
    return -1;
  }
  int total = 0;
  for(int k = 0; k < List_Count(C->NamedConstraintCases); k++)
    total += List_Count(((NamedConstraintCases *)List_ElementPtr(C->NamedConstraintCases, k))->ConstraintCase);
  B->Region = (int *)Calloc(total ? total : 1, sizeof(int));
  B->Node = (Dof **)Calloc(total ? total : 1, sizeof(Dof *));
  B->Loop = (Dof **)Calloc(total ? total : 1, sizeof(Dof *));
  for(int k = 0; k < List_Count(C->NamedConstraintCases); k++) {
    GrowList *cases = ((NamedConstraintCases *)List_ElementPtr(C->NamedConstraintCases, k))->ConstraintCase;
    for(int i = 0; i < List_Count(cases); i++) {
      ConstraintCase *c = (ConstraintCase *)List_ElementPtr(cases, i);
      Group *G = groupAt(c->RegionIndex);
      if(!G || List_Count(G->InitialList) != 1) {
        Msg_Error("Not 1 Elementary Region in Group '%s'", G ? G->Name : "?");
        return -1;
      }
      int region = *(int *)List_ElementPtr(G->InitialList, 0);
      if(branchIndex(B, region) >= 0) {
        Msg_Error("2 occurences of Elementary Region #%d in Contraint '%s'", region, C->Name);
        return -1;
      }
      B->Region[B->Count++] = region;
    }
  }
  return 0;
}

// regionsOf: the region list of an equation item's group (null: none).
static GrowList *regionsOf(const GlobalEquationTerm *Item)
{
  Group *G = groupAt(Item->InIndex);
  return G ? G->InitialList : nullptr;
}

// checkCoverage: the items' regions hold every branch region exactly once.
static int checkCoverage(Constraint *C, GlobalEquationData *E, const Branches *B)
{
  int *seen = (int *)Calloc(B->Count ? B->Count : 1, sizeof(int));
  int count = 0, twice = 0;
  for(int t = 0; t < List_Count(E->GlobalEquationTerm); t++) {
    GrowList *regions = regionsOf((GlobalEquationTerm *)List_ElementPtr(E->GlobalEquationTerm, t));
    for(int i = 0; i < List_Count(regions); i++) {
      int b = branchIndex(B, *(int *)List_ElementPtr(regions, i));
      if(b < 0) continue;
      count++;
      if(seen[b]++) twice = 1;
    }
  }
  Free(seen);
  if(count != B->Count || twice) {
    Msg_Error("Incompatible number of equations with Contraint '%s'", C->Name);
    return -1;
  }
  return 0;
}

// regionEntry: the entry of quantity Index on Region, which must be one (with its Dof in
// processing); in pre-processing its function space joins the current DofData.
static QuantityEntry *regionEntry(Formulation *F, QuantityOnElement *QS, int Index, int Region)
{
  QuantityOnElement *Q = Index >= 0 ? &QS[Index] : nullptr;
  if(Q && (!Q->DefineQuantity || Q->DefineQuantity->Type != QUANTITY_GLOBAL)) {
    Msg_Error("Bad kind of Quantity in Formulation '%s'", F->Name);
    return nullptr;
  }
  if(Q) {
    Q->NumLastElementForFunctionSpace = Region;
    Get_GlobalQuantityDof(Region, Q->DefineQuantity, Q->FunctionSpace, Q);
  }
  if(!Q || Q->NbrElementaryBasisFunction != 1 || (TreatmentStatus != STATUS_PRE && !Q->BasisFunction[0].Dof)) {
    Msg_Error("Not 1 Dof associated with GlobalQuantity (Region #%d)", Region);
    return nullptr;
  }
  if(TreatmentStatus == STATUS_PRE && Q->DefineQuantity->FunctionSpaceIndex >= 0)
    Dof_AddFunctionSpaceIndex(Q->DefineQuantity->FunctionSpaceIndex);
  return &Q->BasisFunction[0];
}

static Constraint *constraintOf(GlobalEquationData *E)
{
  return (Constraint *)List_ElementPtr(Problem_S.Constraint, E->ConstraintIndex);
}

int Pre_GlobalEquation(Formulation *F, GlobalEquationData *E, QuantityOnElement *QS)
{
  Constraint *C = constraintOf(E);
  Branches B;
  int rc = collectBranches(C, &B);
  if(rc == 0) rc = checkCoverage(C, E, &B);
  const int NbrHar = Current.NbrHar > 0 ? Current.NbrHar : 1;
  for(int t = 0; t < List_Count(E->GlobalEquationTerm) && rc == 0; t++) {
    GlobalEquationTerm *item = (GlobalEquationTerm *)List_ElementPtr(E->GlobalEquationTerm, t);
    GrowList *regions = regionsOf(item);
    for(int i = 0; i < List_Count(regions) && rc == 0; i++) {
      int region = *(int *)List_ElementPtr(regions, i);
      if(branchIndex(&B, region) < 0) continue;
      const int quantities[3] = {item->NodeQuantityIndex, item->LoopQuantityIndex, item->TestQuantityIndex};
      for(int q = 0; q < 3 && rc == 0; q++) {
        QuantityEntry *e = regionEntry(F, QS, quantities[q], region);
        if(!e) rc = -1;
        else {
          int nonLocal = e->BasisFunction && Cal_IsNonLocalBasisFunction(e->BasisFunction->Function);
          Constraint_DeclareDof(e, e->CodeBasisFunction, NbrHar, nonLocal);
        }
      }
    }
  }
  freeBranches(&B);
  return rc;
}

static int isFixedOrLinked(const Dof *D)
{
  return D->Type == DOF_FIXED || D->Type == DOF_LINK || D->Type == DOF_LINK_CPLX;
}

// One circuit: its node rows on the node Dofs, then its loop rows on the loop Dofs, each row
// into the next equation Dof. First is the position of the circuit's first branch in B.
static void assembleCircuit(const Network *N, const Branches *B, int First, Dof **Equations, int *Next)
{
  Cal_AssembleFunction F = Cal_ActiveAssembleFunction(Cal_AssembleTerm_NeverDt);
  for(int k = 0; k < N->NbrNode; k++) {
    Dof *e = Equations[(*Next)++];
    for(int l = 0; l < N->NbrBranch; l++)
      if(N->MatNode[k][l]) {
        double c[NBR_MAX_HARMONIC] = {(double)N->MatNode[k][l], 0.};
        F(e, B->Node[First + l], c);
      }
  }
  for(int k = 0; k < N->NbrLoop; k++) {
    Dof *e = Equations[(*Next)++];
    for(int l = 0; l < N->NbrBranch; l++)
      if(N->MatLoop[k][l]) {
        double c[NBR_MAX_HARMONIC] = {(double)N->MatLoop[k][l], 0.};
        F(e, B->Loop[First + l], c);
      }
  }
}

// equationDofs: the equation Dofs of the items' branch regions in item order (a fixed or
// linked one replaced by the branch's loop Dof when it is its node Dof, else by its node Dof),
// and the node and loop Dofs of every branch. Returns their number, -1 after an error.
static int equationDofs(Formulation *F, GlobalEquationData *E, QuantityOnElement *QS, Branches *B,
                        Dof **Equations)
{
  int n = 0;
  for(int t = 0; t < List_Count(E->GlobalEquationTerm); t++) {
    GlobalEquationTerm *item = (GlobalEquationTerm *)List_ElementPtr(E->GlobalEquationTerm, t);
    GrowList *regions = regionsOf(item);
    for(int i = 0; i < List_Count(regions); i++) {
      int region = *(int *)List_ElementPtr(regions, i);
      int b = branchIndex(B, region);
      if(b < 0) continue;
      QuantityEntry *e = regionEntry(F, QS, item->TestQuantityIndex, region);
      Dof *equation = e ? e->Dof : nullptr;
      QuantityEntry *node = equation ? regionEntry(F, QS, item->NodeQuantityIndex, region) : nullptr;
      if(node) B->Node[b] = node->Dof;
      QuantityEntry *loop = node ? regionEntry(F, QS, item->LoopQuantityIndex, region) : nullptr;
      if(!loop) return -1;
      B->Loop[b] = loop->Dof;
      if(isFixedOrLinked(equation)) equation = equation == B->Node[b] ? B->Loop[b] : B->Node[b];
      // More items than branches: the count is reported below, without writing past the end.
      if(n < B->Count) Equations[n] = equation;
      n++;
    }
  }
  return n;
}

int Cal_GlobalEquation(Formulation *F, GlobalEquationData *E, QuantityOnElement *QS)
{
  Constraint *C = constraintOf(E);
  Branches B;
  int rc = collectBranches(C, &B);
  Dof **equations = (Dof **)Calloc(B.Count ? B.Count : 1, sizeof(Dof *));
  int n = rc == 0 ? equationDofs(F, E, QS, &B, equations) : -1;
  if(n < 0) rc = -1;
  else if(n != B.Count) {
    Msg_Error("Incompatible number of equations with Contraint '%s' (%d equations obtained while %d "
              "branches are defined)", C->Name, n, B.Count);
    rc = -1;
  }
  // Every branch has its node and loop Dofs now (each branch region was met once).
  for(int i = 0; i < B.Count && rc == 0; i++)
    if(!B.Node[i] || !B.Loop[i]) {
      Msg_Error("Incompatible number of equations with Contraint '%s'", C->Name);
      rc = -1;
    }
  int first = 0, next = 0;
  for(int k = 0; k < List_Count(C->NamedConstraintCases) && rc == 0; k++) {
    NamedConstraintCases *circuit = (NamedConstraintCases *)List_ElementPtr(C->NamedConstraintCases, k);
    if(!circuit->Active && !(circuit->Active = Generate_Network(circuit->ConstraintCase))) {
      rc = -1;
      break;
    }
    assembleCircuit(circuit->Active, &B, first, equations, &next);
    first += circuit->Active->NbrBranch;
  }
  Free(equations);
  freeBranches(&B);
  return rc;
}
