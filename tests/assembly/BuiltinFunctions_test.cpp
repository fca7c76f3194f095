// tests/assembly/BuiltinFunctions_test.cpp
// 1.* the table and the binding of a call site (counts, parity, unknown names, Modulo);
// 2.* mathematical functions over a grid against the C library and GSL; the Bessel
//     derivatives against GSL's own derivative recurrences, finite at 0;
// 3.* algebra, complex and tensor functions (rotation, norms, unit vectors, phasors,
//     intervals, builders, components, coordinate systems);
// 4.* coordinate and element functions: the state point, region areas and volumes of real
//     meshes (per region and mesh, tilted surfaces), the ellipse projection, kernels;
// 5.* functions of the current element: interpolated coordinates against the affine and
//     bilinear maps, normals and tangents against cross products, element measures of every
//     type, the element comparison, edge differences against the global edge direction, the
//     virtual-work kernel against analytic gradients, and every refusal text.
#include "BuiltinTestSupport.h"
#include "assembly/BuiltinFunctionTable.h"
#include "geometry/ElementTestSupport.h"
#include "geometry/Jacobian.h"
#include "geometry/MeshTestSupport.h"

#include <gsl/gsl_sf_bessel.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

// ---- 1. table and binding ----

TEST(BuiltinFunctionTable, Binding)
{
  BuiltinFunctionCall call = {};
  const BuiltinFunctionRow *interval = Builtin_RowOfName("Interval");
  double p[3] = {1, 2, 3};
  EXPECT_EQ(Test_ErrorOf([&] { Builtin_BindCall(interval, 3, 2, p, &call); }),
            "Wrong number of parameters for Function 'Interval' (2 instead of 3)");
  EXPECT_EQ(Test_ErrorOf([&] { Builtin_BindCall(interval, 2, 3, p, &call); }),
            "Wrong number of arguments for Function 'Interval' (2 instead of 3)");
  EXPECT_EQ(call.Fct, nullptr);  // nothing written on a refusal
  EXPECT_EQ(Test_ErrorOf([&] { Builtin_BindCall(Builtin_RowOfName("InterpolationLinear"), 1, 3, p, &call); }),
            "Wrong number of parameters for Function 'InterpolationLinear' (3 is not even)");
  // Free counts are stored; an even count for any-even parameters passes.
  ASSERT_EQ(Builtin_BindCall(Builtin_RowOfName("Complex"), 3, 0, nullptr, &call), 0);
  EXPECT_EQ(call.NbrArguments, 3);
  EXPECT_EQ(call.Parameters, nullptr);
  ASSERT_EQ(Builtin_BindCall(Builtin_RowOfName("InterpolationBilinear"), 2, 3, p, &call), 0);
  EXPECT_EQ(call.NbrParameters, 3);
  EXPECT_EQ(call.Parameters, p);
  // Without an argument list inside a user function: the enclosing arguments, no check.
  ASSERT_EQ(Builtin_BindCall(Builtin_RowOfName("Atan2"), -1, 0, nullptr, &call), 0);
  EXPECT_EQ(call.NbrArguments, 2);
  EXPECT_EQ(Builtin_RowOfName("exp"), nullptr);
  EXPECT_EQ(Builtin_RowOfName("Modulo")->Fct, F_Fmod);  // the run-time word for the remainder
  EXPECT_STREQ(Builtin_RowOfName("XYZ")->Name, "XYZ");
  EXPECT_EQ(Builtin_RowOfName("XYZ")->Fct, F_CoordXYZ);
}

// ---- 2. mathematical functions ----

TEST(BuiltinMath, AgainstTheCLibrary)
{
  struct Case {
    const char *Name;
    double (*f)(double);
    double lo, hi;
  };
  static const Case cases[] = {
    {"Exp", exp, -5, 5},      {"Log", log, 0.1, 10},   {"Log10", log10, 0.1, 10}, {"Sqrt", sqrt, 0, 9},
    {"Sin", sin, -4, 4},      {"Asin", asin, -1, 1},   {"Cos", cos, -4, 4},       {"Acos", acos, -1, 1},
    {"Tan", tan, -1.5, 1.5},  {"Atan", atan, -9, 9},   {"Sinh", sinh, -3, 3},     {"Cosh", cosh, -3, 3},
    {"Tanh", tanh, -3, 3},    {"Fabs", fabs, -3, 3},   {"Floor", floor, -3, 3},   {"Ceil", ceil, -3, 3},
  };
  for(int nbrHar = 1; nbrHar <= 2; nbrHar++) {
    Test_Harmonics har(nbrHar);
    for(const Case &c : cases) {
      SCOPED_TRACE(c.Name);
      Test_Call f(c.Name);
      for(int i = 0; i <= 20; i++) {
        double x = c.lo + (c.hi - c.lo) * i / 20.3;
        Value r = f({Test_Scalar(x, 3.)});  // the imaginary part is not used
        EXPECT_EQ(r.Type, SCALAR);
        EXPECT_DOUBLE_EQ(r.Val[0], c.f(x)) << x;
        EXPECT_EQ(r.Val[MAX_DIM], nbrHar == 2 ? 0. : 777.);
      }
      std::string want = std::string("Non scalar argument for function '") + c.Name + "'";
      EXPECT_EQ(f.Error({Test_Value(VECTOR, {1, 2, 3})}), want);
    }
  }
  Test_Harmonics har(1);
  Test_Call atan2f("Atan2"), fmodf("Fmod"), sign("Sign"), sq("Sqrt");
  EXPECT_DOUBLE_EQ(atan2f({Test_Scalar(1.), Test_Scalar(-1.)}).Val[0], 3 * M_PI / 4);  // (y, x)
  EXPECT_DOUBLE_EQ(fmodf({Test_Scalar(-7.5), Test_Scalar(2.)}).Val[0], -1.5);
  EXPECT_EQ(atan2f.Error({Test_Scalar(1.), Test_Value(VECTOR, {1})}), "Non scalar argument(s) for function 'Atan2'");
  EXPECT_EQ(sign({Test_Scalar(0.)}).Val[0], 1.);
  EXPECT_EQ(sign({Test_Scalar(-0.5)}).Val[0], -1.);
  EXPECT_EQ(sign({Test_Scalar(NAN)}).Val[0], 0.);
  EXPECT_TRUE(std::isnan(sq({Test_Scalar(-1.)}).Val[0]));  // NaN, not an error
  Test_Call rnd("Rand");
  for(int i = 0; i < 100; i++) {
    double r = rnd({Test_Scalar(3.)}).Val[0];
    EXPECT_TRUE(r >= 0. && r <= 3.) << r;
  }
  EXPECT_EQ(rnd.Error({Test_Value(VECTOR, {1})}), "Non scalar argument for function 'Rand");
}

