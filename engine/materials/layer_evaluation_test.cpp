#include "engine/materials/layer_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/foundation/image.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/rotation.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_patterns.h"
#include "engine/materials/noise_tables.h"
#include "engine/materials/perturbation.h"
#include "engine/test_support/float_limits.h"
#include "engine/test_support/test_obj.h"

namespace {

class LayerEvaluation : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
  float At(float x, float y, float z) const { return ExtraireFNCT(x, y, z, {}, &f, 0, nullptr, false); }
  FNCT& L() { return f[0]; }
  Fonction3D f;
};

// A filter whose single linear key (10000, 10000) gives back v in -1..1.
FiltreNumerique LinearFilter() {
  FiltreNumerique filter;
  filter.identity = 0;
  return filter;
}


TEST_F(LayerEvaluation, NullKindsAndOffset) {
  L().amplitude = 3;
  L().fractalOn = 1;
  L().filter = LinearFilter();
  EXPECT_EQ(At(1, 2, 3), 0);  // noise type 0
  L().noiseCode = 17;
  EXPECT_EQ(At(1, 2, 3), 3);  // the amplitude itself, unfiltered
  L().kind = 2;
  EXPECT_EQ(At(1, 2, 3), 0);
  L().kind = 0;
  L().noiseCode = 45;
  EXPECT_EQ(At(1, 2, 3), 0);
  EXPECT_EQ(ExtraireFNCT(1, 2, 3, {}, &f, 5, nullptr, false), 0);
  EXPECT_EQ(ExtraireFNCT(1, 2, 3, {}, &f, -1, nullptr, false), 0);
}

// Triangular tooth: 0.5 at distance 0.25 and 0.2 at 0.4, so harmonic scale
// 1.6 and amplitude 0.5 give the octave t = 0.1 on a base of 0.5.
TEST_F(LayerEvaluation, FractalModesOnOneOctave) {
  const struct {
    int mode;
    float expected;
  } cases[] = {{0, 0.6f},   {1, 0.6f},     {2, 0.65f},  {3, 0.6f},  {4, 0.5f},    {5, 0.1f},
               {6, 0.5f},   {7, 0.1f},     {8, 0.5925f}, {9, 0.585f}, {-1, 0.6f},  {10, 0.6f}};
  L().noiseCode = 25;
  L().fractalOn = 1;
  L().octaves = 1;
  L().frequencyFactor = 1.6f;
  L().amplitudeFactor = 0.5f;
  for (const auto& c : cases) {
    L().fractalMode = c.mode;
    EXPECT_NEAR(At(0.25f, 0, 0), c.expected, 2e-7) << "mode " << c.mode;
  }
}

TEST_F(LayerEvaluation, ComplexityZeroLeavesTheBasePattern) {
  L().fractalOn = 1;
  L().octaves = 0;
  for (int code = 1; code <= 44; ++code) {
    L().noiseCode = static_cast<std::uint8_t>(code);
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      L().fractalMode = mode;
      for (float x : {-2.3f, 0.7f, 5.1f}) EXPECT_EQ(At(x, 1.9f, -0.6f), BasePattern(code, x, 1.9f, -0.6f)) << code;
    }
  }
  // Negative counts as 0; huge counts stop at the bound.
  L().noiseCode = 1;
  L().fractalMode = 1;
  L().octaves = -4;
  EXPECT_EQ(At(0.7f, 1.9f, -0.6f), BasePattern(1, 0.7f, 1.9f, -0.6f));
  L().frequencyFactor = 1.05f;
  L().octaves = 1 << 30;
  const float many = At(0.7f, 1.9f, -0.6f);
  L().octaves = 32;
  EXPECT_EQ(many, At(0.7f, 1.9f, -0.6f));
}

