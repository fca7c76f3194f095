// tests/assembly/Constraint_test.cpp
// 1. Assign values at the current point: the real part alone without harmonics, a complex
//    time function multiplied in only with harmonics, and the values landing in fixed Dofs
//    with the same complex value in both builds;
// 2. from-resolution cases: an unknown name, one registration per resolution;
// 3. dummy Dofs: the unknowns of the pair whose pulsation a quantity names, in both builds;
//    a non-harmonic problem is refused.
#include "ConstraintTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/Constraint.h"
#include "assembly/DofData.h"
#include "common/Malloc.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Zeroing the case first gives the fields that are not set here a defined value. Both arguments
// are expression indices, and a TimeFunction of -1 means the case has no time function.
static ConstraintCase assignCase(int Value, int TimeFunction)
{
  ConstraintCase c;
  memset(&c, 0, sizeof(c));
  c.Type = CONSTRAINT_ASSIGN;
  c.TimeFunctionIndex = TimeFunction;
  c.Case.ExpressionIndex = Value;
  return c;
}

TEST(ConstraintValue, AssignAtCurrentPoint)
{
  Test_Problem P;
  // The third expression holds the address of Current.x rather than a value, so it can be built
  // here and still yield the 2.5 stored further down.
  int z34 = P.complex(3, 4), zi = P.complex(0, 1), x = P.expr({Test_Problem::currentX()});
  int seven = P.expr({Test_Problem::constant(7)});
  struct Case {
    const char *Name;
    int NbrHar, Value, TimeFunction;
    // Expected result of each row. In the third, (3 + 4i) times i gives -4 + 3i; in the fourth,
    // the factor 7 must stay out, so the value is 2.5 and not 17.5.
    double re, im;
  } cases[] = {
      {"real part alone without harmonics", 1, z34, -1, 3, 0},
      {"complex with harmonics", 2, z34, -1, 3, 4},
      {"complex time function multiplied in", 2, z34, zi, -4, 3},
      {"time function left to the Dof without harmonics", 1, x, seven, 2.5, 0},
  };
  // Current is a global shared with the other tests, so the two fields changed here are saved and
  // put back at the end.
  int SavedHar = Current.NbrHar;
  double SavedX = Current.x;
  Current.x = 2.5;
  for(const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    Current.NbrHar = k.NbrHar;
    ConstraintCase c = assignCase(k.Value, k.TimeFunction);
    // Start values that no row expects: an imaginary part of 0 then proves that it was written,
    // and -2 differs from the legal "no time function" index -1.
    double v[2] = {-1, -1};
    int tf = -2, before = Msg.errorCount;
    // The time-function index comes back twice, as the return value and through the pointer. It is
    // reported even when the function was already multiplied into the value.
    EXPECT_EQ(Constraint_AssignValue(&c, v, &tf), k.TimeFunction);
    EXPECT_EQ(tf, k.TimeFunction);
    EXPECT_EQ(Msg.errorCount, before);
    EXPECT_DOUBLE_EQ(v[0], k.re);
    EXPECT_DOUBLE_EQ(v[1], k.im);
  }
  Current.NbrHar = SavedHar;
  Current.x = SavedX;
}

// The values of a harmonic Assign become fixed Dofs whose complex value is the same in both
// builds (one complex Dof per pair, or a real/imaginary pair of Dofs).
TEST(ConstraintValue, AssignedDofsCarryTheComplexValue)
{
  // Declarations go to the current DofData, so it has to be set before Dof_DeclareAssigned.
  // Nothing here is unknown, hence no enumeration before the tree is turned into the sorted list.
  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  Current.DofData = &D;
  const int NbrHar = 4;
  double ReIm[2] = {3, -4};
  LinAlg_Scalar Values[NbrHar];
  Constraint_DofValues(ReIm, NbrHar, Values);
  Dof_DeclareAssigned(1, 10, NbrHar, Values, -1);
  ASSERT_EQ(Dof_TreeToSortedList(&D), 0);
  // Four harmonics are two pairs: a step of 2 in the complex build leaves 2 Dofs, a step of 1 in
  // the real build leaves 4.
  EXPECT_EQ(D.NbrAnyDof, NbrHar / DOF_HARMONIC_STEP);
  for(int pair = 0; pair < NbrHar / 2; pair++) {
    // Harmonics 0 and 2 open the two pairs and exist as keys in both builds; an odd harmonic has a
    // Dof of its own only in the real build.
    Dof *d = Dof_LookupDof(&D, 1, 10, 2 * pair);
    ASSERT_NE(d, nullptr);
    double re, im;
    Dof_GetComplexDofValue(&D, d, &re, &im);
    EXPECT_EQ(re, 3.) << "pair " << pair;
    EXPECT_EQ(im, -4.) << "pair " << pair;
  }
  // Without harmonics one real value, whatever the imaginary part was.
  LinAlg_Scalar One[1];
  // With a single harmonic the -4 has nowhere to go and must be dropped, not stored in the
  // imaginary field of a complex scalar.
  Constraint_DofValues(ReIm, 1, One);
  EXPECT_EQ(One[0].re, 3.);
#if KESTRUM_COMPLEX
  EXPECT_EQ(One[0].im, 0.);
#endif
  // D lives on the stack, so both global pointers to it are cleared before it is freed.
  Current.DofData = nullptr;
  Dof_SetCurrentDofData(nullptr);
  Dof_FreeDofData(&D);
}