TEST(BuiltinMath, BesselAgainstGsl)
{
  Test_Harmonics har(1);
  Test_Call J("Jn"), Y("Yn"), dJ("dJn"), dY("dYn");
  for(int n = 0; n <= 4; n++)
    for(int i = 1; i <= 25; i++) {
      double x = 0.37 * i;
      SCOPED_TRACE("2.n=" + std::to_string(n) + " x=" + std::to_string(x));
      EXPECT_NEAR(J({Test_Scalar(n + 0.7), Test_Scalar(x)}).Val[0], gsl_sf_bessel_Jn(n, x), 1e-12);
      EXPECT_NEAR(Y({Test_Scalar(n), Test_Scalar(x)}).Val[0], gsl_sf_bessel_Yn(n, x), 1e-11 * (1 + fabs(gsl_sf_bessel_Yn(n, x))));
      // J_n' = (J_(n-1) - J_(n+1)) / 2 from GSL's values, and -J_1 for n = 0.
      double dj = n ? 0.5 * (gsl_sf_bessel_Jn(n - 1, x) - gsl_sf_bessel_Jn(n + 1, x)) : -gsl_sf_bessel_J1(x);
      double dy = n ? 0.5 * (gsl_sf_bessel_Yn(n - 1, x) - gsl_sf_bessel_Yn(n + 1, x)) : -gsl_sf_bessel_Y1(x);
      EXPECT_NEAR(dJ({Test_Scalar(n), Test_Scalar(x)}).Val[0], dj, 1e-12);
      EXPECT_NEAR(dY({Test_Scalar(n), Test_Scalar(x)}).Val[0], dy, 1e-10 * (1 + fabs(dy)));
    }
  // At 0: J_1'(0) = 1/2, J_n'(0) = 0 for n >= 2, J_0'(0) = 0; Y_n' tends to +infinity.
  EXPECT_EQ(dJ({Test_Scalar(1), Test_Scalar(0.)}).Val[0], 0.5);
  EXPECT_EQ(dJ({Test_Scalar(3), Test_Scalar(0.)}).Val[0], 0.);
  EXPECT_EQ(dJ({Test_Scalar(0), Test_Scalar(0.)}).Val[0], 0.);
  EXPECT_EQ(dY({Test_Scalar(2), Test_Scalar(0.)}).Val[0], HUGE_VAL);
  EXPECT_EQ(dY.Error({Test_Value(VECTOR, {1}), Test_Scalar(0.)}), "Non scalar argument(s) for function 'dYn'");
}

TEST(BuiltinMath, PrintfReturnsItsArgument)
{
  Test_Harmonics har(2);
  Test_Call p("Printf");
  testing::internal::CaptureStdout();
  Value r = p({Test_Scalar(1., 2.)});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1,2)\n");
  EXPECT_EQ(r.Val[0], 1.);
  EXPECT_EQ(r.Val[MAX_DIM], 2.);
}

// ---- 3. algebra, complex and tensor functions ----

