// tests/assembly/DofData_test.cpp
// 1.* declaration and numbering: overrides, numbers handed out at declaration first, many
//     keys declared twice found once, the harmonic layout of each build; 2.* links: the NumType-1 fallback, missing and cyclic
//     references; 3.* assembly: a Link -> LinkCplx chain conjugated on the equation side
//     against complex arithmetic, fixed Dofs into the right-hand side, GenerateRHS, the
//     errors (waiting, initial, LinkCplx in a real system, no equation number); 4.* values:
//     time-function factors, empty solutions, complex values through links and pairs.
#include "Legacy/LinAlgTest.h"
#include "TestMain.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"

#include <complex>

typedef std::complex<double> Cplx;

// Passing the number as a pair lets the same call serve both builds. A real build works with the
// real part, which is why tests give the imaginary part again as a second scalar.
static LinAlg_Scalar S(double re, double im = 0.)
{
  double d[2] = {re, im};
  LinAlg_Scalar s;
  LinAlg_SetScalar(&s, d);
  return s;
}

// A DofData made current for declaring, freed at the end of the scope.
struct TestDofData {
  DofData D;
  // Makes D the target of the Dof_Declare calls and of code that reads Current. Both globals keep
  // the address of D, so the object must stay where it was built.
  TestDofData(int Num = 0)
  {
    Dof_InitDofData(&D, Num, 0, 0, nullptr);
    Dof_SetCurrentDofData(&D);
    Current.DofData = &D;
  }
  ~TestDofData()
  {
    Current.DofData = nullptr;
    Dof_FreeDofData(&D);
  }
  // Searches the sorted list, so Dof_TreeToSortedList has to run first; a key that was not
  // declared gives null.
  Dof *Get(int NumType, int Entity, int Harmonic = 0)
  {
    return Dof_LookupDof(&D, NumType, Entity, Harmonic);
  }
  // A current solution holding the given values (one per equation number).
  void SetSolution(const std::vector<Cplx> &x)
  {
    if(!D.Solutions) D.Solutions = List_Create(20, 20, sizeof(Solution));
    Solution s = {};
    // The zeroed Solution has no time-function values; a test that needs factors sets them
    // afterwards.
    s.SolutionExist = 1;
    LinAlg_CreateVector(&s.x, nullptr, (int)x.size());
    for(size_t i = 0; i < x.size(); i++) {
      LinAlg_Scalar v = S(x[i].real(), x[i].imag());
      // Position i belongs to equation number i + 1, since numbers start at 1 and vector indices
      // at 0.
      LinAlg_SetScalarInVector(&v, &s.x, (int)i);
    }
    LinAlg_AssembleVector(&s.x);
    List_Add(D.Solutions, &s);
    // Points at the element inside the list, not at the local s, which ends with this call. It is
    // taken after the add because a growing list may move its elements.
    D.CurrentSolution = (Solution *)List_ElementPtr(D.Solutions, List_Count(D.Solutions) - 1);
  }
};

