// assembly/DofData.cpp: the DofData life, the declaration of Dofs, their numbering into
// equation numbers, the sorted array with its link references, and the kind changes between
// resolutions.
// State:   the module's current DofData (Dof_SetCurrentDofData).
// Errors:  Msg_Error on missing or cyclic link references and on a missing solution; the
//          function returns at once, leaving what it had not yet changed.
#include "DofData.h"

#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>

// Carries the Dofs of one system from declaration to a solved or fixed state. The declaring
// functions fill the DofTree of currentDofData, mirrored in TreeIndex for lookups, and a key
// already declared mostly keeps its first kind. Dof_EnumerateUnknowns then gives the remaining
// unknowns their numbers, and Dof_TreeToSortedList replaces the tree by DofList and turns link
// entities into pointers. Declaring therefore has to end before that conversion. The later
// functions change kinds in place, in whichever container exists.
static DofData *currentDofData = nullptr;  // written by Dof_SetCurrentDofData only

// By comparison, not difference: the difference of two far-apart ints overflows.
int Dof_Compare(const void *a, const void *b)
{
  const Dof *p = (const Dof *)a, *q = (const Dof *)b;
  if(p->NumType != q->NumType) return p->NumType < q->NumType ? -1 : 1;
  if(p->Entity != q->Entity) return p->Entity < q->Entity ? -1 : 1;
  // Harmonic comes last, so the Dofs of one entity are neighbours in the sorted list, where
  // Dof_PairPartner expects them.
  return (p->Harmonic > q->Harmonic) - (p->Harmonic < q->Harmonic);
}

void Dof_InitDofData(DofData *D, int Num, int ResolutionIndex, int SystemIndex,
                     const char *SolverDataFileName)
{
  // Old contents are overwritten without being released, so D must own nothing on entry. The zeros
  // also mean an empty TreeIndex and no system objects for Dof_FreeDofData to destroy.
  memset((void *)D, 0, sizeof(*D));
  D->Num = Num;
  D->ResolutionIndex = ResolutionIndex;
  D->SystemIndex = SystemIndex;
  D->TimeFunctionIndex = List_Create(10, 5, sizeof(int));
  int zero = 0;
  // Index 0 stands for no time function; real indices are stored shifted up by one.
  List_Add(D->TimeFunctionIndex, &zero);
  D->NbrHar = 1;
  D->DofTree = Tree_Create(sizeof(Dof), Dof_Compare);
  if(SolverDataFileName) {
    D->SolverDataFileName = (char *)Malloc(strlen(SolverDataFileName) + 1);
    strcpy(D->SolverDataFileName, SolverDataFileName);
  }
  D->NonLocalEquations = List_Create(10, 10, sizeof(int));
}

static void freeSolutions(GrowList *solutions)
{
  if(!solutions) return;
  for(int i = 0; i < List_Count(solutions); i++) {
    Solution *s = (Solution *)List_ElementPtr(solutions, i);
    if(s->SolutionExist) {
      LinAlg_DestroyVector(&s->x);
      Free(s->TimeFunctionValues);
      s->TimeFunctionValues = nullptr;
      s->SolutionExist = 0;
    }
  }
  List_Delete(solutions);
}