TEST(BuiltinAlgebra, NormsUnitsAndComplexParts)
{
  Test_Harmonics har(2);
  Test_Call norm("Norm"), squ("SquNorm"), unit("Unit"), re("Re"), im("Im"), conj("Conj"), pol("Cart2Pol");
  Value v = Test_Value(VECTOR, {1, 2, 0}, {0, 0, 2});
  EXPECT_DOUBLE_EQ(norm({v}).Val[0], 3.);  // over the six real and imaginary components
  EXPECT_DOUBLE_EQ(squ({v}).Val[0], 9.);
  Value u = unit({v});
  EXPECT_DOUBLE_EQ(u.Val[1], 2. / 3.);
  EXPECT_DOUBLE_EQ(u.Val[MAX_DIM + 2], 2. / 3.);
  Value tiny = unit({Test_Value(VECTOR, {1e-31, 0, 0}, {0, 0, 0})});
  EXPECT_EQ(tiny.Val[0], 0.);  // not a division by a vanishing norm
  EXPECT_EQ(Test_Call("Normalized")({v}).Val[1], u.Val[1]);
  EXPECT_EQ(norm.Error({Test_Value(TENSOR, {1}, {0})}), "Wrong type of argument for function 'Norm'");

  Value z = Test_Scalar(3., -4.);
  EXPECT_EQ(re({z}).Val[MAX_DIM], 0.);
  EXPECT_EQ(im({z}).Val[0], -4.);
  EXPECT_EQ(conj({z}).Val[MAX_DIM], 4.);
  Value p = pol({z});
  EXPECT_DOUBLE_EQ(p.Val[0], 5.);
  EXPECT_DOUBLE_EQ(p.Val[MAX_DIM], atan2(-4., 3.));
  EXPECT_EQ(re.Error({Test_Value(3, {})}), "Unknown type of arguments in function 'Re'");

  // TanhC2 is the complex tanh.
  Test_Call th("TanhC2");
  for(double x : {-1.2, 0.3, 2.}) {
    std::complex<double> want = std::tanh(std::complex<double>(x, 0.7));
    Value r = th({Test_Scalar(x, 0.7)});
    EXPECT_NEAR(r.Val[0], want.real(), 1e-14);
    EXPECT_NEAR(r.Val[MAX_DIM], want.imag(), 1e-14);
  }
  Test_Call cplx("Complex", {}, 2);
  Value c = cplx({Test_Value(VECTOR, {1, 2, 3}), Test_Value(VECTOR, {4, 5, 6})});
  EXPECT_EQ(c.Val[MAX_DIM + 1], 5.);
  EXPECT_EQ(cplx.Error({Test_Value(VECTOR, {1}), Test_Scalar(1.)}), "Mixed type of arguments in function 'Complex'");
  Test_Call three("Complex", {}, 3);
  EXPECT_NE(three.Error({Test_Scalar(1.), Test_Scalar(2.), Test_Scalar(3.)}), "");  // no third harmonic to write
}

TEST(BuiltinAlgebra, TimeAndIntervals)
{
  Test_Harmonics har(1);
  double savedTime = Current.Time;
  Current.Time = 0.25;
  Test_Call cosw("F_Cos_wt_p", {2., 0.5}), sinw("F_Sin_wt_p", {2., 0.5});
  EXPECT_DOUBLE_EQ(cosw({}).Val[0], cos(2. * 0.25 + 0.5));
  EXPECT_DOUBLE_EQ(sinw({}).Val[0], sin(2. * 0.25 + 0.5));
  Test_Call mh("Complex_MH", {1.}, 2);  // cos and sin parts at one frequency
  EXPECT_NEAR(mh({Test_Scalar(2.), Test_Scalar(3.)}).Val[0], 2. * cos(M_PI / 2) - 3. * sin(M_PI / 2), 1e-15);
  Test_Call mhBad("Complex_MH", {1., 2.}, 2);
  EXPECT_EQ(mhBad.Error({Test_Scalar(2.), Test_Scalar(3.)}),
            "Number of components does not equal twice the number of frequencies in Complex_MH");
  Current.Time = savedTime;

  Test_Call period("F_Period", {2.});
  EXPECT_EQ(period({Test_Scalar(-2.)}).Val[0], 2.);  // fmod gives -0, plus T
  EXPECT_EQ(period({Test_Scalar(5.)}).Val[0], 1.);
  Test_Call interval("Interval", {1., 2., 1.});  // 1 + a < x < 2 + b
  struct Case {
    double x, expected;
  };
  for(Case c : {Case{1., 0.}, Case{1.0001, 1.}, Case{2., 0.}, Case{1.9999, 1.}})
    EXPECT_EQ(interval({Test_Scalar(c.x), Test_Scalar(0.), Test_Scalar(0.)}).Val[0], c.expected) << c.x;

  Test_Harmonics complex(2);
  EXPECT_EQ(period.Error({Test_Scalar(1., 0.)}), "Function 'F_Period' not valid for Complex");
  Value p = cosw({});
  EXPECT_DOUBLE_EQ(p.Val[0], cos(0.5));
  EXPECT_DOUBLE_EQ(p.Val[MAX_DIM], sin(0.5));
  p = sinw({});
  EXPECT_DOUBLE_EQ(p.Val[MAX_DIM], -cos(0.5));
}

