// tests/geometry/ChangeOfCoordinates_test.cpp: changes of coordinates by field form.
// 1.* the choice table with and without a Jacobian, and the refused field types; 2.* the
// forms on a random tetrahedron: Form1 and Form2 images pair as a . b / DetJac, Form3 of the
// reference density 6 of the tetrahedron integrates to 1, the 2-D forms; 3.* null determinants.
#include "ElementTestSupport.h"
#include "geometry/ChangeOfCoordinates.h"
#include "geometry/Jacobian.h"

#include <gtest/gtest.h>

// Checks the functions that carry a field value from reference to real coordinates, and the lookup
// that picks one from a field type and a Jacobian flag. The lookup is tested first, with accepted
// types and then refused ones. The forms are then applied to one tetrahedron whose Jacobian,
// determinant and inverse are filled in that order, since later steps take the earlier results.
// Last, a zero determinant must give an error and leave the output alone. Errors are read through
// Test_ErrorText, which turns a reported error into text.
TEST(ChangeOfCoordinates, ChoiceTable)
{
  struct Choice { int Field; ChangeOfCoordinatesFunction With, Without; };
  static const Choice Cases[] = {
    { 0,  ChangeOfCoord_Form0,  ChangeOfCoord_Form0 },  { 20, ChangeOfCoord_Form0,  ChangeOfCoord_Form0 },
    { 1,  ChangeOfCoord_Form1,  ChangeOfCoord_Vector }, { 2,  ChangeOfCoord_Form2,  ChangeOfCoord_Vector },
    { 3,  ChangeOfCoord_Form3,  ChangeOfCoord_Form0 },  { 13, ChangeOfCoord_Form3,  ChangeOfCoord_Form0 },
    { 5,  ChangeOfCoord_Form1S, ChangeOfCoord_Vector }, { 11, ChangeOfCoord_Form1P, ChangeOfCoord_Vector },
    { 12, ChangeOfCoord_Form2P, ChangeOfCoord_Vector }, { 21, ChangeOfCoord_Vector, ChangeOfCoord_Vector },
  };
  for(const Choice &c : Cases) {
    EXPECT_EQ(Get_ChangeOfCoordinates(1, c.Field), c.With) << "1.field " << c.Field;
    EXPECT_EQ(Get_ChangeOfCoordinates(0, c.Field), c.Without) << "1.field " << c.Field;
  }
  struct Refused { int Field; const char *Name; };
  static const Refused Bad[] = { { 31, "VectorP" }, { 10, "Form0P" }, { 4, "Form0S" },
                                 { 6, "Form2S" },   { 7, "Form3S" },  { 22, "Tensor" } };
  for(const Refused &c : Bad) {
    // Starting from a non-null function makes the null check below meaningful: only an assignment
    // by the second call can clear f.
    ChangeOfCoordinatesFunction f = ChangeOfCoord_Form0;
    const std::string text = Test_ErrorText([&] { f = Get_ChangeOfCoordinates(1, c.Field); });
    EXPECT_NE(text.find(std::string("Unknown type of field (") + c.Name + ")"), std::string::npos)
      << text;
    // Outside Test_ErrorText the exit-on-error guard is gone, so the same refusal must now return,
    // with a null function.
    f = Get_ChangeOfCoordinates(1, c.Field);
    EXPECT_EQ(f, nullptr);
  }
}