TEST(ConstraintValue, FromResolutionRegistersEachResolutionOnce)
{
  Test_Problem P;
  P.resolution("Magneto");
  P.resolution("Thermal");
  ConstraintCase c;
  memset(&c, 0, sizeof(c));
  c.Type = CONSTRAINT_ASSIGNFROMRESOLUTION;
  c.TimeFunctionIndex = 3;
  c.Case.ResolutionName = (char *)"Thermal";
  GrowList *Pre = P.own(List_Create(2, 2, sizeof(int)));
  int tf = -2;
  // Both streams are captured and joined, so the check does not depend on which one carries the
  // message.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Constraint_AssignFromResolution(&c, Pre, &tf), 1);
  // The repeated call must return the same index 1, the position of "Thermal" in the resolution
  // list, without adding a second entry to Pre.
  EXPECT_EQ(Constraint_AssignFromResolution(&c, Pre, &tf), 1);
  std::string Out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(tf, 3);
  ASSERT_EQ(List_Count(Pre), 1);
  EXPECT_EQ(*(int *)List_ElementPtr(Pre, 0), 1);
  size_t first = Out.find("  Adding Resolution 'Thermal' for Pre-Resolution (Constraint)");
  ASSERT_NE(first, std::string::npos) << Out;
  // The message starts with two blanks, so "Adding" begins at first + 2. Searching from first + 3
  // skips that occurrence, and a hit would be a second message.
  EXPECT_EQ(Out.find("Adding Resolution", first + 3), std::string::npos) << "registered twice";

  c.Case.ResolutionName = (char *)"Therm";  // a prefix is not a match
  EXPECT_EQ(Test_ErrorOf([&] { EXPECT_EQ(Constraint_AssignFromResolution(&c, Pre, &tf), -1); }),
            "Unknown ResolutionName 'Therm' in Constraint");
  EXPECT_EQ(List_Count(Pre), 1);
}