void Dof_FreeDofData(DofData *D)
{
  Msg_Debug("Freeing DofData %d", D->Num);
  List_Delete(D->FunctionSpaceIndex);
  List_Delete(D->TimeFunctionIndex);
  List_Delete(D->Pulsation);
  if(D->DofTree) Tree_Delete(D->DofTree);
  Dof_IndexClear(&D->TreeIndex);
  List_Delete(D->DofList);
  Free(D->DummyDof);
  Free(D->SolverDataFileName);
  freeSolutions(D->Solutions);
  List_Delete(D->OnlyTheseMatrices);
  List_Delete(D->NonLocalEquations);
  // Flag_Init[0] is 1 when A, b and Solver exist, and 2 when Jac, res and dx exist as well.
  if(D->Flag_Init[0] == 1 || D->Flag_Init[0] == 2) {
    LinAlg_DestroyMatrix(&D->A);
    LinAlg_DestroyVector(&D->b);
    LinAlg_DestroySolver(&D->Solver);
  }
  if(D->Flag_Init[0] == 2) {
    LinAlg_DestroyMatrix(&D->Jac);
    LinAlg_DestroyVector(&D->res);
    LinAlg_DestroyVector(&D->dx);
  }
  LinAlg_Matrix *M[3] = {&D->M1, &D->M2, &D->M3}, *Ak[3] = {&D->A1, &D->A2, &D->A3};
  LinAlg_Vector *m[3] = {&D->m1, &D->m2, &D->m3}, *bk[3] = {&D->b1, &D->b2, &D->b3};
  for(int k = 1; k <= 3; k++) {
    if(D->Flag_Init[k] == 1) {
      LinAlg_DestroyMatrix(M[k - 1]);
      LinAlg_DestroyVector(m[k - 1]);
    }
    // Flag_Init[4] gates the whole second group. For k = 2, Flag_Init[2] covers M2 and m2, while
    // Flag_Init[6] covers A2 and b2.
    if(D->Flag_Init[4] && D->Flag_Init[4 + k] == 1) {
      LinAlg_DestroyMatrix(Ak[k - 1]);
      LinAlg_DestroyVector(bk[k - 1]);
    }
  }
  // Without this, later declarations would write through a pointer to a released DofData instead
  // of reporting that none is open.
  if(currentDofData == D) currentDofData = nullptr;
  memset((void *)D, 0, sizeof(*D));
}

void Dof_SetCurrentDofData(DofData *D) { currentDofData = D; }
DofData *Dof_GetCurrentDofData() { return currentDofData; }

// Sorted unique insertion into a list (made with capacity/growth when absent).
static void insertSorted(GrowList **list, int capacity, int growth, int size, const void *value,
                         List_Comparator compare)
{
  if(!*list) *list = List_Create(capacity, growth, size);
  // A value already present returns before the sort, so declaring many Dofs with one time function
  // sorts only once. Adding 3 and then 1 to {0} gives {0, 1, 3}.
  if(List_Search(*list, value, compare)) return;
  List_Add(*list, value);
  List_Sort(*list, compare);
}

void Dof_AddFunctionSpaceIndex(int Index)
{
  // Without a current DofData this does nothing and reports nothing, unlike the declaring
  // functions.
  if(currentDofData) insertSorted(&currentDofData->FunctionSpaceIndex, 10, 5, sizeof(int), &Index, Cmp_Int);
}

void Dof_AddTimeFunctionIndex(int Index)
{
  if(currentDofData) insertSorted(&currentDofData->TimeFunctionIndex, 10, 5, sizeof(int), &Index, Cmp_Int);
}

void Dof_AddAngularFrequency(DofData *D, double Pulsation)
{
  insertSorted(&D->Pulsation, 1, 2, sizeof(double), &Pulsation, Cmp_Double);
}

// --- declaring -------------------------------------------------------------------------------

static RecordTree *declaringTree()
{
  // The tree is also null after Dof_TreeToSortedList, so a late declaration ends here with an
  // error.
  if(!currentDofData || !currentDofData->DofTree) {
    Msg_Error("No DofData open for declaring Dofs");
    return nullptr;
  }
  return currentDofData->DofTree;
}

// Zeroing leaves DofRef null and both unions 0, so a kind that needs a number, a time function or
// an EntityRef has to set it afterwards.
static Dof newDof(int NumType, int Entity, int h, int Type)
{
  Dof d;
  memset((void *)&d, 0, sizeof(d));
  d.NumType = NumType;
  d.Entity = Entity;
  d.Harmonic = h;
  d.Type = Type;
  return d;
}

// The tree of the current DofData, through its index (a descent per lookup was the cost of
// the whole pre-processing); another tree by descent.
static Dof *findInTree(RecordTree *tree, int NumType, int Entity, int h)
{
  if(tree == currentDofData->DofTree) return Dof_IndexFind(&currentDofData->TreeIndex, NumType, Entity, h);
  Dof key = newDof(NumType, Entity, h, 0);
  return (Dof *)Tree_FindPtr(tree, &key);
}

