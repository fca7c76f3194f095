// assembly/ConstraintEntity.cpp: the constraint of one entity (or global quantity) of a
// function space: the scan of the space's constraints, the switch-off of higher orders by the
// mesh's adaptation orders, and the Dof declaration and update that follow from it.
// State:   reads Problem_S, the current mesh and Current; sets Current x, y, z and NumEntity
//          to the node of a node entity, and u, v, w to that node in the current element;
//          appends to Treatment_PreResolutions; caches the constraint row of a case in
//          SpaceConstraint.Active.
// Errors:  "Unknown type of Constraint", "Unknown type of Quantity in Constraint of type
//          Fixed", the link and evaluator messages; the entry is then left unconstrained.
#include "Constraint.h"

#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "assembly/QuantityOnElement.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cstdlib>

static void clearEntry(QuantityEntry *Entry)
{
  Entry->Constraint = 0;
  Entry->ConstraintIndex = -1;
  Entry->TimeFunctionIndex = -1;
  Entry->CodeEntity_Link = 0;
  Entry->Coef = Entry->Coef2 = 0.;
  for(int k = 0; k < 2 * NBR_MAX_HARMONIC; k++) Entry->Value[k] = 0.;
}

// The row of the Constraint list that holds Case (cases live in their row's case list);
// kept in SC->Active after the first search.
static int constraintRowOf(SpaceConstraint *SC)
{
  if(SC->Active >= 0) return SC->Active;
  for(int i = 0; Problem_S.Constraint && i < List_Count(Problem_S.Constraint); i++) {
    Constraint *c = (Constraint *)List_ElementPtr(Problem_S.Constraint, i);
    GrowList *l = c->ConstraintCase;
    if(l && List_Count(l) && (char *)SC->ConstraintCase >= l->storage &&
       (char *)SC->ConstraintCase < l->storage + (size_t)l->count * l->elementSize)
      return SC->Active = i;
  }
  return -1;
}

// Puts the reference point of the current element on Node too, when Node is one of its
// nodes: the functions of the current element (X[], Normal[], ...) then read the same point
// as x, y, z instead of the one the element last left there.
static void setReferencePointOnNode(int Node)
{
  const GeoElement *g = Current.Element ? Current.Element->GeoElement : nullptr;
  if(!g) return;
  const ElementTypeRow *row = Geo_ElementTypeRow(g->Type);
  if(!row || row->NbrEdges < 0) return;  // a type without reference nodes
  for(int k = 0; k < g->NbrNodes; k++)
    if(std::abs(g->NumNodes[k]) == Node) {
      int n;
      const double(*uvw)[3] = Geo_GetNodes_uvw(g->Type, &n);
      if(uvw && k < n) Current.u = uvw[k][0], Current.v = uvw[k][1], Current.w = uvw[k][2];
      return;
    }
}

// Puts the current point on the node of a node entity: the entity itself for NodesOf and
// GroupsOfEdgesOnNodesOf (one group per node); for GroupsOfNodesOf (the entity is a group)
// the element's node at the first position of the group's slot NumEntityInElement.
static int setPointOnNode(int FunctionType, const QuantityEntry *Entry, Element *Element)
{
  int Node;
  if(FunctionType == GEO_GF_NODESOF || FunctionType == GEO_GF_GROUPSOFEDGESONNODESOF)
    Node = std::abs(Entry->CodeEntity);
  else if(FunctionType == GEO_GF_GROUPSOFNODESOF) {
    GeoElement *g = Element ? Element->GeoElement : nullptr;
    int k = Entry->NumEntityInElement;
    if(!g || k < 0 || k >= Element->NbrGroupsOfEntities) return 0;  // no node: the point stays
    const ElementGroupOfEntities *S = &Element->GroupsOfEntities[k];
    int Local = S->NbrEntities > 0 ? std::abs(S->NumEntities[0]) - 1 : -1;
    if(Local < 0 || Local >= g->NbrNodes) return 0;
    Node = std::abs(g->NumNodes[Local]);
  }
  else
    return 0;
  double x, y, z;
  if(Geo_CoordinatesOfNodeList(1, &Node, &x, &y, &z)) return -1;
  Current.NumEntity = Node;
  Current.x = x, Current.y = y, Current.z = z;
  setReferencePointOnNode(Node);
  return 0;
}