TEST(BuiltinAlgebra, TensorsAndComponents)
{
  Test_Harmonics har(2);
  // Rotate by (a, b, c): a rotation (orthonormal rows, determinant 1); with only c it turns
  // about z.
  Test_Call rot("Rotate");
  Value ex = Test_Value(VECTOR, {1, 0, 0}, {0, 0, 1});
  Value r = rot({ex, Test_Scalar(0., 0.), Test_Scalar(0., 0.), Test_Scalar(M_PI / 2, 0.)});
  EXPECT_NEAR(r.Val[0], 0., 1e-15);
  EXPECT_NEAR(r.Val[1], 1., 1e-15);
  EXPECT_NEAR(r.Val[MAX_DIM + 2], 1., 1e-15);
  Value id = Test_Value(TENSOR_DIAG, {1, 1, 1}, {0, 0, 0});
  Value m = rot({id, Test_Scalar(0.3, 0.), Test_Scalar(-1.1, 0.), Test_Scalar(2.2, 0.)});  // R^T I R = I
  for(int e = 0; e < 9; e++) EXPECT_NEAR(m.Val[e], e % 4 == 0 ? 1. : 0., 1e-14) << e;
  EXPECT_EQ(rot.Error({Test_Scalar(1., 0.), Test_Scalar(0.), Test_Scalar(0.), Test_Scalar(0.)}),
            "Wrong type of argument(s) for function 'Rotate'");

  Test_Call tensorV("TensorV"), det("Det"), inv("Inv"), tr("TTrace"), tp("Transpose");
  Value t = tensorV({Test_Value(VECTOR, {2, 0, 0}, {0, 0, 0}), Test_Value(VECTOR, {1, 3, 0}, {0, 0, 0}),
                     Test_Value(VECTOR, {0, 0, 4}, {0, 1, 0})});
  EXPECT_EQ(t.Type, TENSOR);
  EXPECT_EQ(t.Val[3], 1.);  // rows are the vectors
  EXPECT_EQ(t.Val[MAX_DIM + 7], 1.);
  EXPECT_EQ(det({t}).Val[0], 24.);
  EXPECT_EQ(tr({t}).Val[0], 9.);
  EXPECT_EQ(tp({t}).Val[1], 1.);
  EXPECT_EQ(det.Error({ex}), "Wrong type of argument for function 'Det'");
  EXPECT_EQ(inv.Error({ex}), "Wrong type of argument for function 'Inverse'");
  EXPECT_EQ(tr.Error({ex}), "Wrong type of argument for function 'Trace'");
  EXPECT_EQ(tensorV.Error({ex, Test_Scalar(1., 0.), ex}), "Non scalar argument(s) for function 'TensorV'");

  Test_Call sym("TensorSym"), xy("CompXY"), zy("CompZY"), cy("CompY"), dyad("SquDyadicProduct");
  Value s = sym({Test_Scalar(1, 0), Test_Scalar(2, 5), Test_Scalar(3, 0), Test_Scalar(4, 0), Test_Scalar(5, 6), Test_Scalar(6, 0)});
  EXPECT_EQ(s.Type, TENSOR_SYM);
  EXPECT_EQ(xy({s}).Val[MAX_DIM], 5.);
  EXPECT_EQ(zy({s}).Val[MAX_DIM], 6.);  // yz = zy in the symmetric storage
  EXPECT_EQ(xy({id}).Val[0], 0.);       // off the diagonal of a diagonal tensor
  EXPECT_EQ(cy({ex}).Val[0], 0.);
  EXPECT_EQ(cy.Error({s}), "Non vector argument for function 'CompY'");
  EXPECT_EQ(xy.Error({ex}), "Non tensor argument for function 'CompXY'");
  Value d = dyad({Test_Value(VECTOR, {1, 2, 3}, {9, 9, 9})});
  EXPECT_EQ(d.Type, TENSOR_SYM);
  EXPECT_EQ(d.Val[4], 6.);  // yz
  EXPECT_EQ(d.Val[MAX_DIM + 4], 0.);
  EXPECT_EQ(dyad.Error({s}), "Non vector argument for function 'TensorDyadic'");
  EXPECT_EQ(sym.Error({ex, ex, ex, ex, ex, ex}), "Non scalar argument(s) for function 'TensorSym'");

  // Cart2Sph: orthonormal rows, the first the radial direction; Cart2Cyl likewise.
  Test_Call sph("Cart2Sph"), cyl("Cart2Cyl");
  Value p = Test_Value(VECTOR, {1., -2., 2.}, {0, 0, 0});
  Value S = sph({p}), Cy = cyl({p});
  for(const Value &q : {S, Cy}) {
    for(int i = 0; i < 3; i++)
      for(int j = 0; j < 3; j++) {
        double dot = 0.;
        for(int k = 0; k < 3; k++) dot += q.Val[3 * i + k] * q.Val[3 * j + k];
        EXPECT_NEAR(dot, i == j ? 1. : 0., 1e-14);
      }
    EXPECT_EQ(q.Val[MAX_DIM + 4], 0.);
  }
  EXPECT_NEAR(S.Val[0], 1. / 3., 1e-15);
  EXPECT_NEAR(S.Val[2], 2. / 3., 1e-15);
  EXPECT_EQ(sph.Error({s}), "Vector argument required for Function 'Cart2Sph'");
  Value uz = Test_Call("UnitVectorZ")({});
  EXPECT_EQ(uz.Val[2], 1.);
  EXPECT_EQ(uz.Val[MAX_DIM + 2], 0.);
}

// ---- 4. coordinate and element functions ----