TEST(DofDeclare, OverridesAndNumberingOrder)
{
  // Numbers are given in two rounds. The initial value takes 1 and the associate 2 at declaration;
  // the enumeration then numbers the remaining unknowns in key order, (1, 3) as 3 and (1, 5) as 4.
  TestDofData t;
  Dof_DeclareUnknown(1, 5, 1, 0);
  Dof_DeclareUnknown(1, 5, 1, 0);                  // same key: one Dof
  Dof_DeclareUnknown(1, 6, 1, 0);
  LinAlg_Scalar v = S(2.);
  Dof_DeclareAssigned(1, 6, 1, &v, 0);             // Unknown -> Fixed
  Dof_DeclareAssigned(1, 7, 1, &v, 4);
  Dof_DeclareUnknown(1, 7, 1, 0);                  // Fixed stays Fixed
  Dof_DeclareInitial(2, 9, 1, &v);                 // numbered at once: 1
  Dof_DeclareUnknown(1, 3, 1, 1);                  // non-local
  Dof_DeclareAssociated(1, 7, 3, 7, 1);            // Fixed -> FixedAssociate, number 2
  Dof_EnumerateUnknowns();
  ASSERT_EQ(Dof_TreeToSortedList(&t.D), 0);
  // Nine declarations leave six distinct keys. Four carry equation numbers: (1, 3), (1, 5), (2,
  // 9), and the pair (1, 7) and (3, 7), which shares number 2.
  EXPECT_EQ(t.D.NbrAnyDof, 6);
  EXPECT_EQ(t.D.NbrDof, 4);
  struct { int NumType, Entity, Type, NumDof; } expected[] = {
    {1, 3, DOF_UNKNOWN, 3}, {1, 5, DOF_UNKNOWN, 4}, {1, 6, DOF_FIXED, 0},
    {1, 7, DOF_FIXED_ASSOCIATE, 2}, {2, 9, DOF_UNKNOWN_WITH_INITIAL, 1}, {3, 7, DOF_UNKNOWN, 2},
  };
  for(auto &e : expected) {
    SCOPED_TRACE(e.Entity);
    Dof *d = t.Get(e.NumType, e.Entity);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Type, e.Type);
    // A fixed Dof has no equation, so its number is not compared.
    if(e.Type != DOF_FIXED) {
      EXPECT_EQ(d->NumDof, e.NumDof);
    }
  }
  // The stored index is the declared one plus 1, so 4 becomes 5 and -1 becomes 0, "no time
  // function". Turning the fixed Dof into an associate must keep it.
  EXPECT_EQ(t.Get(1, 7)->TimeFunctionIndex, 5);
  // the non-local unknowns' rows: the new one, then the associate
  ASSERT_EQ(List_Count(t.D.NonLocalEquations), 2);
  EXPECT_EQ(*(int *)List_ElementPtr(t.D.NonLocalEquations, 0), 3);
  EXPECT_EQ(*(int *)List_ElementPtr(t.D.NonLocalEquations, 1), 2);
  // time-function indices: 0, then 1 and 5, sorted and unique
  std::vector<int> tf;
  for(int i = 0; i < List_Count(t.D.TimeFunctionIndex); i++) tf.push_back(*(int *)List_ElementPtr(t.D.TimeFunctionIndex, i));
  EXPECT_EQ(tf, (std::vector<int>{0, 1, 5}));
}

TEST(DofDeclare, ManyKeysFoundAgainWhileTheIndexGrows)
{
  // Keys of three basis functions, entities in a scattered order, each declared twice and some
  // fixed over an unknown: the tree must hold each key once, with the kind it was given last.
  TestDofData t;
  // Declaring 2 * step harmonics makes two Dofs per type and entity in either build, so the counts
  // below hold for both.
  const int NbrEntities = 5000, step = DOF_HARMONIC_STEP;
  const int types[3] = {1, 2, 1000000};
  for(int pass = 0; pass < 2; pass++)
    for(int k = 0; k < NbrEntities; k++) {
      // 7919 and 5000 have no common factor, so k runs through each residue once: a permutation of
      // -2500 to 2499. For example k = 1 gives 2919 - 2500 = 419.
      int entity = (int)((k * 7919L) % NbrEntities) - NbrEntities / 2;  // negative ones too
      for(int type : types) Dof_DeclareUnknown(type, entity, 2 * step, 0);
    }
  LinAlg_Scalar v[2] = {S(5.), S(6.)};
  for(int entity = 0; entity < 100; entity++) Dof_DeclareAssigned(2, entity, 2 * step, v, -1);
  // 3 types times 5000 entities times 2 Dofs is 30000. Neither the second pass nor the fixing may
  // add to it.
  EXPECT_EQ(Tree_Count(t.D.DofTree), 3 * NbrEntities * 2);
  Dof_EnumerateUnknowns();
  ASSERT_EQ(Dof_TreeToSortedList(&t.D), 0);
  EXPECT_EQ(t.D.TreeIndex.Slots, nullptr);  // gone with the tree
  // The 100 fixed entities of type 2 give up two equations each, leaving 29800.
  EXPECT_EQ(t.D.NbrDof, 3 * NbrEntities * 2 - 100 * 2);
  for(int type : types)
    for(int entity = -NbrEntities / 2; entity < NbrEntities - NbrEntities / 2; entity += 97)
      for(int h = 0; h < 2 * step; h += step) {
        SCOPED_TRACE(testing::Message() << type << " " << entity << " " << h);
        Dof *d = t.Get(type, entity, h);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Type, type == 2 && entity >= 0 && entity < 100 ? DOF_FIXED : DOF_UNKNOWN);
      }
  EXPECT_FALSE(t.Get(3, 0));
  // The largest declared entity is 2499, so 5000 tests a lookup past the end of the known keys.
  EXPECT_FALSE(t.Get(1, NbrEntities));
}