// The index takes the address of the record stored in the tree, not of d, which is a local of the
// caller. Callers look the key up first, because a key may be indexed only once.
static void addToTree(RecordTree *tree, const Dof *d)
{
  Dof *stored = (Dof *)Tree_Add(tree, d);
  if(tree == currentDofData->DofTree) Dof_IndexInsert(&currentDofData->TreeIndex, stored);
}

void Dof_DeclareUnknown(int NumType, int Entity, int NbrHar, int NonLocal)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    // Any earlier declaration of the key wins, so constraints declared first are not undone by a
    // later unknown.
    if(findInTree(tree, NumType, Entity, h)) continue;
    Dof d = newDof(NumType, Entity, h, DOF_UNKNOWN);
    // enumerateOne numbers only records holding exactly -1; the 0 left by newDof would never get
    // an equation.
    d.NumDof = -1;
    d.NonLocal = NonLocal ? 1 : 0;
    addToTree(tree, &d);
  }
}

void Dof_DeclareAssigned(int NumType, int Entity, int NbrHar, const LinAlg_Scalar *Values,
                         int TimeFunctionIndex)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  // h is the harmonic and k the position in Values. With NbrHar 4, a step of 2 gives h = 0, 2 and
  // k = 0, 1; a step of 1 gives 0 to 3 for both.
  for(int h = 0, k = 0; h < NbrHar; h += DOF_HARMONIC_STEP, k++) {
    Dof *p = findInTree(tree, NumType, Entity, h);
    // Only a plain unknown is overridden; a Dof already fixed, waiting, initial or linked stays as
    // it is.
    if(p && p->Type != DOF_UNKNOWN) continue;
    if(p && Msg.verbosity == 10) Msg_Info("Overriding unknown Dof with fixed Dof");
    Dof d = newDof(NumType, Entity, h, DOF_FIXED);
    d.Value = Values[k];
    // The shift turns -1 (none) into 0 and index 3 into 4.
    d.TimeFunctionIndex = TimeFunctionIndex + 1;
    // Overwriting in place keeps the tree order and the index valid, since key and address do not
    // change.
    if(p) *p = d;
    else addToTree(tree, &d);
    Dof_AddTimeFunctionIndex(TimeFunctionIndex + 1);
  }
}

// Unlike Dof_DeclareAssigned, this does not override an unknown. The value stays 0 until
// Dof_TransferSolution fixes the Dof, or Dof_MakeWaitingDofsUnknown gives it an equation instead.
void Dof_DeclareAssignedDeferred(int NumType, int Entity, int NbrHar, int TimeFunctionIndex)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    if(findInTree(tree, NumType, Entity, h)) continue;
    Dof d = newDof(NumType, Entity, h, DOF_FIXED_BY_RESOLUTION);
    d.TimeFunctionIndex = TimeFunctionIndex + 1;
    addToTree(tree, &d);
    Dof_AddTimeFunctionIndex(TimeFunctionIndex + 1);
  }
}

void Dof_DeclareInitial(int NumType, int Entity, int NbrHar, const LinAlg_Scalar *Values)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  for(int h = 0, k = 0; h < NbrHar; h += DOF_HARMONIC_STEP, k++) {
    if(findInTree(tree, NumType, Entity, h)) continue;
    Dof d = newDof(NumType, Entity, h, DOF_UNKNOWN_WITH_INITIAL);
    if(Values) d.Value = Values[k];
    d.NonLocal = 0;
    // Numbered at once, as enumerateOne passes over this kind. Starting from NbrDof 0, two initial
    // Dofs take 1 and 2 and the first unknown enumerated later gets 3.
    d.NumDof = ++currentDofData->NbrDof;
    addToTree(tree, &d);
  }
}

void Dof_DeclareInitialDeferred(int NumType, int Entity, int NbrHar)
{
  Dof_DeclareInitial(NumType, Entity, NbrHar, nullptr);
}

