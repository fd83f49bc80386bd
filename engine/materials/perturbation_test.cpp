/*
 * Checks the perturbation against sums written out by hand from the same noise functions, so it
 * tests weights, frequencies and combination codes and not the noise itself. Expected values use
 * the unscaled result; the amplitude in the block plays no part. The noise tables must be set up
 * before the first test runs, which the fixture does once for the suite. The last test covers the
 * related fractal sum, which follows the same octave rule.
 */
#include "engine/materials/perturbation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/materials/fractal_noise.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_patterns.h"
#include "engine/materials/noise_tables.h"

namespace {

class Perturbation : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
};

// By default the frequency and the gain are both 0.5, so the octaves weigh 2, 1 and 0.5, and the
// second one samples the point itself, unscaled.
TurbParams Block(int kind, int combination, int octaves, float frequency = 0.5f, float harmonics = 0.5f) {
  TurbParams t;
  t.amplitude = 0.25f;
  t.frequency = frequency;
  t.gain = harmonics;
  t.octaves = static_cast<std::int16_t>(octaves);
  t.noise = kind;
  t.combination = combination;
  return t;
}

VECTEUR Perturb(const TurbParams& t, float x, float y, float z) {
  VECTEUR out{7, 7, 7};  // whatever the caller left there must be overwritten
  EXPECT_EQ(ExtrairePerturbation(&out, x, y, z, &t), &out);
  return out;
}

VECTEUR Vector(float x, float y, float z) {
  VECTEUR n;
  GradientVectorNoise(n, x, y, z);
  return n;
}

// Positive and negative fractional coordinates; at whole-number points gradient noise is zero and
// a wrong weight would go unseen.
const float kPoints[][3] = {{0.3f, -1.7f, 2.2f}, {5.5f, 4.25f, -3.1f}, {-12.6f, 0.01f, 9.9f}};