TEST(BuiltinCoord, PointsAndKernels)
{
  Test_Harmonics har(2);
  EvaluationState saved = Current;
  Current.x = 1., Current.y = 2., Current.z = 3., Current.xs = 1., Current.ys = 0., Current.zs = 3.;
  EXPECT_EQ(Test_Call("X")({}).Val[0], 1.);
  EXPECT_EQ(Test_Call("CoordXYZ")({}).Val[2], 3.);
  EXPECT_EQ(Test_Call("YS")({}).Val[0], 0.);
  Value b2 = Test_Call("BiotSavart", {2.})({});  // r = (0, 2, 0)
  EXPECT_NEAR(b2.Val[1], 1. / (2 * M_PI * 2.), 1e-15);
  Value b3 = Test_Call("BiotSavart", {3.})({});
  EXPECT_NEAR(b3.Val[1], 2. / (4 * M_PI * 8.), 1e-15);
  EXPECT_EQ(b3.Val[MAX_DIM + 1], 0.);
  EXPECT_EQ(Test_Call("BiotSavart", {4.}).Error({}), "Bad dimension for BiotSavart");
  Value pk = Test_Call("Pocklington", {1.5, 0.1})({});
  double R = sqrt(4. + 0.01), q = 1.5 * R, S = 2 * R * R - 0.03, H = 0.01 * q * q + S;
  EXPECT_NEAR(pk.Val[0], (cos(q) * H + S * q * sin(q)) / (4 * M_PI * pow(R, 5)), 1e-15);
  EXPECT_NEAR(pk.Val[MAX_DIM], (cos(q) * S * q - H * sin(q)) / (4 * M_PI * pow(R, 5)), 1e-15);
  Current.y = 0.;
  EXPECT_EQ(Test_Call("BiotSavart", {3.}).Error({}), "1/0 in 'F_BiotSavart'");
  EXPECT_EQ(Test_Call("Pocklington", {1., 0.}).Error({}), "1/0 in 'F_Pocklington'");

  // The nearest point of the ellipse, against a dense sampling of its boundary.
  Test_Call ell("ProjectPointOnEllipse", {2., 1.});
  for(const double *pt : {(const double[]){3., 0.5}, (const double[]){-0.5, 2.}, (const double[]){0.3, -0.2}}) {
    Value r = ell({Test_Value(VECTOR, {pt[0], pt[1], 0.}, {0, 0, 0})});
    double best = 1e300;
    for(int i = 0; i < 200000; i++) {
      double t = 2 * M_PI * i / 200000., d = hypot(2 * cos(t) - pt[0], sin(t) - pt[1]);
      best = std::min(best, d);
    }
    EXPECT_NEAR(hypot(r.Val[0] - pt[0], r.Val[1] - pt[1]), best, 1e-6);
    EXPECT_NEAR(r.Val[0] * r.Val[0] / 4 + r.Val[1] * r.Val[1], 1., 1e-9);  // on the ellipse
    EXPECT_EQ(r.Val[MAX_DIM], 0.);
  }
  Current = saved;
}

// Two regions of the square (0,0,0) (1,0,0) (1,1,1) (0,1,1), tilted out of the xy plane
// (area sqrt 2): two triangles in region 5, one quadrangle in region 6.
static const char TiltedSquare[] =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 1\n4 0 1 1\n$EndNodes\n"
  "$Elements\n3\n1 2 2 5 1 1 2 3\n2 2 2 5 1 1 3 4\n3 3 2 6 2 1 2 3 4\n$EndElements\n";

TEST(BuiltinCoord, SurfaceAreaPerRegionAndMesh)
{
  GeoData tilted, box;
  ASSERT_EQ(Test_LoadMesh(&tilted, Test_WriteTempFile("tilted.msh", TiltedSquare)), 0);
  ASSERT_EQ(Test_LoadMesh(&box, Test_DataPath("geometry/box-tet.msh")), 0);
  int savedRegion = Current.Region;
  Test_Harmonics har(1);
  Test_Call area("SurfaceArea");  // one call site, evaluated on several regions and meshes
  Geo_SetCurrentGeoData(&tilted);
  Current.Region = 5;
  EXPECT_NEAR(area({}).Val[0], sqrt(2.), 1e-14);
  Current.Region = 6;
  EXPECT_NEAR(area({}).Val[0], sqrt(2.), 1e-14);
  Current.Region = 7;
  EXPECT_EQ(area({}).Val[0], 0.);  // no element in the region
  Geo_SetCurrentGeoData(&box);
  Current.Region = 2;  // the bottom face of the unit cube
  EXPECT_NEAR(area({}).Val[0], 1., 1e-12);
  EXPECT_EQ(Test_Call("SurfaceArea", {1.}).Error({}),
            "Function 'SurfaceArea' only valid for Triangle or Quandrangle Elements");
  EXPECT_NEAR(Test_Call("GetVolume", {1.})({}).Val[0], 1., 1e-12);
  Geo_SetCurrentGeoData(&tilted);
  Current.Region = 5;
  EXPECT_NEAR(area({}).Val[0], sqrt(2.), 1e-14);
  EXPECT_EQ(Test_Call("GetVolume").Error({}), "Function 'GetVolume' only valid for Triangle");
  Current.Region = savedRegion;
  Geo_FreeGeoData(&tilted);
  Geo_FreeGeoData(&box);
}

TEST(BuiltinCoord, VolumesOfHexahedraAndPrisms)
{
  for(const char *name : {"geometry/box-hex.msh", "geometry/box-prism.msh"}) {
    SCOPED_TRACE(name);
    GeoData geo;
    ASSERT_EQ(Test_LoadMesh(&geo, Test_DataPath(name)), 0);
    Geo_SetCurrentGeoData(&geo);
    EXPECT_NEAR(Test_Call("GetVolume", {1.})({}).Val[0], 1., 1e-12);
    Geo_FreeGeoData(&geo);
  }
}

TEST(BuiltinCoord, NodeOfTheCurrentEntity)
{
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("tilted.msh", TiltedSquare)), 0);
  Geo_SetCurrentGeoData(&geo);
  int saved = Current.NumEntity;
  Current.NumEntity = 3;
  EXPECT_EQ(Test_Call("F_aX_bY_cZ", {1., 10., 100.})({}).Val[0], 111.);
  Current.NumEntity = 9;
  EXPECT_EQ(Test_Call("F_aX_bY_cZ", {1., 10., 100.}).Error({}), "Node 9 does not exist");
  Current.NumEntity = saved;
  Geo_FreeGeoData(&geo);
}