static void declareLink(int NumType, int Entity, int NbrHar, int Type, double Coef, double Coef2,
                        int EntityRef)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    if(findInTree(tree, NumType, Entity, h)) continue;
    Dof d = newDof(NumType, Entity, h, Type);
    d.Coef = Coef;
    d.Coef2 = Coef2;
    // EntityRef shares storage with NumDof, so a link has no equation number of its own. The
    // reference Dof need not be declared yet; it is looked up only when links are resolved.
    d.EntityRef = EntityRef;
    addToTree(tree, &d);
  }
}

void Dof_DeclareLinked(int NumType, int Entity, int NbrHar, double Coef, int EntityRef)
{
  declareLink(NumType, Entity, NbrHar, DOF_LINK, Coef, 0., EntityRef);
}

void Dof_DeclareLinkedCplx(int NumType, int Entity, int NbrHar, double Coef, double Coef2,
                           int EntityRef)
{
  declareLink(NumType, Entity, NbrHar, DOF_LINK_CPLX, Coef, Coef2, EntityRef);
}

// If the main Dof is unknown, the associated one becomes an ordinary unknown with its own
// equation. If the main Dof is fixed or waiting, it keeps that role but shares a new equation
// number with the associated unknown. Without a main Dof nothing is declared.
void Dof_DeclareAssociated(int NumType, int Entity, int NumTypeAssoc, int EntityAssoc, int NbrHar)
{
  RecordTree *tree = declaringTree();
  if(!tree) return;
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    Dof *p = findInTree(tree, NumType, Entity, h);
    if(!p) continue;
    if(p->Type == DOF_UNKNOWN || p->Type == DOF_UNKNOWN_WITH_INITIAL) {
      // This declares all harmonics at once; later passes of the loop find them present and add
      // nothing.
      Dof_DeclareUnknown(NumTypeAssoc, EntityAssoc, NbrHar, 0);
      continue;
    }
    if(p->Type != DOF_FIXED && p->Type != DOF_FIXED_BY_RESOLUTION) continue;
    // The changed kind makes a second association of the same Dof stop at the test above, so no
    // further number is spent.
    p->Type = (p->Type == DOF_FIXED) ? DOF_FIXED_ASSOCIATE : DOF_FIXED_BY_RESOLUTION_ASSOCIATE;
    p->NumDof = ++currentDofData->NbrDof;
    if(!findInTree(tree, NumTypeAssoc, EntityAssoc, h)) {
      Dof d = newDof(NumTypeAssoc, EntityAssoc, h, DOF_UNKNOWN);
      // With NbrDof at 7, both Dofs get 8: assembly puts the fixed Dof's equation in the
      // associated unknown's row, while its value goes to the right-hand side.
      d.NumDof = p->NumDof;
      d.NonLocal = 1;
      addToTree(tree, &d);
    }
  }
}

// The Dof of a key in the current DofData, tree or array.
static Dof *findCurrent(int NumType, int Entity, int h)
{
  if(!currentDofData) return nullptr;
  if(currentDofData->DofTree) return findInTree(currentDofData->DofTree, NumType, Entity, h);
  return Dof_LookupDof(currentDofData, NumType, Entity, h);
}

void Dof_UpdateFixedValue(Dof *D, int NbrHar, const LinAlg_Scalar *Values)
{
  // Each harmonic has its own Dof: the value of harmonic k goes to the Dof of harmonic k.
  for(int h = 0, k = 0; h < NbrHar; h += DOF_HARMONIC_STEP, k++) {
    // Only Value changes; the kind and the time function of the Dof stay.
    Dof *p = (h == D->Harmonic) ? D : findCurrent(D->NumType, D->Entity, h);
    if(p) p->Value = Values[k];
  }
}