TEST(ChangeOfCoordinates, FormsOnARandomTetrahedron)
{
  std::mt19937 g(13);
  std::uniform_real_distribution<double> d(-1., 1.);
  TestElement t(TETRAHEDRON);
  // Corner 0 is near the origin and corners 1, 2 and 3 near the unit points of x, y and z, each
  // coordinate moved by up to 1. The determinant may have either sign, so the checks below use it
  // signed.
  for(int k = 0; k < 4; k++)
    t.E.x[k] = d(g) + (k == 1), t.E.y[k] = d(g) + (k == 2), t.E.z[k] = d(g) + (k == 3);
  int dim;
  JacobianFunction f = Get_JacobianFunction(3, TETRAHEDRON, &dim);
  Get_ShapeFunctionsAtPoint(&t.E, 0.2, 0.3, 0.1);
  t.E.DetJac = f(&t.E, t.E.Jac);
  Get_InverseMatrix(dim, TETRAHEDRON, t.E.DetJac, t.E.Jac, t.E.InvJac);
  for(int trial = 0; trial < 5; trial++) {
    double a[3] = { d(g), d(g), d(g) }, b[3] = { d(g), d(g), d(g) }, fa[3], fb[3];
    ChangeOfCoord_Form1(&t.E, a, fa);
    ChangeOfCoord_Form2(&t.E, b, fb);
    // circulation times flux is invariant up to the volume change
    EXPECT_NEAR(ScalarProduct_Vector(fa, fb), ScalarProduct_Vector(a, b) / t.E.DetJac, 1e-12);
    // in place
    double c[3] = { a[0], a[1], a[2] };
    ChangeOfCoord_Form1(&t.E, c, c);
    // Exact equality is meant: with input and output the same array, writing a component before
    // the others are computed would change the result.
    for(int k = 0; k < 3; k++) EXPECT_EQ(c[k], fa[k]);
  }
  // a density of integral 1 on the reference tetrahedron stays of integral 1
  double in[3] = { 6., 0., 0. }, out[3];
  ChangeOfCoord_Form3(&t.E, in, out);
  // The reference volume is 1/6, so 6 / DetJac times DetJac / 6 gives 1.
  EXPECT_NEAR(out[0] * t.E.DetJac / 6., 1., 1e-13);
  double s[3] = { 2., 3., 4. }, v[3];
  ChangeOfCoord_Form1S(&t.E, s, v);
  // Only the first input component counts here: 2 becomes a z component of 2 / DetJac.
  EXPECT_EQ(v[0], 0.);
  EXPECT_NEAR(v[2], 2. / t.E.DetJac, 1e-15);
  ChangeOfCoord_Form2P(&t.E, s, v);
  EXPECT_NEAR(v[0], (2. * t.E.Jac[0][0] + 3. * t.E.Jac[1][0]) / t.E.DetJac, 1e-14);
  EXPECT_EQ(v[2], 0.);
  ChangeOfCoord_Vector(&t.E, s, v);
  EXPECT_EQ(v[2], 4.);
  double p[3] = { 1., 2., 3. }, q[3] = { 4., 5., 6. };
  // 1*4 + 2*5 = 14 leaves out the third components, 3*6 = 18 takes only those, and 1*4 = 4 only
  // the first.
  EXPECT_EQ(ScalarProduct_2D(p, q), 14.);
  EXPECT_EQ(ScalarProduct_Perpendicular(p, q), 18.);
  EXPECT_EQ(ScalarProduct_Scalar(p, q), 4.);
}

TEST(ChangeOfCoordinates, NullDeterminants)
{
  TestElement t(TRIANGLE);
  t.E.DetJac = 0.;
  struct Bad { ChangeOfCoordinatesFunction Function; const char *Text; };
  static const Bad Cases[] = {
    { ChangeOfCoord_Form2,  "Null determinant in 'ChangeOfCoord_Form2'" },
    { ChangeOfCoord_Form3,  "Null determinant in 'ChangeOfCoord_Form3'" },
    { ChangeOfCoord_Form1S, "Null determinant in 'ChangeOfCoord_Form1S'" },
    { ChangeOfCoord_Form2P, "Null determinant in 'ChangeOfCoord_Form2P'" },
  };
  for(const Bad &c : Cases) {
    double in[3] = { 1., 1., 1. }, out[3] = { 7., 7., 7. };
    const std::string text = Test_ErrorText([&] { c.Function(&t.E, in, out); });
    EXPECT_NE(text.find(c.Text), std::string::npos) << "3." << text;
    // Three untouched sevens sum to 21, so a form that wrote before testing the determinant would
    // normally show here.
    EXPECT_EQ(out[0] + out[1] + out[2], 21.);
  }
}