// ---- 5. functions of the current element ----

typedef std::array<double, 3> Point3;

// An element of the test with the given node coordinates (node numbers 11, 12, ...), made the
// current element; the state is restored at the end of the scope.
struct Test_CurrentElement {
  TestElement T;
  int Nodes[MAX_NODES];
  EvaluationState Saved;
  Test_CurrentElement(int Type, const std::vector<Point3> &P) : T(Type), Saved(Current)
  {
    for(int k = 0; k < T.NbrNodes(); k++) {
      Nodes[k] = 11 + k;
      T.E.x[k] = P[k][0], T.E.y[k] = P[k][1], T.E.z[k] = P[k][2];
    }
    T.Geo.NumNodes = Nodes;
    T.E.NumLastElementForNodesCoordinates = T.E.Num;  // coordinates given, not read from a mesh
    Current.Element = &T.E;
    Current.ElementSource = nullptr;
  }
  ~Test_CurrentElement() { Current = Saved; }
  Test_CurrentElement(const Test_CurrentElement &) = delete;
};

static Point3 affine(const std::vector<Point3> &P, double u, double v, double w)
{
  Point3 r;
  for(int i = 0; i < 3; i++)
    r[i] = P[0][i] + u * (P[1][i] - P[0][i]) + v * (P[2][i] - P[0][i]) + (P.size() > 3 ? w * (P[3][i] - P[0][i]) : 0.);
  return r;
}

static Point3 bilinear(const std::vector<Point3> &P, double u, double v)
{
  Point3 r;
  for(int i = 0; i < 3; i++)
    r[i] = 0.25 * ((1 - u) * (1 - v) * P[0][i] + (1 + u) * (1 - v) * P[1][i] + (1 + u) * (1 + v) * P[2][i] +
                   (1 - u) * (1 + v) * P[3][i]);
  return r;
}

TEST(BuiltinElement, CoordinatesInterpolatedAtThePoint)
{
  struct Case {
    const char *Name;
    int Type;
    std::vector<Point3> P;
  };
  const Case cases[] = {
    {"6.1.triangle", TRIANGLE, {{1, 2, 3}, {4, 2.5, 3}, {0.5, 6, 4}}},
    {"6.1.quadrangle", QUADRANGLE, {{0, 0, 0}, {3, 0.5, 1}, {2.5, 2, 0}, {-0.5, 3, 2}}},  // not a parallelogram
    {"6.1.tetrahedron", TETRAHEDRON, {{1, 1, 1}, {3, 1, 0}, {1, 4, 1}, {0.5, 2, 5}}},
  };
  const double points[][3] = {{0.1, 0.2, 0.3}, {0.6, 0.1, 0.2}, {-0.5, 0.7, 0.}};
  Test_Harmonics har(2);
  Test_Call X("X"), Y("CoordY"), Z("Z"), XYZ("XYZ");
  for(const Case &c : cases)
    for(const double *p : points) {
      SCOPED_TRACE(c.Name);
      if(c.Type != QUADRANGLE && p[0] < 0.) continue;  // outside the simplices
      Test_CurrentElement e(c.Type, c.P);
      Current.u = p[0], Current.v = p[1], Current.w = p[2];
      Current.x = Current.y = Current.z = 1e9;  // not read with an element
      Point3 want = c.Type == QUADRANGLE ? bilinear(c.P, p[0], p[1]) : affine(c.P, p[0], p[1], p[2]);
      Value xyz = XYZ({});
      EXPECT_EQ(xyz.Type, VECTOR);
      for(int i = 0; i < 3; i++) {
        EXPECT_NEAR(xyz.Val[i], want[i], 1e-14);
        EXPECT_EQ(xyz.Val[MAX_DIM + i], 0.);
      }
      EXPECT_NEAR(X({}).Val[0], want[0], 1e-14);
      EXPECT_NEAR(Y({}).Val[0], want[1], 1e-14);
      EXPECT_NEAR(Z({}).Val[0], want[2], 1e-14);
      EXPECT_EQ(Z({}).Val[MAX_DIM], 0.);
    }
  // A point outside the mesh has the stand-in element -999: the state's point.
  Test_CurrentElement e(TRIANGLE, cases[0].P);
  e.T.E.Num = -999;
  Current.x = 7., Current.y = 8., Current.z = 9.;
  EXPECT_EQ(X({}).Val[0], 7.);
  EXPECT_EQ(XYZ({}).Val[2], 9.);
  Current.Element = nullptr;
  EXPECT_EQ(Y({}).Val[0], 8.);
}