TEST(DofDeclare, HarmonicLayoutOfTheBuild)
{
  TestDofData t;
  // The complex build reads 3 + 4i from the first scalar; the real build takes 3 from the first
  // and 4 from the second.
  LinAlg_Scalar v[2] = {S(3., 4.), S(4.)};
  Dof_DeclareUnknown(1, 1, 2, 0);
  Dof_DeclareAssigned(1, 2, 2, v, -1);
  Dof_EnumerateUnknowns();
  Dof_TreeToSortedList(&t.D);
#if KESTRUM_COMPLEX
  // one complex Dof per harmonic pair
  EXPECT_EQ(t.D.NbrAnyDof, 2);
  EXPECT_EQ(t.D.NbrDof, 1);
  EXPECT_EQ(t.Get(1, 2)->Value.re, 3.);
  EXPECT_EQ(t.Get(1, 2)->Value.im, 4.);
#else
  // two real Dofs, neighbours in the array, values in harmonic order
  EXPECT_EQ(t.D.NbrAnyDof, 4);
  EXPECT_EQ(t.D.NbrDof, 2);
  // The helpers below reach the imaginary partner as d[1], so the two Dofs of a pair must stay
  // adjacent after sorting.
  EXPECT_EQ(t.Get(1, 1, 1), t.Get(1, 1, 0) + 1);
  EXPECT_EQ(t.Get(1, 2, 0)->Value.re, 3.);
  EXPECT_EQ(t.Get(1, 2, 1)->Value.re, 4.);
  EXPECT_EQ(Dof_PairPartner(t.Get(1, 2, 0)), t.Get(1, 2, 1));
#endif
}

TEST(DofDeclare, UpdateFixedValueGivesEachHarmonicItsOwnValue)
{
  TestDofData t;
  LinAlg_Scalar v[2] = {S(1., 2.), S(2.)};
  Dof_DeclareAssigned(1, 1, 2, v, -1);
  Dof_TreeToSortedList(&t.D);
  // As above, the imaginary part is given twice. In the real build the partner Dof has to receive
  // 6 from the second scalar and not a copy of the 5.
  LinAlg_Scalar w[2] = {S(5., 6.), S(6.)};
  Dof_UpdateFixedValue(t.Get(1, 1), 2, w);
  double re, im;
  Dof_GetComplexDofValue(&t.D, t.Get(1, 1), &re, &im);
  EXPECT_EQ(re, 5.);
  EXPECT_EQ(im, 6.);
}

TEST(DofLink, ReferenceFallbackMissingAndCycle)
{
  {
    SCOPED_TRACE("2.fallback-to-numtype-minus-one");
    TestDofData t;
    Dof_DeclareUnknown(4, 10, 1, 0);
    Dof_DeclareLinked(5, 11, 1, 2., 10);         // (5, 10) absent: (4, 10)
    Dof_EnumerateUnknowns();
    ASSERT_EQ(Dof_TreeToSortedList(&t.D), 0);
    // The reference is a pointer into the sorted array, so it can be compared with the looked-up
    // Dof directly.
    EXPECT_EQ(t.Get(5, 11)->DofRef, t.Get(4, 10));
  }
  {
    SCOPED_TRACE("2.missing-reference");
    TestDofData t;
    Dof_DeclareLinked(5, 11, 1, 2., 12);
    // Declaring a link does not check its reference. The links are resolved when the tree becomes
    // a list, so that is the call that fails.
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Dof_TreeToSortedList(&t.D), -1); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find("Wrong Link Constraint: reference Dof (5 12 0) does not exist"), std::string::npos) << o.err;
  }
  {
    SCOPED_TRACE("2.cycle");
    TestDofData t;
    Dof_DeclareLinked(1, 1, 1, 1., 2);
    // The loop 1 -> 2 -> 3 -> 1 passes through both link kinds, so the search has to follow Link
    // and LinkCplx alike. It is reported once, for entity 1.
    Dof_DeclareLinkedCplx(1, 2, 1, 1., 0., 3);
    Dof_DeclareLinked(1, 3, 1, 1., 1);
    Test_Output o = Test_Capture([&] { EXPECT_EQ(Dof_TreeToSortedList(&t.D), -1); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find("Wrong Link Constraint: cyclic reference (1 1 0)"), std::string::npos) << o.err;
  }
}

