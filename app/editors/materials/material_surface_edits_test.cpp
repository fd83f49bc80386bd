// The bumps, highlights and reflections pages' value rules: whole
// percentages against truncated sliders, typed limits, the blur angle
// against sin and asin computed here, and the highlight colour's bytes.
#include "app/editors/materials/material_surface_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "app/editors/materials/material_edits.h"

namespace {

// A value of 0.999f makes 99.9 percent: the text rounds it to 100% while the slider truncates to
// 99. For -0.015f the product falls just short of -1.5, so both give -1.
TEST(MaterialPercent, TextRoundsWhileTheSliderTruncates) {
  struct Case {
    float value;
    const char* text;
    int slider;
  };
  // 0.35f lies just below 0.35: in double its percentage is 34.99999...
  const Case cases[] = {{0.35f, "35%", 34}, {0.4f, "40%", 40}, {0, "0%", 0},       {2.5f, "250%", 250},
                        {0.999f, "100%", 99}, {-0.015f, "-1%", -1}, {1e30f, "100000001504746621987668885504000%",
                                                                       std::numeric_limits<int>::max()}};
  for (const Case& c : cases) {
    EXPECT_EQ(WholePercentText(c.value * 100.0), c.text) << c.value;
    EXPECT_EQ(InfluenceSlider(c.value), c.slider) << c.value;
  }
  // Converting NaN or a value beyond int's range to int is undefined in C++, so these cases need a
  // fixed result: 0 for NaN, and the nearer end of int for the rest.
  EXPECT_EQ(InfluenceSlider(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(InfluenceSlider(-1e30f), std::numeric_limits<int>::min());
}

// 19 characters are read: the last case is 1 percent, not 12345.
TEST(MaterialPercent, TypedPercentagesKeepTheirLimitAndTheSliderItsRange) {
  struct Case {
    const char* text;
    // The maximum is in percent, the value a fraction: "5000" under 1000 is held to 1000 percent
    // and stored as 10. The slider is held to 100 separately.
    float maximum;
    float value;
    int slider;
  };
  const Case cases[] = {
      {"250", 1e6f, 2.5f, 100}, {"5000", 1000, 10, 100}, {"150", 100, 1, 100},  {"35%", 1000, 0.35f, 35},
      {"-3", 1000, 0, 0},       {"", 1000, 0, 0},         {"1e30", 1e6f, 1e4f, 100}, {"99.9", 100, 0.999f, 99},
      {"  12 and more", 100, 0.12f, 12}, {"00000000000000000012345", 1e6f, 0.01f, 1}};
  for (const Case& c : cases) {
    const TypedPercent typed = ReadPercent(c.text, c.maximum);
    EXPECT_FLOAT_EQ(typed.value, c.value) << c.text;
    EXPECT_EQ(typed.slider, c.slider) << c.text;
  }
}

TEST(MaterialBlur, SlidersAndTypedAnglesAgreeWithSinAndAsin) {
  const double toRadians = std::numbers::pi / 180.0;
  // The expected b uses the library's pi. The 1e-7 leaves room for rounding b to float and for the
  // pages' own angle constants.
  for (int p : {0, 1, 7, 25, 50, 99, 100}) {
    const float b = BlurFromSlider(p);
    EXPECT_NEAR(b, std::sin(p * 0.2 * toRadians) / 2.0, 1e-7) << p;
    EXPECT_NEAR(SliderDegrees(p), p * 0.2, 1e-12) << p;
    // Read back, the slider lands on its position or just below (truncated).
    EXPECT_GE(BlurSlider(b), p - 1) << p;
    EXPECT_LE(BlurSlider(b), p) << p;
  }
  EXPECT_EQ(AngleText(SliderDegrees(100)), "20.0\xb0");
  // sin(20 degrees) is about 0.3420 and half of it 0.1710, the largest b the slider reaches.
  EXPECT_NEAR(BlurFromSlider(100), 0.171, 5e-4);
  struct Case {
    const char* text;
    double degrees;  // as limited
    int slider;
  };
  // The slider value is five steps a degree, truncated: 45.5 gives 227.5 and so 227. It is not
  // held to 100 here, so 90 degrees gives 450.
  const Case cases[] = {{"0", 0, 0},       {"10", 10, 50},   {"20", 20, 100},      {"45.5", 45.5, 227},
                        {"90", 90, 450},   {"150", 90, 450}, {"-5", 0, 0},         {"12.34\xb0", 12.34, 61},
                        {"nothing", 0, 0}, {"1e30", 90, 450}};
  for (const Case& c : cases) {
    const TypedBlur typed = ReadBlurAngle(c.text);
    EXPECT_NEAR(typed.blur, std::sin(c.degrees * toRadians) / 2.0, 1e-7) << c.text;
    EXPECT_EQ(typed.slider, c.slider) << c.text;
    EXPECT_NEAR(BlurDegrees(typed.blur), std::asin(2.0 * typed.blur) / toRadians, 1e-6) << c.text;
    // Near 90 degrees the sine is almost flat, so one float step below 0.5 in b already moves the
    // angle by about 0.02 degree. Hence the wider tolerance above 80.
    EXPECT_NEAR(BlurDegrees(typed.blur), c.degrees, c.degrees > 80 ? 0.05 : 1e-4) << c.text;
  }
  EXPECT_EQ(AngleText(BlurDegrees(0.5f)), "90.0\xb0");
}

TEST(MaterialBlur, AStoredBlurOutsideItsRangeShowsTheNearerEnd) {
  struct Case {
    float blur;
    const char* text;
    int slider;
  };
  // asin(1) by the page's constant falls just short of 450 steps.
  const Case cases[] = {{0.7f, "90.0\xb0", 449},
                        {1e30f, "90.0\xb0", 449},
                        {std::numeric_limits<float>::infinity(), "90.0\xb0", 449},
                        {-0.2f, "0.0\xb0", 0},
                        {std::numeric_limits<float>::quiet_NaN(), "0.0\xb0", 0}};
  // Without the limit, 2 * 0.7 would go to asin as 1.4, which has no angle and yields NaN.
  for (const Case& c : cases) {
    EXPECT_EQ(AngleText(BlurDegrees(c.blur)), c.text) << c.blur;
    EXPECT_EQ(BlurSlider(c.blur), c.slider) << c.blur;
  }
}

TEST(MaterialHighlightColour, BytesTruncateAndAreStoredOnlyWhenTheyDiffer) {
  struct Case {
    float value;
    int byte;
  };
  // The scale is 255, not 256: 0.999 gives 254.7 and so 254, 0.5 gives 127.5 and so 127.
  const Case cases[] = {{0.999f, 254}, {1, 255}, {1.5f, 255}, {-0.1f, 0}, {0.5f, 127},
                        {std::numeric_limits<float>::quiet_NaN(), 0}, {1e30f, 255}};
  for (const Case& c : cases) EXPECT_EQ(ColourByte(c.value), c.byte) << c.value;
  VECFLOAT colour{0.999f, 0.5f, 1};
  const CLR shown = ColourBytes(colour);
  EXPECT_EQ(shown.r, 254);
  EXPECT_EQ(shown.g, 127);
  EXPECT_EQ(shown.b, 255);
  // The same bytes: the floats keep what no byte can say.
  EXPECT_FALSE(StoreColourBytes(colour, shown));
  // Compared exactly: a store would have turned 0.999 into 254 / 255, about 0.996.
  EXPECT_EQ(colour.x, 0.999f);
  CLR edited = shown;
  edited.b = 10;
  EXPECT_TRUE(StoreColourBytes(colour, edited));
  // Only blue was edited, yet a store rewrites all three floats, so red and green now lose their
  // fractions too.
  EXPECT_FLOAT_EQ(colour.x, 254 / 255.0f);
  EXPECT_FLOAT_EQ(colour.y, 127 / 255.0f);
  EXPECT_FLOAT_EQ(colour.z, 10 / 255.0f);
  // A stored byte must survive the way back: if byte / 255 times 255 fell just under the whole
  // number, truncation would lower it by one.
  EXPECT_EQ(ColourBytes(colour), edited);
}

}  // namespace
