#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "app/platform/text_to_float.h"

namespace {

TEST(TextToFloat, ReadsClampsTheExponentAndBoundsTheValue) {
  struct Case {
    const char* text;
    float minimum, maximum, expected;
  };
  const Case cases[] = {
      {"1e30", -1e9f, 1e9f, 1e9f},           // read as 1e19, above the bound
      {"-1e30", -1e9f, 1e9f, -1e9f},
      {"2.5E-40", -1, 1, 2.5e-19f},          // read as 2.5e-19
      {"abc", 5, 10, 5},                     // no number reads 0, below the bound
      {"", -1, 1, 0},
      {"   7.25xyz", 0, 100, 7.25f},         // blanks skipped, stops at x
      {"+3", -10, 10, 3},
      {"1e19", 0, 1e30f, 1e19f},             // at the limit: unchanged
      {"1e20", 0, 1e30f, 1e19f},
      {"1e-20", -1, 1, 1e-19f},
      {"1e+25", 0, 1e30f, 1e19f},
      {"5e", 0, 10, 5},                      // no exponent digits
      {"1E30e2", 0, 1e35f, 1e30f},           // the lower-case e is the one looked at: E30 stays
      {"1E2e30", 0, 1e35f, 100},             // clamped to "1E2e19", read up to the e
      {"2e99999999999999999999", 0, 1e30f, 2e19f},  // a huge exponent saturates before clamping
      {"nan", -3, 3, -3},                    // not a number gives the minimum
      {"inf", -3, 3, 3},
      {"-inf", -3, 3, -3},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TextToFloat(c.text, c.minimum, c.maximum), c.expected) << c.text;
}

TEST(TextToFloat, ValuesBeyondTheFloatRangeAreInfinitiesNotUndefined) {
  // No exponent to clamp: 50 digits read as 1e50 in double precision.
  const std::string huge = "1" + std::string(50, '0');
  EXPECT_EQ(TextToFloat(huge, -INFINITY, INFINITY), INFINITY);
  EXPECT_EQ(TextToFloat("-" + huge, -INFINITY, INFINITY), -INFINITY);
  EXPECT_EQ(TextToFloat(huge, 0, 1e9f), 1e9f);
  // The largest float and values that still round to it stay finite.
  // (The exponents stay below 19: the digits carry the size.)
  const float largest = 3.4028234663852886e38f;
  EXPECT_EQ(TextToFloat("340282346638528859811704183484516925440", -INFINITY, INFINITY), largest);
  EXPECT_EQ(TextToFloat("340282350000000000000000000000000000000", -INFINITY, INFINITY), largest);
  EXPECT_EQ(TextToFloat("-340282350000000000000000000000000000000", -INFINITY, INFINITY), -largest);
  EXPECT_EQ(TextToFloat("340282360000000000000000000000000000000", -INFINITY, INFINITY), INFINITY);
}

TEST(TextToFloat, ReadsTheDecimalPointUnderAnyLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  const float point = TextToFloat("2.5", 0, 10);
  const float comma = TextToFloat("2,5", 0, 10);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(point, 2.5f);
  EXPECT_EQ(comma, 2.0f);  // the comma ends the number
}

TEST(TextToFloat, ReadsTheWholeTextWhateverItsLength) {
  // Leading blanks beyond any fixed working buffer still lead to the number.
  std::string padded(300, ' ');
  padded += "42.5e1";
  EXPECT_EQ(TextToFloat(padded, 0, 1000), 425);
  std::string digits(200, '0');
  digits += "42.75";
  EXPECT_EQ(TextToFloat(digits, 0, 1e30f), 42.75f);
}

}  // namespace
