// The transparency and lighting tabs' scales: a new material's readings,
// the logarithmic clearness scale against its inverse, typed values at the
// ends, stored values the maths cannot take, and the transition to shadow.
#include "app/editors/materials/material_effects_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/editors/materials/material_edits.h"
#include "engine/materials/texture.h"

namespace {

// The same rounded pi that the degree constants are built on, so expected and computed angles
// agree.
constexpr double kPi = 3.141592654;

// Pins the default material's readings. Each row computes its slider and text while the table is
// built, and the loop only compares them.
TEST(TransparencyScales, ANewMaterialReadsAsTheTabShowsIt) {
  const Texture m;
  const TransparencyParams& t = m.transparency;
  struct Case {
    const char* what;
    int slider;
    std::string text;
    int expectedSlider;
    const char* expectedText;
  };
  const Case cases[] = {
      {"amount", AmountSlider(t.globalTransparency), FormatC("%.0f%%", t.globalTransparency * 100.0), 0, "0%"},
      {"blur", TransparencyBlurSlider(t.blur), FormatC("%.2f", TransparencyBlurDegrees(t.blur)), 0, "0.00"},
      {"refraction", RefractionSlider(t.refractionIndex), FormatC("%.2f", t.refractionIndex), 50, "1.00"},
      {"flare", FlareSlider(t.flareIntensity), FormatC("%.0f%%", FlarePercent(t.flareIntensity)), 39, "39%"},
      {"span", SpanSlider(t.flareSpan), FormatC("%.0f%%", SpanPercent(t.flareSpan)), 10, "10%"},
      {"clearness", ClearnessSlider(t.clearness, false),
       FormatC("%.0f%%", ClearnessPercent(ClearnessSlider(t.clearness, false))), 301, "15%"},
      {"turn reflective", TurnReflectiveSlider(t.reflectiveWithAngle),
       FormatC("%.0f%%", TurnReflectivePercent(t.reflectiveWithAngle)), 40, "40%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.slider, c.expectedSlider) << c.what;
    EXPECT_EQ(c.text, c.expectedText) << c.what;
  }
}

// Walks the whole scale. LogPosition truncates, so rounding in exp and log may bring a position
// back one lower; position 2000 is the exception, as both functions treat it as an exact case.
TEST(TransparencyScales, TheLogScaleInvertsAtEveryPosition) {
  for (int a = 0; a <= 2000; ++a) {
    const int back = LogPosition(LogValue(a));
    if (a == 2000) {
      EXPECT_EQ(LogValue(a), 0.0);
      EXPECT_EQ(back, 2000);
    } else {
      EXPECT_GT(LogValue(a), 0.0) << a;
      EXPECT_LE(std::abs(back - a), 1) << a;
    }
  }
  // The closed form: exp(-b) at 0, about 1 % half way.
  EXPECT_NEAR(LogValue(0), std::exp(-0.25059773), 1e-12);
  EXPECT_NEAR(LogValue(0), 0.7783, 1e-4);
  // 1000 * 0.0043545727 + 0.25059773 is 4.60517, the natural logarithm of 100, hence 0.01.
  EXPECT_NEAR(LogValue(1000), 0.01, 1e-4);
}

TEST(TransparencyScales, TypedClearnessAtTheEndsWithAndWithoutFuzzy) {
  int slider = -1;
  // Compared exactly, because position 2000 returns a literal 0 and not a small exponential.
  EXPECT_EQ(ClearnessFromPercent(0, false, slider), 0.0f);
  EXPECT_EQ(slider, 0);
  EXPECT_NEAR(ClearnessFromPercent(100, false, slider), 0.7783, 1e-4);
  EXPECT_EQ(slider, 2000);
  // Fuzzy spans about 0.1364 .. 0.7783 and never reaches 0.
  EXPECT_NEAR(ClearnessFromPercent(0, true, slider), 0.1364, 1e-4);
  EXPECT_NEAR(ClearnessFromPercent(100, true, slider), 0.7783, 1e-4);
  // The slider and the typed edit have to agree at the fuzzy end: both turn 0 into position 2000 *
  // 0.2 = 400.
  EXPECT_NEAR(ClearnessFromSlider(0, true), 0.1364, 1e-4);
  EXPECT_EQ(ClearnessFromSlider(0, false), 0.0f);
  // Out of range and not a number: the clamp's ends.
  EXPECT_EQ(ClearnessFromPercent(-5, false, slider), 0.0f);
  EXPECT_EQ(slider, 0);
  // The returned value is ignored here; 5000 is clamped to 1000 percent, and the slider stops at
  // its right end.
  ClearnessFromPercent(5000, false, slider);
  EXPECT_EQ(slider, 2000);
  // A fuzzy clearness below the slider's reach: a negative position.
  const int p = ClearnessSlider(0.01f, true);
  EXPECT_LT(p, 0);
  EXPECT_LT(ClearnessPercent(p), 0);
  // The position read back keeps the shown percentage when Fuzzy changes.
  for (int shown : {0, 15, 50, 100}) {
    // The tolerance is one fuzzy position: a truncation by 1 moves the slider by 5 steps of 0.05
    // percent, which is 0.25.
    const float fuzzy = ClearnessFromPercent(shown, true, slider);
    EXPECT_NEAR(ClearnessPercent(ClearnessSlider(fuzzy, true)), shown, 0.25) << shown;
  }
}

TEST(TransparencyScales, StoredValuesTheMathsCannotTakeShowAtTheEnds) {
  struct Blur {
    float stored;
    bool rightEnd;  // the slider (0..100) at its right end, else 0
    const char* degrees;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Blur& c : {Blur{0.7f, true, "90.00"}, Blur{0.5f, true, "90.00"}, Blur{-0.1f, false, "0.00"},
                        Blur{nan, false, "0.00"}}) {
    if (c.rightEnd) {
      // At least 100 and not equal to it, since the reading is not clamped: 90 degrees at 50 steps
      // each comes to about 4500.
      EXPECT_GE(TransparencyBlurSlider(c.stored), 100) << c.stored;
    } else {
      EXPECT_EQ(TransparencyBlurSlider(c.stored), 0) << c.stored;
    }
    EXPECT_EQ(FormatC("%.2f", TransparencyBlurDegrees(c.stored)), c.degrees) << c.stored;
  }
  // A clearness <= 0 or NaN takes position 2000, as 0 does.
  for (float v : {0.0f, -1.0f, nan}) {
    EXPECT_EQ(LogPosition(v), 2000) << v;
    EXPECT_EQ(ClearnessSlider(v, false), 0) << v;
  }
  // Positions saturate.
  const float huge = std::numeric_limits<float>::max();
  // The product is formed in double, where it stays finite, and saturates only on the way to int.
  EXPECT_EQ(AmountSlider(huge), std::numeric_limits<int>::max());
  EXPECT_EQ(AmountSlider(nan), 0);
  EXPECT_EQ(FlareSlider(-huge), std::numeric_limits<int>::min());
  // The smallest float lies near position 23660, so the fuzzy factor of 5 brings the slider to
  // about -116000.
  EXPECT_LT(ClearnessSlider(std::numeric_limits<float>::denorm_min(), true), -100000);
  EXPECT_GT(ClearnessSlider(huge, false), 2000);
}

TEST(TransparencyScales, TypedBlurAndTheOtherEdits) {
  int slider = -1;
  // 45 degrees is far past the 2 degrees that the slider spans, so the value is kept and the
  // position stops at 100.
  EXPECT_FLOAT_EQ(TransparencyBlurFromDegrees(45, slider), static_cast<float>(std::sin(kPi / 4) * 0.5));
  EXPECT_EQ(slider, 100);
  EXPECT_FLOAT_EQ(TransparencyBlurFromDegrees(1, slider), static_cast<float>(std::sin(kPi / 180) * 0.5));
  EXPECT_EQ(slider, 50);
  // 200 is clamped to 90 degrees, where half the sine is 0.5.
  EXPECT_EQ(TransparencyBlurFromDegrees(200, slider), 0.5f);
  // A slider position is an angle of p / 50 degrees.
  EXPECT_NEAR(TransparencyBlurDegrees(TransparencyBlurFromSlider(100)), 2.0, 1e-4);
  EXPECT_EQ(TransparencyBlurSlider(TransparencyBlurFromSlider(60)), 59);  // truncated
  // The edits share one signature, so a function pointer lets a single loop run them all.
  struct Typed {
    const char* what;
    float (*read)(double, int&);
    double typed;
    float value;
    int slider;
  };
  // The rows pair a value inside the slider's range with ones past its ends. Refraction 0 is
  // raised to 0.01, which would be position -49 and is clamped to 0; span 150 gives 1 - 1.5 = -0.5
  // with the slider at 100.
  const Typed cases[] = {
      {"amount", AmountFromPercent, 250, 1.0f, 100},
      {"amount", AmountFromPercent, 37.9, 0.379f, 37},
      {"refraction", RefractionFromTyped, 0, 0.01f, 0},
      {"refraction", RefractionFromTyped, 1.33, 1.33f, 83},
      {"refraction", RefractionFromTyped, 5000, 1000.0f, 150},
      {"flare", FlareFromPercent, 200, 40.8f, 100},
      {"flare", FlareFromPercent, -3, 0.0f, 0},
      {"span", SpanFromPercent, 30, 0.7f, 30},
      {"span", SpanFromPercent, 150, -0.5f, 100},
      {"turn reflective", TurnReflectiveFromPercent, 55, 5.5f, 55},
      {"turn reflective", TurnReflectiveFromPercent, 4000, 100.0f, 100},
  };
  for (const Typed& c : cases) {
    // This call fills slider, so it has to come before the check of the position.
    EXPECT_FLOAT_EQ(c.read(c.typed, slider), c.value) << c.what << " " << c.typed;
    EXPECT_EQ(slider, c.slider) << c.what << " " << c.typed;
  }
  EXPECT_FLOAT_EQ(RefractionFromSlider(0), 0.5f);
  EXPECT_FLOAT_EQ(FlareFromSlider(39), 7.956f);
  EXPECT_FLOAT_EQ(SpanFromSlider(10), 0.9f);
  EXPECT_FLOAT_EQ(TurnReflectiveFromSlider(40), 4.0f);
}

TEST(LightingScales, TheTransitionInDoubleAndTheFactors) {
  Texture m;
  EXPECT_EQ(TransitionSlider(m.shadowThreshold), 99);
  // Integer division: 9900 / 890 is 11.12 and shows as 11.
  EXPECT_EQ(TransitionPercent(99), 11);
  int slider = -1;
  // Typed 50 is a tenth of position 500, not half the range: the threshold is 1 - (50 + 10) * 0.01
  // = 0.4.
  const float t = ThresholdFromTyped(50, slider);
  EXPECT_EQ(t, 0.4f);
  EXPECT_EQ(slider, 500);
  // Read back in double: 499, 56 %; in float arithmetic it would be 500.
  EXPECT_EQ(TransitionSlider(t), 499);
  EXPECT_EQ(TransitionPercent(499), 56);
  // The same formula in float rounds up to 500, so moving TransitionSlider to float arithmetic
  // would change what is shown.
  EXPECT_EQ(static_cast<int>((1.0f - t) * 1000.0f - 100.0f), 500);
  // The ends, typed and slid.
  EXPECT_EQ(ThresholdFromTyped(-4, slider), 0.9f);
  EXPECT_EQ(slider, 0);
  EXPECT_EQ(ThresholdFromTyped(120, slider), 0.01f);
  EXPECT_EQ(slider, 890);
  EXPECT_EQ(ThresholdFromSlider(0), 0.9f);
  EXPECT_EQ(ThresholdFromSlider(890), 0.01f);
  EXPECT_EQ(TransitionSlider(0.0f), 890);
  // NaN truncates to 0 before the clamp, so it shows at the soft end, while a threshold of 0
  // computes to 900 and is clamped to 890.
  EXPECT_EQ(TransitionSlider(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(TransitionPercent(890), 100);
  // Diffuse and ambient: typed 150 stores 1.5, the slider stops at 100.
  EXPECT_EQ(FactorFromPercent(150, slider), 1.5f);
  EXPECT_EQ(slider, 100);
  // The factor has its own limit of 10000 percent, which is 100, well beyond the slider's 100
  // percent.
  EXPECT_EQ(FactorFromPercent(20000, slider), 100.0f);
  EXPECT_EQ(FactorSlider(m.diffuse), 60);
  EXPECT_EQ(FactorSlider(m.ambient), 40);
}

TEST(LightingScales, TheSlopeFollowsEveryThresholdThePageStores) {
  Texture m;
  // Every typed and slid threshold passes unchanged, its slope 1 / t.
  int slider = 0;
  for (int x = 0; x <= 89; ++x) {
    // The field is written directly, so the slope still belongs to the previous threshold until
    // SettleShadowSlope runs.
    m.shadowThreshold = ThresholdFromTyped(x, slider);
    const float t = m.shadowThreshold;
    SettleShadowSlope(m);
    // Exact equality is intended: the setter must not alter a threshold that is already in range,
    // not even by rounding.
    EXPECT_EQ(m.shadowThreshold, t) << x;
    EXPECT_EQ(m.shadowSlope, 1.0f / t) << x;
  }
  // The slider's positions are ten times finer than the whole numbers typed above, and both ends,
  // 0.9f and 0.01f, have to survive the setter's limits.
  for (int p = 0; p <= 890; ++p) {
    m.shadowThreshold = ThresholdFromSlider(p);
    const float t = m.shadowThreshold;
    SettleShadowSlope(m);
    EXPECT_EQ(m.shadowThreshold, t) << p;
  }
  // A threshold arriving as 0 or NaN: slope 100, never a division by 0.
  for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
    // The negative value joins 0 and NaN: all three have to settle at 0.01, whose slope is 1 /
    // 0.01 = 100.
    m.shadowThreshold = bad;
    SettleShadowSlope(m);
    EXPECT_EQ(m.shadowThreshold, 0.01f);
    EXPECT_EQ(m.shadowSlope, 100.0f);
  }
}

}  // namespace