// One case on the entity: 1 it applies (Entry filled), 0 it does not, -1 after an error.
static int applyCase(SpaceConstraint *SC, Group *G, int Entity, Element *Element,
                     QuantityEntry *Entry)
{
  ConstraintCase *Case = SC->ConstraintCase;
  int tf = -1;
  switch(Case->Type) {
  case CONSTRAINT_ASSIGN:
  case CONSTRAINT_INIT: {
    if(setPointOnNode(G->FunctionType, Entry, Element)) return -1;
    double v[2];
    Constraint_AssignValue(Case, v, &tf);
    for(int k = 0; k < NBR_MAX_HARMONIC; k++) {
      Entry->Value[2 * k] = v[0];
      Entry->Value[2 * k + 1] = v[1];
    }
    break;
  }
  case CONSTRAINT_ASSIGNFROMRESOLUTION:
  case CONSTRAINT_INITFROMRESOLUTION:
    if(Constraint_AssignFromResolution(Case, Treatment_PreResolutions, &tf) < 0) return -1;
    break;
  case CONSTRAINT_LINK:
  case CONSTRAINT_LINKCPLX: {
    int Ref = 0;
    double Coef[2];
    int r = Constraint_GetCaseLinkCoef(SC, Entity, &Ref, Coef);
    // No couple (filtered or excluded), or the entity linked to itself: not this case's.
    if(r <= 0) return r;
    if(Ref == Entity) return 0;
    Entry->CodeEntity_Link = Ref;
    Entry->Coef = Coef[0];
    Entry->Coef2 = Case->Type == CONSTRAINT_LINKCPLX ? Coef[1] : 0.;
    break;
  }
  default: return 0;
  }
  Entry->Constraint = Case->Type;
  Entry->TimeFunctionIndex = tf;
  Entry->ConstraintIndex = constraintRowOf(SC);
  return 1;
}

// The scan: the first constraint of FS on the quantity (QuantityType, Index) whose group
// holds Entity and that applies to it. Returns 1, 0 (none) or -1 (error).
static int scan(FunctionSpace *FS, int QuantityType, int Index, int Entity, Element *Element,
                QuantityEntry *Entry)
{
  int n = FS && FS->Constraint ? List_Count(FS->Constraint) : 0;
  for(int i = 0; i < n; i++) {
    SpaceConstraint *SC = (SpaceConstraint *)List_ElementPtr(FS->Constraint, i);
    if(SC->QuantityType != SPACECONSTRAINT_BASISFUNCTION &&
       SC->QuantityType != SPACECONSTRAINT_GLOBALQUANTITY) {
      Msg_Error("Unknown type of Quantity in Constraint of type Fixed");
      return -1;
    }
    if(SC->QuantityType != QuantityType || SC->ReferenceIndex != Index || !SC->ConstraintCase)
      continue;
    switch(SC->ConstraintCase->Type) {
    case CONSTRAINT_ASSIGN: case CONSTRAINT_INIT: case CONSTRAINT_ASSIGNFROMRESOLUTION:
    case CONSTRAINT_INITFROMRESOLUTION: case CONSTRAINT_LINK: case CONSTRAINT_LINKCPLX: break;
    default: Msg_Error("Unknown type of Constraint"); return -1;
    }
    int g = SC->EntityIndex;
    Group *G = g >= 0 && Problem_S.Group && g < List_Count(Problem_S.Group)
                   ? (Group *)List_ElementPtr(Problem_S.Group, g) : nullptr;
    if(!G) continue;
    int m = Get_IsEntityMemberOfGroup(G, Entity, 1);
    if(m < 0) return -1;
    if(!m) continue;
    int r = applyCase(SC, G, Entity, Element, Entry);
    if(r) {
      if(r < 0) clearEntry(Entry);
      return r;
    }
  }
  return 0;
}

