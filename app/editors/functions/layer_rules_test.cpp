// The function editor's numbers without a window: fields, summary lines,
// profiles and the layer dialogs' rules, under a comma locale too.
#include "app/editors/functions/layer_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/editors/functions/function_test_fixtures.h"
#include "app/editors/functions/preview_object.h"
#include "app/test_support/comma_locale.h"
#include "engine/materials/fonction3d.h"

namespace {

// Each typed text goes through three readers, so a row shows where they part. "0.000000001" is
// below the 1e-8 floor of a scale and ends as 1e19, while the amplitude keeps it and the offset
// cuts it to 0; "1e30" stops at 1e9 in all three; "x" counts as 0 and gets what each reader stores
// for 0.
TEST(LayerRulesTest, PageFieldsReadAndShowAsTheLayerStoresThem) {
  // Held for the whole test: number code that followed the process locale would print 2,250 for
  // 2.250 and could stop reading 2.5 at its point.
  CommaLocale comma;
  struct Case {
    const char* typed;
    float scale, amplitude;
    std::int32_t offset;
  } const cases[] = {
      {"0", 1e19f, 1, 0},
      {"0.000000001", 1e19f, 0.000000001f, 0},
      {"2.5", 2.5f, 2.5f, 2},
      {"12.9", 12.9f, 12.9f, 12},
      {"-12.9", -12.9f, -12.9f, -12},
      {"1e30", 1e9f, 1e9f, 1000000000},
      {"x", 1e19f, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadScale(c.typed), c.scale) << c.typed;
    EXPECT_EQ(ReadAmplitude(c.typed), c.amplitude) << c.typed;
    EXPECT_EQ(ReadPictureOffset(c.typed), c.offset) << c.typed;
  }
  EXPECT_EQ(ScaleText(1e19f), "0.000");
  EXPECT_EQ(ScaleText(2e18f), "0.000");
  EXPECT_EQ(ScaleText(-3.5f), "-3.500");
  EXPECT_EQ(ScaleText(2.25f), "2.250");
  EXPECT_EQ(CText("%.2f", 0.5), "0.50");
}

TEST(LayerRulesTest, SummaryLinesTakeTheirFormByKindAndNoise) {
  CommaLocale comma;
  FNCT null;
  FNCT noise;
  noise.noiseCode = 14;  // Granite
  noise.amplitude = 0.5f;
  // The third scale sits on the limit: 1e18f, which as a float lies just under 1e18, is still
  // expected as 0.0 in the line.
  noise.scale = {1e19f, 2, 1e18f};
  // 3.25 here and the 0.25 below are exact in binary, so one decimal is a tie; the lines expect
  // the even digit, 3.2 and 0.2.
  noise.origin = {1, -2, 3.25f};
  noise.offset = 0.25f;
  noise.fractalOn = 1;
  noise.rotationOn = 1;
  // The copy keeps fractalOn, yet its line ends in T-, so turbulence wins the letter when both are
  // on. A mapped layer also lists two scales and no offset.
  FNCT mapped = noise;
  mapped.kind = 1;
  mapped.noiseCode = 1;
  // 49 characters: even /../landscapes/rocky_mountain.bmp has 33, over the 28 allowed, so just the
  // file name stays.
  mapped.picture.SetName("/home/user/pictures/landscapes/rocky_mountain.bmp");
  mapped.turbulenceOn = 1;
  mapped.rotationOn = 0;
  FNCT unnamed = noise;
  unnamed.noiseCode = 31;
  struct Case {
    const FNCT* layer;
    int index;
    const char* line;
  } const cases[] = {
      {&null, 0, "1 :  Null"},
      {&noise, 2, "3 : Granite  0.5 {0.0,2.0,0.0} {1.0,-2.0,3.2} 0.2 F-R"},
      {&mapped, 1, "2 : /../rocky_mountain.bmp 0.5 {0.0,2.0} {1.0,-2.0,3.2} T-"},
      {&unnamed, 0, "1 :   0.5 {0.0,2.0,0.0} {1.0,-2.0,3.2} 0.2 F-R"},
  };
  for (const Case& c : cases) EXPECT_EQ(LayerSummary(*c.layer, c.index), c.line);
  FNCT mappedNull = mapped;
  mappedNull.noiseCode = 0;
  EXPECT_EQ(LayerSummary(mappedNull, 4), "5 :  Null");
}

TEST(LayerRulesTest, ProfilesFollowTheFunctionAlongEachAxis) {
  Fonction3D function = ThreeLayerFractalFunction();
  PreviewShapeSet shapes = MakePreviewShapeSet();
  BasicObject* shape = SelectPreviewObject(function.previewOptions, shapes);
  function.Preparer(VECFLOAT{1, 1, 1}, 1);
  const int w = 90, h = 34;
  for (int axis = 0; axis < 3; ++axis) {
    const std::vector<int> rows = ProfileRows(function, shape, axis, w, h);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(w));
    int changes = 0;
    for (int i = 0; i < w; ++i) {
      // Column 0 is -7.5 and column 45 is 0; the last, 89, is about 7.33, so the end 7.5 is not
      // sampled.
      const double t = -7.5 + 15.0 * i / w;
      VECTEUR normal{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
      const float v = function.ExtraireFonction(axis == 0 ? float(t) : 0.f, axis == 1 ? float(t) : 0.f,
                                                axis == 2 ? float(t) : 0.f, normal, shape, true);
      // A value of 1 lies on the top row and 0 on the bottom one: with h = 34 a value of 0.5 gives
      // 16.5, cut to row 16.
      EXPECT_EQ(rows[i], static_cast<int>(std::trunc((1 - v) * (h - 1)))) << axis << " " << i;
      EXPECT_GE(rows[i], 0);
      EXPECT_LT(rows[i], h);
      if (i && rows[i] != rows[i - 1]) ++changes;
    }
    EXPECT_GT(changes, 5) << "a flat profile shows nothing of the function";
  }
  function.DePreparer(VECFLOAT{1, 1, 1}, 1);
  EXPECT_TRUE(ProfileRows(function, shape, 3, w, h).empty());
}

TEST(LayerRulesTest, FractalAndTurbulenceFieldsKeepTheirBounds) {
  CommaLocale comma;
  EXPECT_EQ(ReadOctaves("7", 50), 7);
  EXPECT_EQ(ReadOctaves("0", 50), 1);
  EXPECT_EQ(ReadOctaves("77", 20), 20);
  struct Case {
    const char* typed;
    float fractalFactor, turbulenceFactor;
  } const scales[] = {
      {"0.00001", 10000, 10000},
      {"-3", 10000, -1.0f / 3},
      {"-0.5", 10000, -2},
      {"-0.00005", 10000, 10000},
      {"2", 0.5f, 0.5f},
  };
  // The two dialogs part on negative scales: "-3" is raised to 0.0001 by the fractal reader,
  // factor 10000, but kept by the turbulence one, factor -1/3. Only when tiny, as "-0.00005", does
  // a negative scale become +0.0001 there too.
  for (const Case& c : scales) {
    EXPECT_FLOAT_EQ(ReadFractalScale(c.typed), c.fractalFactor) << c.typed;
    EXPECT_FLOAT_EQ(ReadTurbulenceScale(c.typed), c.turbulenceFactor) << c.typed;
  }
  EXPECT_FLOAT_EQ(ReadFractalAmplitude("0.05"), 0.1f);
  EXPECT_FLOAT_EQ(ReadFractalAmplitude("0.75"), 0.75f);
  EXPECT_FLOAT_EQ(ReadTurbulenceAmplitude("0"), 1e-8f);
  EXPECT_FLOAT_EQ(ReadTurbulenceAmplitude("-0.5"), -0.5f);
  EXPECT_EQ(FractalScaleSlider(0), 0);
  EXPECT_EQ(FractalScaleSlider(2), 0);
  // Factor 0.5 is scale 2, and 2 x 100 - 50 = 150; SliderValue takes 150 back to 1.5 + 0.5 = 2.
  EXPECT_EQ(FractalScaleSlider(0.5f), 150);
  EXPECT_EQ(AmplitudeSlider(0.5f), 0);
  EXPECT_FLOAT_EQ(SliderValue(150), 2.0f);

  // The harmonics' bound against 1e6 / amplitude^octaves.
  struct Limit {
    float amplitude;
    int octaves;
  } const limits[] = {{0.25f, 2}, {0.5f, 5}, {2, 3}, {1e-8f, 1}};
  for (const Limit& l : limits)
    EXPECT_NEAR(HarmonicsLimit(l.amplitude, l.octaves), 1e6 / std::pow(double(l.amplitude), l.octaves),
                1e-5 * 1e6 / std::pow(double(l.amplitude), l.octaves));
  EXPECT_EQ(HarmonicsLimit(0, 4), 1.0f);
  EXPECT_TRUE(std::isinf(HarmonicsLimit(-0.5f, 3)));
  EXPECT_FLOAT_EQ(ReadHarmonics("5", 0, 2), 1.0f);
  EXPECT_FLOAT_EQ(ReadHarmonics("0.01", 0.25f, 2), 0.1f);
  EXPECT_FLOAT_EQ(ReadHarmonics("1e9", 2, 3), 125000.0f);
  EXPECT_FLOAT_EQ(ReadHarmonics("1e9", -0.5f, 3), 1e9f);
  EXPECT_FLOAT_EQ(ReadHarmonics("-1e9", -0.5f, 3), -1e6f);
  // Position 150 stands for 2, but 1e6 / 2^20 is about 0.954, so the bound wins; with amplitude -2
  // there is no bound and 2 remains.
  EXPECT_FLOAT_EQ(SliderHarmonics(150, 2, 20), 1e6f / std::pow(2.f, 20.f));
  EXPECT_FLOAT_EQ(SliderHarmonics(150, -2, 3), 2.0f);
}

// The product the dialog's steps describe, in double.
void Reference(const float rot[3], const float twist[3], double out[9]) {
  const double d = 3.141592654 / 180;
  double c[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double t1 = twist[0] * d, t2 = twist[1] * d, t3 = twist[2] * d;
  // Row 0 stays the identity's. The third twist fills row 1, the first two share row 2, and both
  // rows keep length 1 because the squares of a sine and its cosine add up to 1.
  c[3] = std::sin(t3), c[4] = std::cos(t3), c[6] = std::sin(t1), c[7] = std::sin(t2) * std::cos(t1),
  c[8] = std::cos(t2) * std::cos(t1);
  const double cx = std::cos(rot[0] * d), sx = std::sin(rot[0] * d), cy = std::cos(rot[1] * d),
               sy = std::sin(rot[1] * d), cz = std::cos(rot[2] * d), sz = std::sin(rot[2] * d);
  const double r[9] = {cz * cy + sz * sx * sy, -sz * cx, -cz * sy + sz * sx * cy, sz * cy - cz * sx * sy, cz * cx,
                       -sz * sy - cz * sx * cy, cx * sy, sx, cx * cy};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out[i * 3 + j] = 0;
      for (int k = 0; k < 3; ++k) out[i * 3 + j] += c[i * 3 + k] * r[k * 3 + j];
    }
}

TEST(LayerRulesTest, TheTransformationIsTheTwistTimesTheRotation) {
  // The first seven rows turn at most one angle, so a failure points at one term; the last two mix
  // all six.
  const float angles[][6] = {
      {0, 0, 0, 0, 0, 0},       {90, 0, 0, 0, 0, 0},     {0, 45, 0, 0, 0, 0},     {0, 0, 30, 0, 0, 0},
      {0, 0, 0, 20, 0, 0},      {0, 0, 0, 0, -35, 0},    {0, 0, 0, 0, 0, 60},     {10, 200, 330, -90, 45, 89},
      {359, 1, 181, 15, -15, 5},
  };
  for (const auto& a : angles) {
    const Matrix m = TransformationMatrix(a, a + 3);
    double expected[9];
    Reference(a, a + 3, expected);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m.m[k / 3][k % 3], expected[k], 2e-6) << a[0] << " " << k;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(m.rotation[k], a[k]);
      EXPECT_EQ(m.slant[k], a[3 + k]);
    }
  }
  const float x90[3] = {90, 0, 0}, none[3] = {0, 0, 0};
  const Matrix m = TransformationMatrix(x90, none);
  // Plain numbers, so that the sign of the turn is checked apart from Reference.
  const float expected[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m.m[k / 3][k % 3], expected[k], 1e-7);
  float wild[3] = {2e8f, 10, 20};
  ResetWildRotation(wild);
  EXPECT_EQ(wild[0], 0);
  EXPECT_EQ(wild[1], 0);
  EXPECT_EQ(wild[2], 0);
  // Exactly 1e8 is not beyond the limit, so nothing is reset.
  float tame[3] = {1e8f, 10, -20};
  ResetWildRotation(tame);
  EXPECT_EQ(tame[0], 1e8f);
  EXPECT_EQ(tame[2], -20);
}

TEST(LayerRulesTest, CyclingAmountAndScale) {
  CommaLocale comma;
  // The amount is (1 - first) x 100. 0.8f lies a little above 0.8, which makes it just under 20,
  // so it has to be rounded, not cut to 19.
  EXPECT_EQ(CyclingAmountText(0.8f), "20%");
  EXPECT_EQ(CyclingAmountText(1.0f), "0%");
  EXPECT_EQ(CyclingAmountText(0.0f), "100%");
  EXPECT_FLOAT_EQ(ReadCyclingAmount("20"), 0.8f);
  EXPECT_FLOAT_EQ(ReadCyclingScale("20"), 0.05f);
  EXPECT_FLOAT_EQ(ReadCyclingScale("0"), 1e9f);
}

}  // namespace