// Entities 1, 2 unknown; 3 = (0.5 + 2i) x 1; 4 = 3 x 5; 5 = (1 - i) x 2; 6 fixed (2 - i);
// 7 waiting, 8 with initial value. Built for NbrHar 2 (complex system).
static void declareChain(int NbrHar)
{
  Dof_DeclareUnknown(1, 1, NbrHar, 0);
  Dof_DeclareUnknown(1, 2, NbrHar, 0);
  Dof_DeclareLinkedCplx(1, 3, NbrHar, 0.5, 2., 1);
  // Refers to entity 5, which is declared on the next line; the order is free because references
  // are resolved later.
  Dof_DeclareLinked(1, 4, NbrHar, 3., 5);
  Dof_DeclareLinkedCplx(1, 5, NbrHar, 1., -1., 2);
  LinAlg_Scalar v[2] = {S(2., -1.), S(-1.)};
  Dof_DeclareAssigned(1, 6, NbrHar, v, -1);
  Dof_DeclareAssignedDeferred(1, 7, NbrHar, -1);
  // Takes its equation number right away, ahead of entities 1 and 2. Entity and equation numbers
  // therefore differ, and the tests go through NumDof.
  Dof_DeclareInitial(1, 8, NbrHar, v);
  Dof_EnumerateUnknowns();
}

// The complex matrix entry (row, col) of the first harmonic pair, in either build.
static Cplx matrixEntry(LinAlg_Matrix *A, Dof *e, Dof *u)
{
  // Both arguments must be the first Dof of their pair, since the real build reads the partner
  // from the next array element.
  double re, im;
#if KESTRUM_COMPLEX
  LinAlg_GetComplexInMatrix(&re, &im, A, e->NumDof - 1, u->NumDof - 1);
  return Cplx(re, im);
#else
  // block [re -im; im re]: check both copies of each part
  double mre2, mim;
  LinAlg_GetDoubleInMatrix(&re, A, e->NumDof - 1, u->NumDof - 1);
  LinAlg_GetDoubleInMatrix(&im, A, e[1].NumDof - 1, u->NumDof - 1);
  LinAlg_GetDoubleInMatrix(&mim, A, e->NumDof - 1, u[1].NumDof - 1);
  LinAlg_GetDoubleInMatrix(&mre2, A, e[1].NumDof - 1, u[1].NumDof - 1);
  EXPECT_EQ(mre2, re);
  EXPECT_EQ(mim, -im);
  return Cplx(re, im);
#endif
}

static Cplx vectorEntry(LinAlg_Vector *b, Dof *e)
{
  double re, im;
#if KESTRUM_COMPLEX
  LinAlg_GetComplexInVector(&re, &im, b, e->NumDof - 1);
#else
  LinAlg_GetComplexInVector(&re, &im, b, e->NumDof - 1, e[1].NumDof - 1);
#endif
  return Cplx(re, im);
}