void Constraint_ForEntity(FunctionSpace *FunctionSpace, int BasisFunctionIndex, Element *Element,
                          QuantityEntry *Entry)
{
  clearEntry(Entry);
  if(scan(FunctionSpace, SPACECONSTRAINT_BASISFUNCTION, BasisFunctionIndex,
          std::abs(Entry->CodeEntity), Element, Entry) < 0)
    return;
  // Higher orders switched off element by element: fixed to 0, no time function.
  GeoData *Geo = Geo_GetCurrentGeoData();
  if(Geo && Geo->P && Element && Element->GeoElement && Entry->BasisFunction) {
    double p = Geo->P[Geo_GetGeoElementIndex(Element->GeoElement) + 1];
    if(p >= 0. && p < Entry->BasisFunction->Order) {
      clearEntry(Entry);
      Entry->Constraint = CONSTRAINT_ASSIGN;
    }
  }
}

void Constraint_ForGlobalQuantity(FunctionSpace *FunctionSpace, int GlobalQuantityIndex, int Region,
                                  QuantityEntry *Entry)
{
  clearEntry(Entry);
  scan(FunctionSpace, SPACECONSTRAINT_GLOBALQUANTITY, GlobalQuantityIndex, Region, nullptr, Entry);
}

// Values of one Dof per harmonic step: NbrHar harmonics at most (the system's limit is 2).
enum { MAX_CONSTRAINED_HARMONICS = 2 * NBR_MAX_HARMONIC };

void Constraint_DeclareDof(QuantityEntry *Entry, int NumType, int NbrHar, int NonLocal)
{
  if(NbrHar > MAX_CONSTRAINED_HARMONICS) {
    Msg_Error("Too many harmonics (%d) for a constrained Dof", NbrHar);
    return;
  }
  int Entity = std::abs(Entry->CodeEntity);
  LinAlg_Scalar Values[MAX_CONSTRAINED_HARMONICS];
  switch(Entry->Constraint) {
  case 0: Dof_DeclareUnknown(NumType, Entity, NbrHar, NonLocal); break;
  case CONSTRAINT_ASSIGN:
    Constraint_DofValues(Entry->Value, NbrHar, Values);
    Dof_DeclareAssigned(NumType, Entity, NbrHar, Values, Entry->TimeFunctionIndex);
    break;
  case CONSTRAINT_INIT:
    Constraint_DofValues(Entry->Value, NbrHar, Values);
    Dof_DeclareInitial(NumType, Entity, NbrHar, Values);
    break;
  case CONSTRAINT_ASSIGNFROMRESOLUTION:
    Dof_DeclareAssignedDeferred(NumType, Entity, NbrHar, Entry->TimeFunctionIndex);
    break;
  case CONSTRAINT_INITFROMRESOLUTION: Dof_DeclareInitialDeferred(NumType, Entity, NbrHar); break;
  case CONSTRAINT_LINK:
    Dof_DeclareLinked(NumType, Entity, NbrHar, Entry->Coef, Entry->CodeEntity_Link);
    break;
  case CONSTRAINT_LINKCPLX:
    Dof_DeclareLinkedCplx(NumType, Entity, NbrHar, Entry->Coef, Entry->Coef2,
                          Entry->CodeEntity_Link);
    break;
  default: break;  // Network: the circuit declares its own Dofs
  }
}

void Constraint_UpdateDof(QuantityEntry *Entry, int NbrHar)
{
  if(!Entry->Dof) return;
  if(Entry->Constraint == CONSTRAINT_ASSIGN) {
    if(NbrHar > MAX_CONSTRAINED_HARMONICS) {
      Msg_Error("Too many harmonics (%d) for a constrained Dof", NbrHar);
      return;
    }
    LinAlg_Scalar Values[MAX_CONSTRAINED_HARMONICS];
    Constraint_DofValues(Entry->Value, NbrHar, Values);
    Dof_UpdateFixedValue(Entry->Dof, NbrHar, Values);
  }
  else if(Entry->Constraint == CONSTRAINT_LINK || Entry->Constraint == CONSTRAINT_LINKCPLX) {
    double Coefs[2] = {Entry->Coef, Entry->Coef2};
    Dof_UpdateLinkCoef(Entry->Dof, NbrHar, Coefs, Entry->CodeEntity_Link);
  }
}