TEST(DofDummies, FlagsThePairOfANamedFrequency)
{
  // The order matters below: the quantity tables come first, then the refused call, then
  // pulsations, declarations and numbering, because the flags are indexed by equation number.
  Test_Problem P;
  const double Pi = 3.141592653589793;
  // One space with basis function 7 and global quantity 9; the quantity names 150 Hz (the
  // second pair) and 60 Hz (no pair: skipped).
  BasisFunction B;
  memset(&B, 0, sizeof(B));
  B.Num = 7;
  GlobalQuantity G = {(char *)"I", 9, GLOBALQUANTITY_ASSOCIATEDWITH, 0};
  FunctionSpace FS;
  memset(&FS, 0, sizeof(FS));
  FS.BasisFunction = P.own(List_Create(1, 1, sizeof(BasisFunction)));
  List_Add(FS.BasisFunction, &B);
  FS.GlobalQuantity = P.own(List_Create(1, 1, sizeof(GlobalQuantity)));
  List_Add(FS.GlobalQuantity, &G);
  List_Add(Problem_S.FunctionSpace, &FS);
  DefineQuantity Q;
  memset(&Q, 0, sizeof(Q));
  Q.FunctionSpaceIndex = 0;
  Q.DummyFrequency = P.own(List_Create(2, 2, sizeof(double)));
  double f[2] = {150, 60};
  List_Add(Q.DummyFrequency, &f[0]);
  List_Add(Q.DummyFrequency, &f[1]);
  Formulation F;
  memset(&F, 0, sizeof(F));
  F.DefineQuantity = P.own(List_Create(1, 1, sizeof(DefineQuantity)));
  List_Add(F.DefineQuantity, &Q);
  List_Add(Problem_S.Formulation, &F);
  GrowList *Forms = P.own(List_Create(1, 1, sizeof(int)));
  int zero = 0;
  List_Add(Forms, &zero);

  DofData D;
  Dof_InitDofData(&D, 0, 0, 0, nullptr);
  Dof_SetCurrentDofData(&D);
  Current.DofData = &D;
  // Not harmonic yet: refused, no flags made.
  EXPECT_EQ(Test_ErrorOf([&] { Dof_GetDummies(Forms, &D); }),
            "Dof_GetDummies can only be used for harmonic problems");
  EXPECT_EQ(D.DummyDof, nullptr);

  const int NbrHar = 4;
  D.NbrHar = NbrHar;
  // The second pulsation is off by a relative 1e-12, so the match with 150 Hz has to work within a
  // tolerance rather than by equality.
  double w[2] = {2 * Pi * 50, 2 * Pi * 150 * (1 + 1e-12)};
  // Allocated with Malloc because the test itself releases it with Free at the end.
  D.Val_Pulsation = (double *)Malloc(sizeof(w));
  memcpy(D.Val_Pulsation, w, sizeof(w));
  for(int e = 1; e <= 3; e++) Dof_DeclareUnknown(7, e, NbrHar, 0);
  Dof_DeclareUnknown(9, 1, NbrHar, 0);
  Dof_DeclareUnknown(8, 1, NbrHar, 0);  // not in the space
  Dof_EnumerateUnknowns();
  ASSERT_EQ(Dof_TreeToSortedList(&D), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int before = Msg.errorCount;
  Dof_GetDummies(Forms, &D);
  std::string Out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(Msg.errorCount, before) << Out;
  ASSERT_NE(D.DummyDof, nullptr);
  int Set = 0;
  for(int i = 0; i < List_Count(D.DofList); i++) {
    Dof *d = (Dof *)List_ElementPtr(D.DofList, i);
    // Harmonics 2 and 3 form the second pair. The complex build has no Dof with harmonic 3, so the
    // same condition serves both builds.
    bool Expected = d->NumType != 8 && (d->Harmonic == 2 || d->Harmonic == 3);
    // Equation numbers start at 1 and the flag array at 0. Each Dof here is unknown and numbered,
    // so the index is valid.
    EXPECT_EQ(D.DummyDof[d->NumDof - 1], Expected ? 1 : 0)
        << d->NumType << " " << d->Entity << " " << d->Harmonic;
    Set += Expected;
  }
  int PerEntity = NbrHar / DOF_HARMONIC_STEP;
  // Four entities count, three of basis function 7 and one of global quantity 9, each with half of
  // its Dofs flagged: 8 in the real build, 4 in the complex one.
  EXPECT_EQ(Set, 4 * PerEntity / 2);
  char Line[160];
  // For basis function 7 this gives 6/12 in the real build and 3/6 in the complex one.
  snprintf(Line, sizeof(Line), "Freq %e (1/2) Form 0  Quant 0  Basis 7  #dummies %d/%d", 150.,
           3 * PerEntity / 2, 3 * PerEntity);
  EXPECT_NE(Out.find(Line), std::string::npos) << Out;
  snprintf(Line, sizeof(Line), "Freq %e (1/2) Form 0  Quant 0  Global 9  #dummies %d/%d", 150.,
           PerEntity / 2, PerEntity);
  EXPECT_NE(Out.find(Line), std::string::npos) << Out;
  snprintf(Line, sizeof(Line), "Total %d Dummies %d", D.NbrDof, Set);
  EXPECT_NE(Out.find(Line), std::string::npos) << Out;
  // %e prints 60 as 6.000000e+01, so a line for that frequency would start with "Freq 6", while
  // 150 prints as 1.500000e+02.
  EXPECT_EQ(Out.find("Freq 6"), std::string::npos) << "60 Hz has no pair";
  Current.DofData = nullptr;
  Dof_SetCurrentDofData(nullptr);
  Free(D.Val_Pulsation);  // the resolution driver's array
  // Cleared so that Dof_FreeDofData does not meet a pointer that was just released.
  D.Val_Pulsation = nullptr;
  Dof_FreeDofData(&D);
}

// A periodic pair of sides of the unit square: the left nodes map by x + 1 onto the right
// ones, the coefficient is the reference node's y, and the filter $Y drops the y = 0 nodes.
TEST(ConstraintLinkNodes, MappedImagesPairWithReferenceCoefficients)
{
  Test_Problem P;
  GeoData G;
  Geo_InitGeoData(&G, 0, nullptr);
  if(!G.Nodes) G.Nodes = List_Create(8, 8, sizeof(MeshNode));
  MeshNode nodes[] = {{1, 0, 0, 0}, {2, 0, 0.5, 0}, {3, 0, 1, 0}, {4, 1, 0, 0}, {5, 1, 0.5, 0}, {6, 1, 1, 0}};
  for(MeshNode &m : nodes) List_Add(G.Nodes, &m);
  G.CharacteristicLength = 1.;
  Geo_SetCurrentGeoData(&G);

  WholeQuantity Add, Vec;
  memset(&Add, 0, sizeof(Add));
  Add.Type = WQ_BINARYOPERATOR;
  Add.Case.Operator.Function = Cal_AddValue;
  memset(&Vec, 0, sizeof(Vec));
  Vec.Type = WQ_BUILTIN;
  ASSERT_EQ(Builtin_BindCall(Builtin_RowOfName("Vector"), 3, 0, nullptr, &Vec.Case.Function), 0);
  // Y and Z start as copies of the $X term; redirecting their pointers turns them into $Y and $Z.
  WholeQuantity X = Test_Problem::currentX(), Y = X, Z = X;
  Y.Case.CurrentValue = &Current.y;
  Z.Case.CurrentValue = &Current.z;
  // Postfix for Vector(x + 1, y, z): node 2 at (0, 0.5, 0) maps to (1, 0.5, 0), which is where
  // node 5 lies.
  int Shift = P.expr({X, Test_Problem::constant(1), Add, Y, Z, Vec});
  int CoefY = P.expr({Y});

  ConstraintCase c;
  memset(&c, 0, sizeof(c));
  c.Type = CONSTRAINT_LINK;
  c.Case.Link = ConstraintLink{-1, -1, CoefY, CoefY, Shift, -1, -1, -1};
  GrowList *Left = P.own(List_Create(3, 3, sizeof(int))), *Right = P.own(List_Create(3, 3, sizeof(int)));
  // Both sides are listed out of order, so the pairing has to come from the coordinates and not
  // from list positions.
  for(int n : {3, 1, 2}) List_Add(Left, &n);
  for(int n : {6, 5, 4}) List_Add(Right, &n);

  double SavedX = Current.x;
  // Evaluating the expressions at the nodes moves the current point; 42 is no node's x, so a point
  // that is not put back shows up.
  Current.x = 42.;
  GrowList *Images, *Refs, *Couples;
  double Tol;
  ASSERT_EQ(Constraint_LinkNodeLists(&c, 0, Left, Right, &Images, &Refs, &Tol), 0);
  EXPECT_EQ(Current.x, 42.) << "the point is put back";
  EXPECT_DOUBLE_EQ(Tol, 1e-8);
  ASSERT_EQ(List_Count(Images), 2);
  ASSERT_EQ(List_Count(Refs), 2);
  ASSERT_EQ(Constraint_NodeCouples((LinkNode *)List_ElementPtr(Images, 0), 2,
                                   (LinkNode *)List_ElementPtr(Refs, 0), 2, Tol, &Couples), 0);
  ASSERT_EQ(List_Count(Couples), 2);
  LinkCouple *k = (LinkCouple *)List_ElementPtr(Couples, 0);
  // Couples come out in ascending entity number, 2 before 3, although the left list names 3 first.
  EXPECT_EQ(k[0].Entity, 2);
  EXPECT_EQ(k[0].EntityRef, 5);
  EXPECT_DOUBLE_EQ(k[0].Coef, 0.5);
  EXPECT_EQ(k[1].Entity, 3);
  EXPECT_EQ(k[1].EntityRef, 6);
  EXPECT_DOUBLE_EQ(k[1].Coef, 1.);
  List_Delete(Images);
  List_Delete(Refs);
  List_Delete(Couples);

  // A node the mesh does not hold: refused, no lists.
  int Missing = 9;
  // Node 9 goes into the reference side, so the call fails after a valid left side. Both output
  // lists must then be null, which leaves the caller nothing to delete.
  List_Add(Right, &Missing);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Constraint_LinkNodeLists(&c, 0, Left, Right, &Images, &Refs, &Tol), -1);
  std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_NE(Err.find("Node 9 does not exist"), std::string::npos) << Err;
  EXPECT_EQ(Images, nullptr);
  EXPECT_EQ(Refs, nullptr);
  EXPECT_EQ(Current.x, 42.);
  Current.x = SavedX;
  Geo_SetCurrentGeoData(nullptr);
  Geo_FreeGeoData(&G);
}