TEST_F(Perturbation, KindsWithoutOctaves) {
  // Covers the excluded kinds inside the range as well as values below and above it.
  for (int kind : {0, 8, 9, 10, 21, -1, -200, 45, 255})
    for (int combination : {0, 1, 2, 3})
      EXPECT_EQ(Perturb(Block(kind, combination, 3), 1.5f, 2, 3), VECTEUR{}) << kind;
  // Kind 17 is answered before the frequency is looked at, so even a frequency of 0 gives ones.
  EXPECT_EQ(Perturb(Block(17, 2, 5, 0.0f), 1.5f, 2, 3), (VECTEUR{1, 1, 1}));
  // A frequency of 0 or not finite would divide by zero.
  for (float f : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    for (int kind : {1, 3, 41}) EXPECT_EQ(Perturb(Block(kind, 1, 3, f), 1.5f, 2, 3), VECTEUR{}) << kind;
}

TEST_F(Perturbation, FirstOctaveWeighsTheInverseFrequency) {
  // Sine wave at the origin: cos 0 weighted 1 / 0.5 on every axis.
  EXPECT_EQ(Perturb(Block(3, 1, 1), 0, 0, 0), (VECTEUR{2, 2, 2}));
  // Octave counts of 0 and below still give one octave.
  for (int octaves : {1, 0, -5})
    for (const auto& p : kPoints) {
      // Frequency 0.25 scales the point by 0.25 and weights the noise by 1 / 0.25 = 4.
      const VECTEUR n = Vector(0.25f * p[0], 0.25f * p[1], 0.25f * p[2]);
      const VECTEUR v = Perturb(Block(1, 1, octaves, 0.25f), p[0], p[1], p[2]);
      EXPECT_NEAR(v.x, 4 * n.x, 1e-6);
      EXPECT_NEAR(v.z, 4 * n.z, 1e-6);
    }
}

// The octave weights as stored files expect them: scalar octaves weighted
// w^2 under 0, 1, 8, 9 and w under 2, 4..7; vector octaves weighted w under
// 0, 1, 8, 9 and not at all under 2, 4..7; code 3 and codes above 9 drop them.
TEST_F(Perturbation, OctaveWeightsByCombination) {
  for (const auto& p : kPoints) {
    const float x = p[0], y = p[1], z = p[2];
    // The pattern at frequencies 0.5, 1 and 2, the three octaves the default block visits.
    const double b1 = BasePattern(4, 0.5f * x, 0.5f * y, 0.5f * z), b2 = BasePattern(4, x, y, z),
                 b3 = BasePattern(4, 2 * x, 2 * y, 2 * z);
    // Octave weights 2, 1, 0.5; the Add sum squares the later ones.
    EXPECT_NEAR(Perturb(Block(4, 1, 3), x, y, z).y, 2 * b1 + b2 + 0.25 * b3, 1e-5);
    // Codes 3 and 12 ask for three octaves, yet only the first, with weight 2, remains.
    EXPECT_NEAR(Perturb(Block(4, 3, 3), x, y, z).y, 2 * b1, 1e-6);
    EXPECT_NEAR(Perturb(Block(4, 12, 3), x, y, z).y, 2 * b1, 1e-6);
    EXPECT_NEAR(Perturb(Block(4, 2, 2), x, y, z).x, (2 * b1 + 1) * (b2 + 1) - 1, 1e-5);
    EXPECT_NEAR(Perturb(Block(4, 4, 2), x, y, z).x, std::fmax(2 * b1, b2), 1e-6);
    EXPECT_NEAR(Perturb(Block(4, 5, 2), x, y, z).x, std::fmin(2 * b1, b2), 1e-6);
    const double s = 2 * b1;
    // The second octave has weight 1, written out here as the factor between the bracket and b2.
    EXPECT_NEAR(Perturb(Block(4, 8, 2), x, y, z).z, s + ((s + 1) * 0.15 + 0.7) * 1 * b2, 1e-5);
    EXPECT_NEAR(Perturb(Block(4, 9, 2), x, y, z).z, s + ((1 - std::fabs(s)) * 0.3 + 0.7) * 1 * b2, 1e-5);

    // The vector kind at frequency 0.5, harmonics 0.25: octave weights 2, 0.5.
    const VECTEUR n1 = Vector(0.5f * x, 0.5f * y, 0.5f * z), n2 = Vector(2 * x, 2 * y, 2 * z);
    const VECTEUR add = Perturb(Block(1, 1, 2, 0.5f, 0.25f), x, y, z);
    EXPECT_NEAR(add.x, 2 * n1.x + 0.5 * n2.x, 1e-6);
    EXPECT_NEAR(add.y, 2 * n1.y + 0.5 * n2.y, 1e-6);
    // n2 stands here without its 0.5, because the product code does not weight vector octaves.
    const VECTEUR mul = Perturb(Block(1, 2, 2, 0.5f, 0.25f), x, y, z);
    EXPECT_NEAR(mul.z, (2 * n1.z + 1) * (n2.z + 1) - 1, 1e-6);
    const VECTEUR max = Perturb(Block(1, 6, 2, 0.5f, 0.25f), x, y, z);
    EXPECT_NEAR(max.x, std::fabs(2 * n1.x) < std::fabs(n2.x) ? n2.x : 2 * n1.x, 1e-6);
    // Code 3 with two octaves must equal the same block with one.
    EXPECT_EQ(Perturb(Block(1, 3, 2, 0.5f, 0.25f), x, y, z).y, Perturb(Block(1, 3, 1, 0.5f, 0.25f), x, y, z).y);
  }
  // The default block: each component 2 n(0.5 p) + n(p).
  const VECTEUR d = Perturb(Block(1, 1, 2), 3, -2, 1);
  const VECTEUR a = Vector(1.5f, -1, 0.5f), b = Vector(3, -2, 1);
  EXPECT_NEAR(d.x, 2 * a.x + b.x, 1e-6);
  EXPECT_NEAR(d.y, 2 * a.y + b.y, 1e-6);
  EXPECT_NEAR(d.z, 2 * a.z + b.z, 1e-6);
}

TEST_F(Perturbation, RadialSineLengthensItsPeriods) {
  for (const auto& p : kPoints) {
    const float x = p[0], y = p[1], z = p[2];
    // Frequency 0.5 and harmonics 0.5: periods 0.5 then 1, the point fixed.
    const double s1 = RadialSineNoise(0.5f * x, 0.5f * y, 0.5f * z, 0.5f, 0.5f);
    // The point is the same as for s1; only the two periods have doubled, and the weight has
    // dropped from 2 to 1.
    const double s2 = RadialSineNoise(0.5f * x, 0.5f * y, 0.5f * z, 1, 1);
    EXPECT_NEAR(Perturb(Block(41, 1, 2), x, y, z).x, 2 * s1 + s2, 1e-6);
  }
}

TEST_F(Perturbation, HarmonicsBelowATenthCountAsATenth) {
  // The negative value shows that the limit looks at the size of the gain and replaces it with a
  // positive tenth.
  for (float h : {0.0f, 0.05f, -0.01f}) {
    const VECTEUR v = Perturb(Block(4, 1, 3, 0.5f, h), 1.3f, 2.2f, -0.4f);
    EXPECT_EQ(v, Perturb(Block(4, 1, 3, 0.5f, 0.1f), 1.3f, 2.2f, -0.4f)) << h;
    EXPECT_TRUE(std::isfinite(v.x));
  }
  // 1000 octaves are cut to the maximum and give the identical result.
  EXPECT_EQ(Perturb(Block(4, 1, 1000), 1.3f, 2.2f, -0.4f), Perturb(Block(4, 1, kMaxOctaves), 1.3f, 2.2f, -0.4f));
}

TEST_F(Perturbation, FractalNoiseSum) {
  for (const auto& p : kPoints) {
    const float x = p[0], y = p[1], z = p[2];
    EXPECT_NEAR(FractalNoiseSum(x, y, z, 0.5, 0.5, 1), 2 * GradientNoise(0.5f * x, 0.5f * y, 0.5f * z), 1e-6);
    EXPECT_NEAR(FractalNoiseSum(x, y, z, 0.5, 0.5, 2),
                2 * GradientNoise(0.5f * x, 0.5f * y, 0.5f * z) + GradientNoise(x, y, z), 1e-6);
    EXPECT_EQ(FractalNoiseSum(x, y, z, 0.5, 0.5, -3), FractalNoiseSum(x, y, z, 0.5, 0.5, 1));
    // Three octaves at harmonics 0.5: weights 1/f, then halved, point doubled.
    double sum = 0, w = 4, q = 0.25;
    // Weight and frequency run through 4 at 0.25, 2 at 0.5 and 1 at 1.
    for (int k = 0; k < 3; ++k, w *= 0.5, q *= 2) sum += w * GradientNoise(q * x, q * y, q * z);
    EXPECT_NEAR(FractalNoiseSum(x, y, z, 0.25, 0.5, 3), sum, 1e-5);
    TurbParams t = Block(1, 1, 3, 0.25f);
    EXPECT_EQ(FractalNoiseSumParams(x, y, z, &t), FractalNoiseSum(x, y, z, 0.25, 0.5, 3));
    EXPECT_EQ(FractalNoiseSum(x, y, z, 0, 0.5, 3), 0);
    EXPECT_EQ(FractalNoiseSum(x, y, z, 1e300, 0.5, 3), 0);  // infinite as a float
    // A gain of 0 must not lead to a division by zero.
    EXPECT_TRUE(std::isfinite(FractalNoiseSum(x, y, z, 0.5, 0, 3)));
  }
}

}  // namespace