TEST(DofAssembly, LinkChainsConjugateOnTheEquationSide)
{
  TestDofData t;
  const int NbrHar = 2;
  declareChain(NbrHar);
  ASSERT_EQ(Dof_TreeToSortedList(&t.D), 0);
  LinAlg_Matrix A;
  LinAlg_Vector b;
  LinAlg_CreateMatrix(&A, nullptr, t.D.NbrDof, t.D.NbrDof);
  LinAlg_CreateVector(&b, nullptr, t.D.NbrDof);
  const Cplx c(2., 1.), C3(0.5, 2.), C4 = 3., C5(1., -1.), v6(2., -1.);
  double coef[2] = {c.real(), c.imag()};
  // Entity 3 leads to unknown 1 with 0.5 + 2i, entity 4 through entity 5 to unknown 2 with 3(1 -
  // i) = 3 - 3i, so one call fills the block (1, 2).
  Dof_AddPairToSystem(t.Get(1, 3), t.Get(1, 4), NbrHar, coef, &A, &b);  // into (1, 2)
  Dof_AddPairToSystem(t.Get(1, 4), t.Get(1, 6), NbrHar, coef, &A, &b);  // fixed: into b at 2
  LinAlg_AssembleMatrix(&A);
  LinAlg_AssembleVector(&b);
  Cplx a = matrixEntry(&A, t.Get(1, 1), t.Get(1, 2));
  // The row factor is conjugated, the column factors are not: (2 + i)(0.5 - 2i) = 3 - 3.5i, and
  // times 3 - 3i this is -1.5 - 19.5i.
  Cplx expected = c * std::conj(C3) * C4 * C5;
  EXPECT_DOUBLE_EQ(a.real(), expected.real());
  EXPECT_DOUBLE_EQ(a.imag(), expected.imag());
  Cplx r = vectorEntry(&b, t.Get(1, 2));
  // A known value moves to the right-hand side with its sign changed: (2 + i)(3 + 3i)(2 - i) = 15
  // + 15i, so the entry is -15 - 15i.
  Cplx expectedRhs = -(c * std::conj(C4 * C5) * v6);  // Link conjugation is a no-op for 3
  EXPECT_DOUBLE_EQ(r.real(), expectedRhs.real());
  EXPECT_DOUBLE_EQ(r.imag(), expectedRhs.imag());
  LinAlg_DestroyMatrix(&A);
  LinAlg_DestroyVector(&b);
}

TEST(DofAssembly, RealSystemRightHandSideAndGenerateRHS)
{
  TestDofData t;
  Dof_DeclareUnknown(1, 1, 1, 0);
  LinAlg_Scalar v = S(4.);
  Dof_DeclareAssigned(1, 2, 1, &v, 0);             // time-function index 1
  Dof_EnumerateUnknowns();
  Dof_TreeToSortedList(&t.D);
  // Time-function factors are stored with a solution, so one must exist before they can be
  // attached.
  t.SetSolution({0.});
  double factors[2] = {1., 0.5};
  t.D.CurrentSolution->TimeFunctionValues = factors;
  LinAlg_Matrix A;
  LinAlg_Vector b;
  LinAlg_CreateMatrix(&A, nullptr, 1, 1);
  LinAlg_CreateVector(&b, nullptr, 1);
  double c[2] = {3., 0.}, zero[2] = {0., 0.};
  Dof *u = t.Get(1, 1), *f = t.Get(1, 2);
  Dof_AddPairToSystem(u, f, 1, c, &A, &b);         // b -= 3 x 4 x 0.5
  Dof_AddPairToSystem(u, f, 1, zero, &A, &b);      // a zero coefficient adds nothing
  Dof_AddPairToSystem(u, u, 1, zero, &A, &b);      // but a 0 matrix entry
  // While this flag is set, matrix contributions are dropped but those of fixed Dofs still reach
  // b.
  t.D.OnlyRHS = 1;
  Dof_AddPairToSystem(u, u, 1, c, &A, &b);         // skipped
  Dof_AddPairToSystem(u, f, 1, c, &A, &b);         // added
  t.D.OnlyRHS = 0;
  LinAlg_AssembleMatrix(&A);
  LinAlg_AssembleVector(&b);
  double a, r;
  LinAlg_GetDoubleInMatrix(&a, &A, 0, 0);
  LinAlg_GetDoubleInVector(&r, &b, 0);
  EXPECT_EQ(a, 0.);
  // Two calls with the fixed Dof each subtract 3 x 4 x 0.5 = 6. The matrix entry stays 0 because
  // its one nonzero contribution was skipped.
  EXPECT_EQ(r, -12.);
  // The factors are a local array, so they are detached before the destructor of t frees the
  // solution data.
  t.D.CurrentSolution->TimeFunctionValues = nullptr;
  LinAlg_DestroyMatrix(&A);
  LinAlg_DestroyVector(&b);
}