TEST_F(LayerEvaluation, OctavesSampleThePatternAtScaledPoints) {
  // "Add" over three octaves, against the sum written out.
  L().noiseCode = 1;
  L().fractalOn = 1;
  L().octaves = 3;
  L().frequencyFactor = 2.5f;
  L().amplitudeFactor = 0.4f;
  for (float x : {-3.3f, 0.2f, 8.8f}) {
    double sum = 0, w = 1, q = 1;
    for (int k = 0; k <= 3; ++k, w *= 0.4, q *= 2.5) sum += w * GradientNoise(q * x, q * 0.5f, q * 1.25f);
    EXPECT_NEAR(At(x, 0.5f, 1.25f), sum, 1e-6);
  }
  // Radial sine keeps the point and scales its periods.
  L().noiseCode = 41;
  L().octaves = 1;
  L().frequencyFactor = 2;
  L().amplitudeFactor = 0.5f;
  L().scale = {1.5f, 9, 0.75f};
  L().origin = {1, 2, 3};
  for (float x : {-3.3f, 0.2f, 8.8f}) {
    const float X = x - 1, Y = -0.5f - 2, Z = 7 - 3;
    EXPECT_NEAR(At(x, -0.5f, 7),
                RadialSineNoise(X, Y, Z, 1.5f, 0.75f) + 0.5 * RadialSineNoise(X, Y, Z, 3, 1.5f), 1e-6);
  }
}

// The gradient code calls its kernel straight: every fractal mode and count
// gives the bits of the octaves summed through the code's base pattern.
TEST_F(LayerEvaluation, GradientOctavesMatchTheirBasePatternBitForBit) {
  L().noiseCode = 1;
  L().fractalOn = 1;
  L().frequencyFactor = 2.13f;
  L().amplitudeFactor = 0.47f;
  const float points[][3] = {{0, 0, 0}, {-3.3f, 0.5f, 1.25f}, {1e-7f, -0.0f, 2}, {812.5f, -77.25f, 3.5e4f}, {-2e6f, 5, -5}};
  for (const int mode : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
    for (const int octaves : {1, 4})
      for (const auto& p : points) {
        L().fractalMode = mode;
        L().octaves = octaves;
        float x = p[0], y = p[1], z = p[2], w = 1;
        float v = BasePattern(1, x, y, z);
        if (mode == 2) v = v + 1;
        for (int k = 0; k < octaves; ++k) {
          w = w * L().amplitudeFactor;
          x = x * L().frequencyFactor, y = y * L().frequencyFactor, z = z * L().frequencyFactor;
          v = CombineOctave(mode, v, w * BasePattern(1, x, y, z));
        }
        if (mode == 2) v = v - 1;
        const float got = At(p[0], p[1], p[2]);
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << "mode " << mode << ", " << octaves << " octaves at " << p[0];
      }
}

// The octave loop sums straight for the modes PlainSumOctaves names: for
// them CombineOctave is v + t to the bit, signed zeros, infinities and NaN
// included, and for every other mode it is not.
TEST(OctaveCombination, PlainSumModesAreTheDefaultCase) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, -0.0f, 0.5f, -0.75f, 1e-30f, -3e5f, kInf, -kInf, nan};
  for (int mode = -3; mode <= 12; ++mode) {
    bool anyDiffers = false;
    for (const float v : values)
      for (const float t : values) {
        const float combined = CombineOctave(mode, v, t), sum = v + t;
        const bool same = std::memcmp(&combined, &sum, sizeof sum) == 0;
        EXPECT_TRUE(same || !PlainSumOctaves(mode)) << "mode " << mode << ": " << v << " and " << t;
        anyDiffers = anyDiffers || !same;
      }
    EXPECT_EQ(anyDiffers, !PlainSumOctaves(mode)) << "mode " << mode;
  }
}