TEST(BuiltinElement, NormalsAndTangents)
{
  Test_Harmonics har(2);
  {
    // A tilted triangle: the unit cross product of its two first sides.
    Test_CurrentElement e(TRIANGLE, {{1, 1, 1}, {2, 1, 2}, {1, 3, 1}});
    const double a[3] = {1, 0, 1}, b[3] = {0, 2, 0};
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double l = sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for(int source = 0; source < 2; source++) {
      const char *name = source ? "NormalSource" : "Normal";
      SCOPED_TRACE(name);
      if(source) std::swap(Current.Element, Current.ElementSource);  // the same element as source
      Value n = Test_Call(name)({});
      EXPECT_EQ(n.Type, VECTOR);
      for(int i = 0; i < 3; i++) {
        EXPECT_NEAR(n.Val[i], c[i] / l, 1e-15);
        EXPECT_EQ(n.Val[MAX_DIM + i], 0.);
      }
    }
    EXPECT_EQ(Test_Call("Normal").Error({}), "No element on which to compute 'F_Normal'");
    EXPECT_EQ(Test_Call("TangentSource").Error({}), "Function 'TangentSource' only valid for Line Elements");
    Current.ElementSource = nullptr;
    EXPECT_EQ(Test_Call("NormalSource").Error({}), "No element on which to compute 'F_NormalSource'");
    EXPECT_EQ(Test_Call("TangentSource").Error({}), "No element on which to compute 'F_TangentSource'");
  }
  {
    // A line in the plane z = 3: the unit tangent, and the in-plane normal turned from it.
    Test_CurrentElement e(LINE, {{1, 2, 3}, {4, 6, 3}});
    Value t = Test_Call("Tangent")({});
    EXPECT_EQ(t.Type, VECTOR);
    EXPECT_NEAR(t.Val[0], 0.6, 1e-15);
    EXPECT_NEAR(t.Val[1], 0.8, 1e-15);
    EXPECT_EQ(t.Val[2], 0.);
    EXPECT_EQ(t.Val[MAX_DIM], 0.);
    Value n = Test_Call("Normal")({});
    EXPECT_NEAR(n.Val[0], 0.8, 1e-15);
    EXPECT_NEAR(n.Val[1], -0.6, 1e-15);
    Current.ElementSource = Current.Element;
    Current.Element = nullptr;
    EXPECT_NEAR(Test_Call("TangentSource")({}).Val[1], 0.8, 1e-15);
    EXPECT_EQ(Test_Call("Tangent").Error({}), "No element on which to compute 'F_Tangent'");
  }
  {
    Test_CurrentElement e(QUADRANGLE, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(Test_Call("Tangent").Error({}), "Function 'Tangent' only valid for Line Elements");
  }
  {
    Test_CurrentElement e(TETRAHEDRON, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(Test_Call("Normal").Error({}), "Normal computation not done (yet) for Element Type 16");
  }
}

// The hexahedron and the prism are affine images of their reference elements, so the measure
// is the same at every point.
TEST(BuiltinElement, ElementMeasures)
{
  struct Case {
    const char *Name;
    int Type;
    std::vector<Point3> P;
    double Measure;
  };
  const Case cases[] = {
    {"6.3.line", LINE, {{1, 1, 1}, {3, 4, 7}}, 7.},
    {"6.3.triangle", TRIANGLE, {{0, 0, 0}, {2, 0, 0}, {0, 3, 4}}, 5.},      // base 2, height 5
    {"6.3.quadrangle", QUADRANGLE, {{0, 0, 0}, {2, 0, 0}, {3, 3, 4}, {1, 3, 4}}, 10.},  // parallelogram
    {"6.3.tetrahedron", TETRAHEDRON, {{1, 1, 1}, {3, 1, 1}, {1, 4, 1}, {1, 1, 5}}, 4.},  // 2 3 4 / 6
    {"6.3.hexahedron", HEXAHEDRON,
     {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0.5, 0, 3}, {1.5, 0, 3}, {1.5, 2, 3}, {0.5, 2, 3}}, 6.},
    {"6.3.prism", PRISM, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 3}, {3, 1, 3}, {1, 2, 3}}, 3.},
  };
  const double points[][3] = {{0.2, 0.1, 0.3}, {0.5, 0.25, -0.4}};
  Test_Harmonics har(2);
  Test_Call vol("ElementVol");
  for(const Case &c : cases)
    for(const double *p : points) {
      SCOPED_TRACE(c.Name);
      Test_CurrentElement e(c.Type, c.P);
      Current.u = p[0], Current.v = p[1], Current.w = c.Type == TETRAHEDRON ? 0.1 : p[2];
      Value m = vol({});
      EXPECT_EQ(m.Type, SCALAR);
      EXPECT_NEAR(m.Val[0], c.Measure, 1e-13);
      EXPECT_EQ(m.Val[MAX_DIM], 0.);
    }
  {
    Test_CurrentElement e(PYRAMID, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(vol.Error({}), "F_ElementVol not implemented for Pyramid");
    Current.Element = nullptr;
    EXPECT_EQ(vol.Error({}), "No element on which to compute 'F_ElementVol'");
  }
}