void Dof_UpdateLinkCoef(Dof *D, int NbrHar, const double *Coefs, int EntityRef)
{
  for(int h = 0; h < NbrHar; h += DOF_HARMONIC_STEP) {
    Dof *p = (h == D->Harmonic) ? D : findCurrent(D->NumType, D->Entity, h);
    if(!p || (p->Type != DOF_LINK && p->Type != DOF_LINK_CPLX)) continue;
    // Every harmonic takes the same coefficients, unlike the per-harmonic values of
    // Dof_UpdateFixedValue.
    p->Coef = Coefs[0];
    if(p->Type == DOF_LINK_CPLX) p->Coef2 = Coefs[1];
    p->EntityRef = EntityRef;
    // Until Dof_ResolveLinkReferences runs again, assembly reaches null on this link and adds
    // nothing for the pair.
    p->DofRef = nullptr;
  }
}

// --- numbering and lookup ------------------------------------------------------------------

static void enumerateOne(void *record, void *data)
{
  Dof *d = (Dof *)record;
  DofData *D = (DofData *)data;
  if(d->Type != DOF_UNKNOWN) return;
  // Associated unknowns arrive with the number they share and must keep it.
  if(d->NumDof == -1) d->NumDof = ++D->NbrDof;
  if(d->NonLocal) List_Add(D->NonLocalEquations, &d->NumDof);
}

void Dof_EnumerateUnknowns()
{
  DofData *D = currentDofData;
  if(!D) return;
  if(!D->NonLocalEquations) D->NonLocalEquations = List_Create(10, 10, sizeof(int));
  if(D->DofTree) Tree_ForEach(D->DofTree, enumerateOne, D);
  else if(D->DofList)
    for(int i = 0; i < List_Count(D->DofList); i++) enumerateOne(List_ElementPtr(D->DofList, i), D);
}

int Dof_TreeToSortedList(DofData *D)
{
  // On a second call the tree is gone and only the links are resolved again, which is what a
  // change by Dof_UpdateLinkCoef needs.
  if(D->DofTree) {
    List_Delete(D->DofList);
    D->DofList = Tree_ToGrowList(D->DofTree);
    Tree_Delete(D->DofTree);
    D->DofTree = nullptr;
    // The slots point at records of the deleted tree.
    Dof_IndexClear(&D->TreeIndex);
    D->NbrAnyDof = List_Count(D->DofList);
  }
  return Dof_ResolveLinkReferences(D);
}

Dof *Dof_LookupDof(DofData *D, int NumType, int Entity, int Harmonic)
{
  // Gives null as long as the Dofs are still in the tree.
  if(!D || !D->DofList) return nullptr;
  Dof key = newDof(NumType, Entity, Harmonic, 0);
  return (Dof *)List_FindSortedPtr(D->DofList, &key, Dof_Compare);
}

int Dof_ResolveLinkReferences(DofData *D)
{
  if(!D->DofList) return 0;
  // Sorted before any record pointer is taken: a lookup would otherwise sort under them
  // (a list read from a file is in the file's order).
  List_Sort(D->DofList, Dof_Compare);
  int n = List_Count(D->DofList);
  for(int i = 0; i < n; i++) {
    Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
    if(d->Type != DOF_LINK && d->Type != DOF_LINK_CPLX) continue;
    d->DofRef = Dof_LookupDof(D, d->NumType, d->EntityRef, d->Harmonic);
    // The fallback tries the next lower NumType: a link (5, 9, 0) to entity 12 looks for (5, 12,
    // 0), then (4, 12, 0).
    if(!d->DofRef) d->DofRef = Dof_LookupDof(D, d->NumType - 1, d->EntityRef, d->Harmonic);
    if(!d->DofRef) {
      Msg_Error("Wrong Link Constraint: reference Dof (%d %d %d) does not exist", d->NumType,
                d->EntityRef, d->Harmonic);
      return -1;
    }
  }
  // A chain longer than the number of Dofs comes back on itself: following it would never end.
  for(int i = 0; i < n; i++) {
    Dof *d = (Dof *)List_ElementPtr(D->DofList, i);
    int steps = 0;
    // Runs as a second pass because every DofRef must be set first. With n = 3 and two links
    // pointing at each other, the fourth step exceeds n and is reported.
    for(Dof *p = d; p && (p->Type == DOF_LINK || p->Type == DOF_LINK_CPLX); p = p->DofRef)
      if(++steps > n) {
        Msg_Error("Wrong Link Constraint: cyclic reference (%d %d %d)", d->NumType, d->Entity,
                  d->Harmonic);
        return -1;
      }
  }
  return 0;
}

