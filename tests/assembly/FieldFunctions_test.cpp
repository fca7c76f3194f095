// tests/assembly/FieldFunctions_test.cpp
// 1.* interpolation: linear scalar, vector and tensor fields on a two-triangle view are read
//     back exactly inside the elements, by the typed functions and by Field;
// 2.* view lists: the last view without parameters, sums over listed views, Field's kind
//     taken from each view;
// 3.* steps and harmonics: complex values from consecutive steps, a step argument, real
//     results of the real functions in a complex system, a result stored over its argument;
// 4.* points outside a view and refused input: every message with its numbers.
#include "BuiltinTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "assembly/ValueKernel.h"
#include "common/GmshBridge.h"

#include <gmsh.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

namespace {

Value point(double x, double y, double z = 0.) { return Test_Value(VECTOR, {x, y, z}); }

// Nodal values of one view: (x, y, component, step) -> value.
typedef std::function<double(double, double, int, int)> NodalField;

// The unit square as two triangles; each triangle's values run step after step, node after
// node, component after component, as the parsed view format stores them.
std::string squareView(int NbrComp, int NbrSteps, const NodalField &f)
{
  static const double tri[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
  const char *kind = NbrComp == 1 ? "ST" : NbrComp == 3 ? "VT" : "TT";
  std::string s = "View \"v\" {\n";
  char buf[64];
  for(const auto &t : tri) {
    s += kind;
    s += "(";
    for(int n = 0; n < 3; n++) {
      snprintf(buf, sizeof(buf), "%s%.17g,%.17g,0", n ? "," : "", t[n][0], t[n][1]);
      s += buf;
    }
    s += "){";
    for(int st = 0; st < NbrSteps; st++)
      for(int n = 0; n < 3; n++)
        for(int c = 0; c < NbrComp; c++) {
          snprintf(buf, sizeof(buf), "%s%.17g", st || n || c ? "," : "", f(t[n][0], t[n][1], c, st));
          s += buf;
        }
    s += "};\n";
  }
  return s + "};\n";
}

NodalField constant(double v) { return [v](double, double, int, int) { return v; }; }
// One value per step, the same for every component.
NodalField perStep(std::vector<double> v) { return [v](double, double, int, int st) { return v[st]; }; }

class FieldFunctions : public ::testing::Test {
 protected:
  std::string dir;
  int files = 0;
  void SetUp() override
  {
    Gmsh_Initialize();
    char pattern[] = "/tmp/kestrum_field_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
  }
  void TearDown() override
  {
    std::vector<int> tags;
    gmsh::view::getTags(tags);
    for(int tag : tags) gmsh::view::remove(tag);
    Gmsh_Finalize();
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  // Loads one more view, as reading a file into the mesher does.
  void load(const std::string &text)
  {
    std::string file = dir + "/v" + std::to_string(files++) + ".pos";
    std::ofstream(file) << text;
    ASSERT_TRUE(Gmsh_Call([&] { gmsh::merge(file); }));
  }
};

// ---- 1. interpolation ----

TEST_F(FieldFunctions, LinearFieldsAreReadExactly)
{
  // Component c of the field: (c+1) + 2x - 3y + c*x*0.5, linear in x and y.
  NodalField linear = [](double x, double y, int c, int) { return (c + 1) + 2 * x - 3 * y + 0.5 * c * x; };
  load(squareView(1, 1, linear));
  load(squareView(3, 1, linear));
  load(squareView(9, 1, linear));
  Test_Harmonics har(1);
  struct Case {
    const char *Name;
    int View, Type;
  };
  static const Case Cases[] = {
      {"ScalarField", 0, SCALAR}, {"VectorField", 1, VECTOR}, {"TensorField", 2, TENSOR},
      {"ScalarSearch", 0, SCALAR}, {"VectorSearch", 1, VECTOR}, {"Field", 0, SCALAR},
      {"Field", 1, VECTOR}, {"Field", 2, TENSOR},
  };
  static const double Points[][2] = {{0.7, 0.2}, {0.2, 0.7}, {0.31, 0.3}, {0.999, 0.001}};
  for(const Case &c : Cases)
    for(const auto &p : Points) {
      SCOPED_TRACE(std::string(c.Name) + " view " + std::to_string(c.View) + " at " +
                   std::to_string(p[0]) + "," + std::to_string(p[1]));
      Value v = Test_Call(c.Name, {(double)c.View}, 1)({point(p[0], p[1])});
      EXPECT_EQ(v.Type, c.Type);
      for(int j = 0; j < Cal_NbrComponents(c.Type); j++)
        EXPECT_NEAR(v.Val[j], linear(p[0], p[1], j, 0), 1e-12) << "component " << j;
    }
}

// ---- 2. view lists ----

TEST_F(FieldFunctions, ViewLists)
{
  Test_Harmonics har(1);
  load(squareView(1, 1, constant(1.5)));
  load(squareView(1, 1, constant(1.5)));
  load(squareView(1, 1, constant(7.)));
  Value p = point(0.5, 0.25);
  // Without parameters the last loaded view is read.
  EXPECT_EQ(Test_Call("ScalarField", {}, 1)({p}).Val[0], 7.);
  EXPECT_EQ(Test_Call("Field", {}, 1)({p}).Val[0], 7.);
  EXPECT_EQ(Test_Call("ScalarField", {0, 1}, 1)({p}).Val[0], 3.);
  EXPECT_EQ(Test_Call("Field", {0, 1}, 1)({p}).Val[0], 3.);
  // Parameters are truncated, and a view may be listed twice.
  EXPECT_EQ(Test_Call("ScalarField", {2.9, 2, -0.5}, 1)({p}).Val[0], 15.5);
}

TEST_F(FieldFunctions, FieldTakesTheKindOfEachView)
{
  Test_Harmonics har(1);
  load(squareView(3, 1, [](double, double, int c, int) { return c + 1.; }));
  load(squareView(9, 1, [](double, double, int c, int) { return 10. * c; }));
  load(squareView(3, 1, constant(0.5)));
  Value p = point(0.5, 0.25);
  Value v = Test_Call("Field", {0, 2}, 1)({p});
  EXPECT_EQ(v.Type, VECTOR);
  EXPECT_EQ(v.Val[0], 1.5);
  EXPECT_EQ(v.Val[1], 2.5);
  EXPECT_EQ(v.Val[2], 3.5);
  for(int j = 3; j < MAX_DIM; j++) EXPECT_EQ(v.Val[j], 0.) << j;  // all nine slots cleared
  v = Test_Call("Field", {1}, 1)({p});
  EXPECT_EQ(v.Type, TENSOR);
  for(int j = 0; j < 9; j++) EXPECT_EQ(v.Val[j], 10. * j) << j;
  // A scalar search does not match a vector view: the typed result stays zero.
  v = Test_Call("ScalarField", {0}, 1)({p});
  EXPECT_EQ(v.Type, SCALAR);
  EXPECT_EQ(v.Val[0], 0.);
}

// ---- 3. steps and harmonics ----

TEST_F(FieldFunctions, ComplexValuesFromConsecutiveSteps)
{
  load(squareView(1, 2, perStep({2., 3.})));                 // view 0
  load(squareView(3, 4, perStep({1., 10., 100., 1000.})));   // view 1
  load(squareView(9, 2, perStep({4., 5.})));                 // view 2
  Value p = point(0.25, 0.5);
  {
    Test_Harmonics har(2);
    Value v = Test_Call("ComplexScalarField", {0}, 1)({p});
    EXPECT_EQ(v.Type, SCALAR);
    EXPECT_EQ(v.Val[0], 2.);
    EXPECT_EQ(v.Val[MAX_DIM], 3.);
    v = Test_Call("ComplexVectorField", {1}, 2)({p, Test_Scalar(1.)});
    EXPECT_EQ(v.Type, VECTOR);
    for(int j = 0; j < 3; j++) {
      EXPECT_EQ(v.Val[j], 100.) << j;
      EXPECT_EQ(v.Val[MAX_DIM + j], 1000.) << j;
    }
    v = Test_Call("VectorField", {1}, 2)({p, Test_Scalar(3.7)});  // step truncated to 3
    EXPECT_EQ(v.Val[0], 1000.);
    EXPECT_EQ(v.Val[MAX_DIM], 0.);
    // Only the complex form reads the next step; the real one gives a real tensor.
    v = Test_Call("TensorField", {2}, 1)({p});
    for(int j = 0; j < 9; j++) {
      EXPECT_EQ(v.Val[j], 4.) << j;
      EXPECT_EQ(v.Val[MAX_DIM + j], 0.) << j;
    }
    v = Test_Call("ComplexTensorField", {2}, 1)({p});
    EXPECT_EQ(v.Type, TENSOR);
    for(int j = 0; j < 9; j++) {
      EXPECT_EQ(v.Val[j], 4.) << j;
      EXPECT_EQ(v.Val[MAX_DIM + j], 5.) << j;
    }
    // Field: step 1 as harmonic 1 in a complex system.
    v = Test_Call("Field", {0}, 1)({p});
    EXPECT_EQ(v.Val[0], 2.);
    EXPECT_EQ(v.Val[MAX_DIM], 3.);
  }
  {
    Test_Harmonics har(1);
    Value v = Test_Call("ComplexScalarField", {0}, 1)({p});
    EXPECT_EQ(v.Val[0], 2.);
    EXPECT_EQ(v.Val[MAX_DIM], 777.);  // harmonic 1 is not live: left alone
  }
}

TEST_F(FieldFunctions, ResultOverItsArgument)
{
  load(squareView(3, 2, [](double x, double y, int c, int st) { return st ? -x : x + y + c; }));
  Test_Harmonics har(2);
  for(const char *name : {"VectorField", "ComplexVectorField", "Field"}) {
    SCOPED_TRACE(name);
    Test_Call call(name, {}, 1);
    Value a = point(0.5, 0.25);
    call.Call.Fct(&call.Call, &a, &a);
    EXPECT_EQ(a.Type, VECTOR);
    EXPECT_NEAR(a.Val[0], 0.75, 1e-14);
    EXPECT_NEAR(a.Val[2], 2.75, 1e-14);
    EXPECT_NEAR(a.Val[MAX_DIM], std::string(name) == "VectorField" ? 0. : -0.5, 1e-14);
  }
}

// ---- 4. outside points and refused input ----

TEST_F(FieldFunctions, PointsOutsideTheView)
{
  load(squareView(1, 2, perStep({2., 3.})));
  Test_Harmonics har(2);
  Value out = point(5., 5.);
  Value v = Test_Call("ComplexScalarField", {0, 0}, 1)({out});
  EXPECT_EQ(v.Type, SCALAR);
  EXPECT_EQ(v.Val[0], 0.);
  EXPECT_EQ(v.Val[MAX_DIM], 0.);
  EXPECT_EQ(Test_Call("ScalarField", {0}, 2)({out, Test_Scalar(1.)}).Val[0], 0.);
  EXPECT_EQ(Test_Call("Field", {0}, 1).Error({out}), "Did not find data in View[0] at point (5,5,0)");
  EXPECT_EQ(Test_Call("Field", {0}, 1).Error({point(0.5, -0.25, 1.5)}),
            "Did not find data in View[0] at point (0.5,-0.25,1.5)");
}

TEST_F(FieldFunctions, RefusedInput)
{
  load(squareView(1, 2, perStep({2., 3.})));
  load(squareView(1, 1, constant(1.)));
  Test_Harmonics har(2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Value in = point(0.5, 0.25), out = point(5., 5.);
  struct Case {
    const char *Name;
    std::vector<double> Views;
    std::vector<Value> Arguments;
    const char *Error;
  };
  const Case Cases[] = {
      {"ScalarField", {0}, {Test_Scalar(1.)}, "View[] expects XYZ coordinates as argument"},
      {"Field", {0}, {Test_Value(TENSOR, {0})}, "View[] expects XYZ coordinates as argument"},
      {"VectorField", {0}, {}, "View[] expects XYZ coordinates as argument"},
      {"ScalarField", {0}, {in, point(1., 0.)}, "Expected scalar second argument"},
      {"ScalarField", {2}, {in}, "View[2] does not exist"},
      {"TensorField", {0, -1}, {in}, "View[-1] does not exist"},
      {"Field", {1, 2}, {in}, "View[2] does not exist"},
      {"Field", {-3}, {in}, "View[-3] does not exist"},
      {"ScalarField", {1e300}, {in}, "View[2147483647] does not exist"},
      {"ScalarField", {-1e300}, {in}, "View[-2147483648] does not exist"},
      {"Field", {nan}, {in}, "View[-1] does not exist"},
      {"ScalarField", {0}, {in, Test_Scalar(2.)}, "Invalid step 2 in View[0]"},
      {"ScalarField", {0}, {out, Test_Scalar(2.)}, "Invalid step 2 in View[0]"},
      {"ScalarField", {0, 1}, {in, Test_Scalar(1.)}, "Invalid step 1 in View[1]"},
      {"ScalarField", {0}, {in, Test_Scalar(-1.)}, "Invalid step -1 in View[0]"},
      {"ScalarField", {0}, {in, Test_Scalar(nan)}, "Invalid step -1 in View[0]"},
      {"ComplexScalarField", {0}, {in, Test_Scalar(1.)}, "Invalid step 2 in View[0]"},
      {"ComplexScalarField", {1}, {out, Test_Scalar(1e300)}, "Invalid step 2147483646 in View[1]"},
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(std::string(c.Name) + " -> " + c.Error);
    EXPECT_EQ(Test_Call(c.Name, c.Views, (int)c.Arguments.size()).Error(c.Arguments), c.Error);
  }
}

TEST_F(FieldFunctions, NoViewLoaded)
{
  Test_Harmonics har(1);
  EXPECT_EQ(Test_Call("ScalarField", {}, 1).Error({point(0, 0)}), "View[-1] does not exist");
  EXPECT_EQ(Test_Call("Field", {}, 1).Error({point(0, 0)}), "View[-1] does not exist");
  EXPECT_EQ(Test_Call("VectorField", {0}, 1).Error({point(0, 0)}), "View[0] does not exist");
}

}  // namespace