TEST_F(LayerEvaluation, TemplateAgainstItsSteps) {
  // Origin, turbulence on the unscaled local point, then the scale.
  L().noiseCode = 18;
  L().origin = {0.5f, -1, 2};
  L().scale = {2, 0.5f, 4};
  L().amplitude = 0.75f;
  L().turbulenceOn = 1;
  L().turbulence.amplitude = 0.3f;
  for (float x : {-3.3f, 0.2f, 8.8f}) {
    const float lx = x - 0.5f, ly = 1.5f + 1, lz = -2.0f - 2;
    VECTEUR d;
    ExtrairePerturbation(&d, lx, ly, lz, &L().turbulence);
    const double v = LinearValueNoise(static_cast<float>(lx + 0.3 * d.x) / 2, static_cast<float>(ly + 0.3 * d.y) / 0.5f,
                                      static_cast<float>(lz + 0.3 * d.z) / 4);
    EXPECT_NEAR(At(x, 1.5f, -2), 0.75 * v, 1e-6);
  }
  // The rotation turns the point before anything else.
  L().turbulenceOn = 0;
  BuildRotationMatrix(L().rotation, 30, -45, 60);
  L().rotationOn = 1;
  const VECTEUR r = L().rotation * VECTEUR{1.25, -0.5, 3};
  const float rotated = At(1.25f, -0.5f, 3);
  L().rotationOn = 0;
  EXPECT_NEAR(rotated, At(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)), 1e-6);
}

TEST_F(LayerEvaluation, ClampAndFilter) {
  FNCT l;
  for (float v : {1.7f, -0.3f, -5.0f, kNaN}) EXPECT_TRUE(ClampAndFilter(v, l) == v || std::isnan(v));
  l.filter = LinearFilter();
  const struct {
    float v, expected;
  } cases[] = {{1.7f, 1}, {-1.7f, -1}, {kNaN, -1}, {-0.5f, -0.5f}, {0.25f, 0.25f}, {0, 0}, {1, 1}};
  for (const auto& c : cases) EXPECT_NEAR(ClampAndFilter(c.v, l), c.expected, 1e-6) << c.v;
  // A NaN pattern value reaches the filter as -1: the layer gives -amplitude.
  L().noiseCode = 25;
  L().amplitude = 2;
  L().filter = LinearFilter();
  EXPECT_EQ(At(kNaN, 0, 0), -2);
}

TEST_F(LayerEvaluation, ZeroScaleDividesAsTheEditorsValue) {
  L().noiseCode = 1;
  L().scale = {0, 1e-9f, -0.0f};
  EXPECT_EQ(At(3, 4, 5), GradientNoise(3 / 1e19f, 4 / 1e19f, 5 / 1e19f));
  L().noiseCode = 9;
  EXPECT_FALSE(std::isnan(At(3, 4, 5)));
  EXPECT_EQ(UsableScale(1e-8f), 1e-8f);
  EXPECT_EQ(UsableScale(-2), -2);
}

TEST_F(LayerEvaluation, OwnStepTypes) {
  // Marble: -1 at the origin, 0 at local x equal to scale X.
  L().noiseCode = 9;
  L().origin = {1, 0, 0};
  L().scale = {2.5f, 1, 1};
  EXPECT_EQ(At(1, 7, 7), -1);
  EXPECT_NEAR(At(3.5f, 7, 7), 0, 1e-6);
  // Wood and troubled water take the amplitude before the filter, unclamped.
  L().origin = {};
  L().scale = {1, 1, 1};
  L().amplitude = 2;
  L().filter = LinearFilter();
  L().noiseCode = 10;
  // -2 reaches the filter at -5000, on the line through the origin: -0.5.
  EXPECT_EQ(At(0, 0, 0), -2);
  L().noiseCode = 13;
  for (float x : {0.3f, 2.9f}) EXPECT_NEAR(At(x, 1, 0), 2 * TroubledWaterPattern(x, 1), 1e-6);
  // Agate ignores the layer amplitude.
  L().noiseCode = 8;
  EXPECT_NEAR(At(4, 5, 0), 0.1728349f, 1e-7);
}