TEST(DofAssembly, ErrorsAddNothing)
{
  TestDofData t;
  // One harmonic makes this a real system, in which the LinkCplx Dofs 3 and 5 cannot be used, on
  // either side.
  declareChain(1);
  Dof_DeclareUnknown(1, 9, 1, 0);
  Dof_TreeToSortedList(&t.D);
  t.Get(1, 9)->NumDof = 0;                         // as read back without its number
  struct { const char *Name; int Equ, Unk; const char *Error; } cases[] = {
    {"3.waiting", 1, 7, "Wrong Constraints: remaining Dof(s) waiting to be fixed by a Resolution"},
    {"3.initial", 1, 8, "Wrong Initial Constraints: remaining Dof(s) with non-fixed initial conditions"},
    {"3.linkcplx-equation-real-system", 3, 1, "LinkCplx only valid for Complex systems"},
    {"3.linkcplx-unknown-real-system", 1, 5, "LinkCplx only valid for Complex systems"},
    {"3.no-equation-number-row", 9, 1, "Dof (1 9 0) has no equation number"},
    {"3.no-equation-number-column", 1, 9, "Dof (1 9 0) has no equation number"},
  };
  LinAlg_Matrix A;
  LinAlg_Vector b;
  LinAlg_CreateMatrix(&A, nullptr, t.D.NbrDof, t.D.NbrDof);
  LinAlg_CreateVector(&b, nullptr, t.D.NbrDof);
  double c[2] = {1., 0.};
  for(auto &k : cases) {
    SCOPED_TRACE(k.Name);
    // Each failing call must report exactly one error. The matrix and vector are shared by the
    // cases and checked after the loop, so a partial contribution from any of them would show.
    Test_Output o = Test_Capture([&] { Dof_AddPairToSystem(t.Get(1, k.Equ), t.Get(1, k.Unk), 1, c, &A, &b); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find(k.Error), std::string::npos) << o.err;
  }
  LinAlg_AssembleMatrix(&A);
  LinAlg_AssembleVector(&b);
  double norm;
  LinAlg_L2NormVector(&b, &norm);
  EXPECT_EQ(norm, 0.);
  for(int i = 0; i < t.D.NbrDof; i++)
    for(int j = 0; j < t.D.NbrDof; j++) {
      double a;
      LinAlg_GetDoubleInMatrix(&a, &A, i, j);
      EXPECT_EQ(a, 0.);
    }
  LinAlg_DestroyMatrix(&A);
  LinAlg_DestroyVector(&b);
}

TEST(DofValue, FactorsSolutionsAndLinks)
{
  TestDofData t;
  declareChain(2);
  Dof_TreeToSortedList(&t.D);
  {
    SCOPED_TRACE("4.empty-solution");
    // Has to run before SetSolution below, while no current solution exists.
    Test_Output o = Test_Capture([&] { Dof_GetDofValue(&t.D, t.Get(1, 1)); });
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.err.find("Empty solution in DofData 0"), std::string::npos) << o.err;
  }
  // unknowns 1 -> (1 + 2i), 2 -> (-3 + 0.5i), placed by their equation numbers
  t.SetSolution(std::vector<Cplx>(t.D.NbrDof, 0.));
  const Cplx x1(1., 2.), x2(-3., 0.5);
  Cplx values[2] = {x1, x2};
  for(int e = 1; e <= 2; e++) {
    // Numbers follow the declaration rules, not the entity, so each value is placed through its
    // Dof; the real build needs the partner's number as well.
    Dof *d = t.Get(1, e);
#if KESTRUM_COMPLEX
    LinAlg_SetComplexInVector(values[e - 1].real(), values[e - 1].imag(), &t.D.CurrentSolution->x, d->NumDof - 1);
#else
    LinAlg_SetComplexInVector(values[e - 1].real(), values[e - 1].imag(), &t.D.CurrentSolution->x, d->NumDof - 1, d[1].NumDof - 1);
#endif
  }
  LinAlg_AssembleVector(&t.D.CurrentSolution->x);
  // Links multiply along the chain: entity 3 is (0.5 + 2i)(1 + 2i) = -3.5 + 3i, entity 4 is (3 -
  // 3i)(-3 + 0.5i) = -7.5 + 10.5i. Entity 6 is fixed and does not use the solution.
  struct { int Entity; Cplx Expected; } cases[] = {
    {1, Cplx(1., 2.)}, {2, Cplx(-3., 0.5)}, {3, Cplx(0.5, 2.) * Cplx(1., 2.)},
    {4, 3. * Cplx(1., -1.) * Cplx(-3., 0.5)}, {6, Cplx(2., -1.)},
  };
  for(auto &k : cases) {
    SCOPED_TRACE(k.Entity);
    double re, im;
    Dof_GetComplexDofValue(&t.D, t.Get(1, k.Entity), &re, &im);
    EXPECT_DOUBLE_EQ(re, k.Expected.real());
    EXPECT_DOUBLE_EQ(im, k.Expected.imag());
  }
  {
    SCOPED_TRACE("4.linkcplx-real-value");
    Test_Output o = Test_Capture([&] { Dof_GetDofValue(&t.D, t.Get(1, 3)); });
    EXPECT_NE(o.err.find("Cannot call Dof_GetDofValue for LinkCplx"), std::string::npos) << o.err;
  }
  {
    SCOPED_TRACE("4.missing-time-function-values");
    // Changes the Dof after its value was checked above; the current solution has no factors, so
    // index 2 cannot be served.
    t.Get(1, 6)->TimeFunctionIndex = 2;
    Test_Output o = Test_Capture([&] { Dof_GetDofValue(&t.D, t.Get(1, 6)); });
    EXPECT_NE(o.err.find("Missing time function values (index 2) in DofData 0"), std::string::npos) << o.err;
  }
#if !KESTRUM_COMPLEX
  {
    SCOPED_TRACE("4.real-build-pair-checked-by-key");
    // Harmonic 1 is the second half of its pair. The next array element is (1, 2, 0), whose key
    // does not fit, so the getter must refuse it instead of mixing two entities.
    Test_Output o = Test_Capture([&] { double re, im; Dof_GetComplexDofValue(&t.D, t.Get(1, 1, 1), &re, &im); });
    EXPECT_NE(o.err.find("Missing imaginary part Dof of (1 1 1)"), std::string::npos) << o.err;
  }
#endif
}

