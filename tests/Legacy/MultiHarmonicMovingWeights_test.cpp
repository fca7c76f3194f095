// tests/Legacy/MultiHarmonicMovingWeights_test.cpp: the harmonic weights of the moving-band
// generation, summed over the samples of one period against a coefficient g(t): the sum must
// be the Fourier projection of g on the harmonic pairs.
// 1.* a constant gives the identity (every pair, several pulsations); 2.* cos 2wt and sin 2wt
//     give the half-amplitude blocks; 3.* a pulsation 0 (unit weight on its sine at each sample).
#include "LinAlgTest.h"
#include "TestMain.h"

#include "Legacy/MultiHarmonicMoving.h"

#include <cmath>
#include <vector>

namespace {

const double Pi = 3.14159265358979323846;

struct WeightCase {
  const char *Name;
  std::vector<double> Pulsations;  // as multiples of w
  int NbrStep;
  int Coefficient;                 // 0: 1, 1: cos 2wt, 2: sin 2wt
  std::vector<double> Expected;    // NbrHar x NbrHar, row-major
};

double coefficient(int Kind, double w, double t)
{
  return Kind == 1 ? std::cos(2 * w * t) : Kind == 2 ? std::sin(2 * w * t) : 1.;
}

}  // namespace

TEST(MHMovingWeights, PeriodSums)
{
  const double h = 0.5;
  const WeightCase Cases[] = {
    {"1.one-pulsation-3", {1.}, 3, 0, {1, 0, 0, 1}},
    {"1.two-pulsations-5", {1., 2.}, 5, 0,
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"1.two-pulsations-9", {1., 3.}, 9, 0,
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    // cos 2wt cos^2 wt averages to 1/4, cos 2wt sin^2 wt to -1/4 (times 2)
    {"2.cos2wt-5", {1.}, 5, 1, {h, 0, 0, -h}},
    {"2.cos2wt-8", {1.}, 8, 1, {h, 0, 0, -h}},
    // sin 2wt cos wt (-sin wt) averages to -1/4
    {"2.sin2wt-5", {1.}, 5, 2, {0, -h, -h, 0}},
    // pulsation 0: weight 1/n on its cosine, 1 at every one of the n samples on its sine
    {"3.dc-5", {0., 1.}, 5, 0,
     {1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  const double w = 2 * Pi * 50., T = 2 * Pi / w;
  for(const WeightCase &c : Cases) {
    SCOPED_TRACE(c.Name);
    int NbrHar = 2 * (int)c.Pulsations.size();
    std::vector<double> pulsation, sum(NbrHar * NbrHar, 0.), W(NbrHar * NbrHar);
    for(double p : c.Pulsations) pulsation.push_back(p * w);
    for(int k = 0; k < c.NbrStep; k++) {
      double t = T * k / c.NbrStep;
      MHMoving_Weights(pulsation.data(), NbrHar, t, c.NbrStep, W.data());
      for(int i = 0; i < NbrHar * NbrHar; i++) sum[i] += coefficient(c.Coefficient, w, t) * W[i];
    }
    for(int i = 0; i < NbrHar; i++)
      for(int j = 0; j < NbrHar; j++)
        EXPECT_NEAR(sum[i * NbrHar + j], c.Expected[i * NbrHar + j], 1e-13) << i << ", " << j;
  }
}

// Each sample's table is symmetric: the band keeps a symmetric term symmetric.
TEST(MHMovingWeights, Symmetric)
{
  const double pulsation[3] = {0., 3., 7.};
  double W[36];
  for(double t : {0., 0.1, 1.7}) {
    MHMoving_Weights(pulsation, 6, t, 5, W);
    for(int i = 0; i < 6; i++)
      for(int j = 0; j < 6; j++) EXPECT_EQ(W[i * 6 + j], W[j * 6 + i]) << t << ": " << i << ", " << j;
  }
}