TEST_F(LayerEvaluation, TurbulenceIsDividedByTheScale) {
  L().noiseCode = 22;  // the sign of each axis: shows where the point lands
  L().turbulenceOn = 1;
  L().turbulence.noise = 17;  // displacement (1, 1, 1)
  L().turbulence.amplitude = 0.5f;
  L().scale = {1, 1, 1};
  EXPECT_EQ(At(-0.4f, -0.4f, -0.4f), 1);  // moved to (0.1, 0.1, 0.1)
  L().scale = {2, 2, 2};
  EXPECT_EQ(At(-0.4f, -0.4f, -0.4f), 1);  // (0.05, ...)
  EXPECT_EQ(At(-0.6f, -0.6f, -0.6f), -1);
  L().turbulence.noise = 8;  // no displacement at all
  EXPECT_EQ(At(-0.4f, -0.4f, -0.4f), -1);
}

// An object that only has a centre and a type.
using PlacedObj = TestObj;

// A grey picture filled by value(column, stored row).
template <class F>
Image GreyPicture(int width, int height, F value) {
  Image image;
  EXPECT_TRUE(image.Allocate(width, height, 1));
  ImagePixels pixels(image);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) pixels.Row(r)[c] = static_cast<std::uint8_t>(value(c, r));
  return image;
}

TEST_F(LayerEvaluation, PictureLayerGivesTheGreyLevel) {
  L().kind = 1;
  L().mappingMode = 0;
  L().overSampling = 0;
  // Picture layers take no amplitude, clamp, filter or octaves.
  L().amplitude = 5;
  L().filter = LinearFilter();
  L().fractalOn = 1;
  L().noiseCode = 3;
  const struct {
    int grey;
    double expected;
  } cases[] = {{0, -1}, {255, 0.9999999999995}, {128, 0.0039215686}, {64, -0.49803921568}};
  for (const auto& c : cases) {
    L().picture = GreyPicture(3, 2, [&](int, int) { return c.grey; });
    for (float x : {-7.3f, 0.1f, 2.6f}) EXPECT_NEAR(At(x, 1.7f, 4), c.expected, 1e-7) << c.grey;
  }
}

TEST_F(LayerEvaluation, PictureLayerPlacement) {
  L().kind = 1;
  L().mappingMode = 0;  // u = -x / scale X, v = -y / scale Y
  L().overSampling = 0;
  L().picture = GreyPicture(8, 8, [](int c, int r) { return 30 * c + 3 * r; });
  // Pixel centres on both sides of the origin.
  std::vector<VECTEUR> points;
  for (int i = -6; i < 6; ++i) points.push_back({(i + 0.5) / 8, (3 - i + 0.5) / 8, 0.25 * i});

  // The rotation turns the point before it is projected.
  BuildRotationMatrix(L().rotation, 0, 0, 90);
  for (const VECTEUR& p : points) {
    L().rotationOn = 1;
    const float rotated = At(p.x, p.y, p.z);
    L().rotationOn = 0;
    const VECTEUR r = L().rotation * p;
    EXPECT_EQ(rotated, At(r.x, r.y, r.z));
  }
  // One pixel of offset moves the picture by one pixel along u.
  for (const VECTEUR& p : points) {
    L().pictureOffsetX = 1;
    const float shifted = At(p.x, p.y, p.z);
    L().pictureOffsetX = 0;
    EXPECT_EQ(shifted, At(p.x + 1.0 / 8, p.y, p.z));
  }
  // With the object-relative flag the picture follows the object's centre.
  PlacedObj object;
  object.MoveTo(0.375f, -0.25f, 2, nullptr);
  for (const VECTEUR& p : points) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    EXPECT_EQ(ExtraireFNCT(x, y, z, {}, &f, 0, &object, true), At(x - 0.375f, y + 0.25f, z - 2));
    EXPECT_EQ(ExtraireFNCT(x, y, z, {}, &f, 0, &object, false), At(x, y, z));
  }
  // The turbulence moves the point relative to the centre, times its amplitude.
  L().turbulenceOn = 1;
  L().turbulence.noise = 17;
  L().turbulence.amplitude = 0.25f;
  for (const VECTEUR& p : points) {
    const float moved = At(p.x, p.y, p.z);
    L().turbulenceOn = 0;
    EXPECT_EQ(moved, At(p.x + 0.25, p.y + 0.25, p.z + 0.25));
    L().turbulenceOn = 1;
  }
}

}  // namespace