TEST(BuiltinElement, CompareElementNumbers)
{
  Test_CurrentElement e(TRIANGLE, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  TestElement other(TRIANGLE);
  other.E.Num = 2;
  Test_Call cmp("CompElementNum");
  EXPECT_EQ(cmp.Error({}), "Uninitialized Element in 'F_CompElementNum'");  // no source
  Current.ElementSource = &e.T.E;
  EXPECT_EQ(cmp({}).Val[0], 1.);
  Current.ElementSource = &other.E;
  EXPECT_EQ(cmp({}).Val[0], 0.);
  other.E.Num = -999;
  EXPECT_EQ(cmp.Error({}), "Uninitialized Element in 'F_CompElementNum'");
  Current.Element = nullptr;
  Current.ElementSource = &e.T.E;
  EXPECT_EQ(cmp.Error({}), "Uninitialized Element in 'F_CompElementNum'");
}

// Two triangles of the unit square, the first with its nodes in decreasing order, so that its
// local edges run against the global ones.
static const char TwoTriangles[] =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n4\n1 0 0 0\n2 2 0 0\n3 0 1 0.5\n4 2 1 3\n$EndNodes\n"
  "$Elements\n2\n1 2 2 5 1 3 2 1\n2 2 2 5 1 2 4 3\n$EndElements\n";

// A global edge runs from its lower node number to its higher one: every element sharing an
// edge sees the same difference, whatever its local order.
TEST(BuiltinElement, EdgeDifferencesFollowTheGlobalEdge)
{
  GeoData geo;
  ASSERT_EQ(Test_LoadMesh(&geo, Test_WriteTempFile("two.msh", TwoTriangles)), 0);
  Geo_SetCurrentGeoData(&geo);
  EvaluationState saved = Current;
  static const int localEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};  // of a triangle
  const double abc[3] = {1., 10., 100.};
  Test_Call f("F_aX21_bY21_cZ21", {abc[0], abc[1], abc[2]});
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *g = Geo_GetGeoElement(i);
    Element E = Element();
    Init_Element(&E);
    E.GeoElement = g, E.Num = g->Num, E.Type = g->Type, E.Region = g->Region;
    Current.Element = &E;
    for(int k = 0; k < 3; k++) {
      SCOPED_TRACE(testing::Message() << "element " << g->Num << " edge " << k);
      int a = g->NumNodes[localEdges[k][0]], b = g->NumNodes[localEdges[k][1]];
      double pa[3], pb[3];
      int lo = std::min(a, b), hi = std::max(a, b);
      ASSERT_EQ(Geo_CoordinatesOfNodeList(1, &lo, &pa[0], &pa[1], &pa[2]), 0);
      ASSERT_EQ(Geo_CoordinatesOfNodeList(1, &hi, &pb[0], &pb[1], &pb[2]), 0);
      Current.NumEntityInElement = k;
      EXPECT_NEAR(f({}).Val[0], abc[0] * (pb[0] - pa[0]) + abc[1] * (pb[1] - pa[1]) + abc[2] * (pb[2] - pa[2]), 1e-13);
    }
    Current.NumEntityInElement = 3;
    EXPECT_EQ(f.Error({}), "No edge 4 in Element " + std::to_string(g->Num) + " for F_aX21_bY21_cZ21");
  }
  Current.Element = nullptr;
  EXPECT_EQ(f.Error({}), "No element on which to perform F_aX21_bY21_cZ21");
  Current = saved;
  Geo_FreeGeoData(&geo);
}

// |B|^2 g - 2 (B . g) B with g the gradient of the node's shape function, known in closed form
// on these affine elements; nodes are numbered 11, 12, ...
TEST(BuiltinElement, VirtualWorkKernel)
{
  struct Case {
    const char *Name;
    int Type;
    std::vector<Point3> P;
    JacobianFunction Jacobian;
    int Node;
    Point3 Gradient, B;
  };
  const Case cases[] = {
    // N of node 11 is 1 - x/2 - y
    {"6.6.triangle", TRIANGLE, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, JacobianVol2D, 11, {-0.5, -1, 0}, {1, 2, 0}},
    // N of node 14 is z/4
    {"6.6.tetrahedron", TETRAHEDRON, {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 4}}, JacobianVol3D, 14, {0, 0, 0.25}, {0.5, -1, 2}},
  };
  Test_Harmonics har(1);
  Test_Call vw("VirtualWork");
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Test_CurrentElement e(c.Type, c.P);
    Current.u = 0.2, Current.v = 0.3, Current.w = 0.1;
    Get_ShapeFunctionsAtPoint(&e.T.E, Current.u, Current.v, Current.w);
    e.T.E.DetJac = c.Jacobian(&e.T.E, e.T.E.Jac);
    Current.NumEntity = c.Node;
    Current.ElementAssemblyMode = 0;
    const Point3 &g = c.Gradient, &B = c.B;
    Value r = vw({Test_Value(VECTOR, {B[0], B[1], B[2]})});
    EXPECT_EQ(Current.ElementAssemblyMode, 1);
    EXPECT_EQ(r.Type, VECTOR);
    double b2 = B[0] * B[0] + B[1] * B[1] + B[2] * B[2], bg = B[0] * g[0] + B[1] * g[1] + B[2] * g[2];
    for(int i = 0; i < 3; i++) EXPECT_NEAR(r.Val[i], b2 * g[i] - 2 * bg * B[i], 1e-14) << i;
    Current.NumEntity = 99;  // not a node of the element
    r = vw({Test_Value(VECTOR, {B[0], B[1], B[2]})});
    for(int i = 0; i < 3; i++) EXPECT_EQ(r.Val[i], 0.);
    Current.NumEntity = c.Node;
    e.T.E.DetJac = 0.;
    testing::internal::CaptureStdout();  // warnings go to the standard output
    r = vw({Test_Value(VECTOR, {B[0], B[1], B[2]})});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Zero determinant in 'F_VirtualWork'"), std::string::npos);
    for(int i = 0; i < 3; i++) EXPECT_EQ(r.Val[i], 0.);
  }
  EvaluationState saved = Current;
  Current.Element = nullptr;
  Current.ElementAssemblyMode = 0;
  EXPECT_EQ(vw.Error({Test_Value(VECTOR, {1, 0, 0})}), "Uninitialized Element in 'F_VirtualWork'");
  EXPECT_EQ(Current.ElementAssemblyMode, 1);
  Current = saved;
}