TEST(DofValue, TransferAndFixAtSolution)
{
  TestDofData source(1);
  Dof_DeclareUnknown(7, 1, 1, 0);
  Dof_EnumerateUnknowns();
  Dof_TreeToSortedList(&source.D);
  DofData target;
  Dof_InitDofData(&target, 2, 0, 0, nullptr);
  // The constructor of source made source current; switching here sends the deferred declaration
  // to target.
  Dof_SetCurrentDofData(&target);
  Dof_DeclareAssignedDeferred(7, 1, 1, -1);
  {
    Test_Output o = Test_Capture([&] { Dof_TransferSolution(&source.D, &target); });
    EXPECT_NE(o.err.find("Empty solution in DofData 1"), std::string::npos) << o.err;
  }
  source.SetSolution({Cplx(2.5, 0.)});
  Dof_TransferSolution(&source.D, &target);
  // The target is still a tree, so the source Dof serves as the search key; Get would need the
  // sorted list.
  Dof *d = (Dof *)Tree_FindPtr(target.DofTree, source.Get(7, 1));
  ASSERT_TRUE(d);
  // The transfer turns the waiting Dof into a fixed one holding the source's solution value.
  EXPECT_EQ(d->Type, DOF_FIXED);
  EXPECT_EQ(d->Value.re, 2.5);
  // Replaces the unknown by its own solution value, which leaves the source without equations.
  Dof_FixUnknownsAtSolution(&source.D);
  EXPECT_EQ(source.Get(7, 1)->Type, DOF_FIXED);
  EXPECT_EQ(source.Get(7, 1)->Value.re, 2.5);
  EXPECT_EQ(source.D.NbrDof, 0);
  // target is a plain DofData and must be freed by hand; source is freed by its destructor.
  Dof_FreeDofData(&target);
}