// Every Dof of the DofData, tree or array, in key order.
static void forEachDof(DofData *D, Tree_WalkFunction f, void *data)
{
  if(D->DofTree) Tree_ForEach(D->DofTree, f, data);
  else if(D->DofList)
    for(int i = 0; i < List_Count(D->DofList); i++) f(List_ElementPtr(D->DofList, i), data);
}

static void makeUnknown(void *record, void *data)
{
  Dof *d = (Dof *)record;
  DofData *D = (DofData *)data;
  if(d->Type == DOF_FIXED_BY_RESOLUTION || d->Type == DOF_FIXED_BY_RESOLUTION_ASSOCIATE) {
    d->Type = DOF_UNKNOWN;
    // A waiting Dof gets a fresh number, even one that shared its number with an associated
    // unknown. An initial Dof already has its own from declaration, so only its kind changes.
    d->NumDof = ++D->NbrDof;
    // NonLocal shares storage with TimeFunctionIndex; a leftover index would read as a non-local
    // flag.
    d->NonLocal = 0;
  }
  else if(d->Type == DOF_UNKNOWN_WITH_INITIAL) d->Type = DOF_UNKNOWN;
}

void Dof_MakeWaitingDofsUnknown(DofData *D) { forEachDof(D, makeUnknown, D); }

static void fixAtSolution(void *record, void *data)
{
  Dof *d = (Dof *)record;
  DofData *D = (DofData *)data;
  if(d->Type != DOF_UNKNOWN) return;
  // Equation numbers start at 1, vector entries at 0.
  LinAlg_GetScalarInVector(&d->Value, &D->CurrentSolution->x, d->NumDof - 1);
  d->Type = DOF_FIXED;
  // Clears the NonLocal flag held in the same storage, which would otherwise select a time
  // function for the fixed value.
  d->TimeFunctionIndex = 0;
}

void Dof_FixUnknownsAtSolution(DofData *D)
{
  // Checked before the walk, since fixAtSolution dereferences CurrentSolution for each unknown.
  if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
    Msg_Error("Empty solution in DofData %d", D->Num);
    return;
  }
  forEachDof(D, fixAtSolution, D);
  // The next equation number handed out is 1 again.
  D->NbrDof = 0;
}

void Dof_TransferSolution(DofData *Source, DofData *Target)
{
  if(!Source->Solutions || List_Count(Source->Solutions) < 1 || !Source->DofList) {
    Msg_Error("Empty solution in DofData %d", Source->Num);
    return;
  }
  Source->CurrentSolution = (Solution *)List_ElementPtr(Source->Solutions, 0);
  // Target must still have its tree, so the transfer belongs before its Dof_TreeToSortedList;
  // afterwards it does nothing, without a message.
  if(!Target->DofTree) return;
  for(int i = 0; i < List_Count(Source->DofList); i++) {
    Dof *s = (Dof *)List_ElementPtr(Source->DofList, i);
    // The source record serves as the key, as Dof_Compare reads only NumType, Entity and Harmonic.
    Dof *t = (Dof *)Tree_FindPtr(Target->DofTree, s);
    if(!t) continue;
    if(t->Type != DOF_UNKNOWN_WITH_INITIAL && t->Type != DOF_FIXED_BY_RESOLUTION &&
       t->Type != DOF_FIXED_BY_RESOLUTION_ASSOCIATE)
      continue;
    LinAlg_Scalar v = Dof_GetDofValue(Source, s);
    t->Value = v;
    // TimeFunctionIndex is kept, so assembly still multiplies the transferred value by its factor.
    // An initial Dof takes the value but keeps its kind, and needs Dof_MakeWaitingDofsUnknown
    // before assembly accepts it.
    if(t->Type == DOF_FIXED_BY_RESOLUTION) t->Type = DOF_FIXED;
    else if(t->Type == DOF_FIXED_BY_RESOLUTION_ASSOCIATE) t->Type = DOF_FIXED_ASSOCIATE;
  }
}
