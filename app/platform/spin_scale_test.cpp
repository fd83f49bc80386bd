/*
 * Exercises the spin arithmetic over a shared table of scales, which includes negative and
 * inverted ranges, and over smaller tables of texts, arrow steps and formats. The widest check
 * prints every position of every scale in that table and reads it back, first in the C locale and
 * then under one with a decimal comma.
 */
#include "app/platform/spin_scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/test_support/comma_locale.h"

namespace {

struct ScaleCase {
  float step, minimum, maximum;
  int offset, upper;
  const char* format;
  const char* first;  // the text of position 0
  const char* last;   // of the upper position
};

// Ranges whose ends float cannot hold lose a step at each inexact end.
const std::vector<ScaleCase> kScales = {
    {0.1f, 0.1f, 30, 1, 298, "%.1f", "0.1", "29.9"},
    {0.05f, -1, 1, -19, 38, "%.2f", "-0.95", "0.95"},
    {1, 8, 5000, 8, 4992, "%.0fmm", "8mm", "5000mm"},
    {0.01f, 0, 1, 0, 100, "%.2f", "0.00", "1.00"},
    {1, -90, 90, -90, 180, "%.0f", "-90", "90"},
    {10, 0, 10000, 0, 1000, "%.0f", "0", "10000"},
    // Maximum below minimum: an inverted range.
    {1, 10, 0, 10, -10, "%.0f", "10", "0"},
};

TEST(SpinScale, OffsetAndUpperTruncateDoubleQuotients) {
  for (const ScaleCase& c : kScales) {
    const SpinScale s = MakeSpinScale(c.step, c.minimum, c.maximum);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.offset, c.offset) << c.first;
    EXPECT_EQ(s.upper, c.upper) << c.first;
    EXPECT_EQ(SpinText(c.format, s, 0), c.first);
    // In the inverted case upper is -10 and the offset 10, so the last value is (-10 + 10) x 1,
    // printed as 0.
    EXPECT_EQ(SpinText(c.format, s, s.upper), c.last);
  }
  // The float quotient would have given one position more.
  EXPECT_EQ(static_cast<int>(30 / 0.1f - 1), 299);
}

TEST(SpinScale, AStepOfZeroOrNotFiniteIsRefused) {
  // -0.0f compares equal to 0 and is refused by the same test; the infinities and NaN fail
  // isfinite.
  for (float step : {0.0f, -0.0f, INFINITY, -INFINITY, NAN}) {
    const SpinScale s = MakeSpinScale(step, 0.1f, 30);
    EXPECT_FALSE(s.valid) << step;
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(s.upper, 0);
    EXPECT_EQ(SpinText("%.1f", s, 0), "");
    // A refused scale gives no position even for a readable number, which differs from position 0.
    EXPECT_EQ(SpinPosition("12", s, 0, 0), std::nullopt);
  }
}

TEST(SpinScale, ConversionsSaturate) {
  struct {
    double v;
    int expected;
  } truncs[] = {{1.9, 1}, {-1.9, -1}, {2147483647.9, INT_MAX}, {2147483648.0, INT_MAX}, {1e300, INT_MAX},
                {INFINITY, INT_MAX}, {-2147483648.9, INT_MIN}, {-2147483649.0, INT_MIN}, {-INFINITY, INT_MIN},
                {NAN, 0}};
  for (const auto& t : truncs) EXPECT_EQ(TruncSaturated(t.v), t.expected) << t.v;
  EXPECT_EQ(AddSaturated(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(AddSaturated(INT_MIN, -5), INT_MIN);
  EXPECT_EQ(AddSaturated(-3, 5), 2);
  // Between the lower and the higher bound, whichever order they come in.
  for (auto [a, b] : {std::pair{0, -10}, std::pair{-10, 0}}) {
    EXPECT_EQ(ClampBetween(5, a, b), 0);
    EXPECT_EQ(ClampBetween(-5, a, b), -5);
    EXPECT_EQ(ClampBetween(-20, a, b), -10);
  }

  // The quotients are about 3e31 in size, far outside int; taking the saturated offset from the
  // upper one hardly changes it.
  const SpinScale tiny = MakeSpinScale(1e-30f, -30, 30);
  EXPECT_EQ(tiny.offset, INT_MIN);
  EXPECT_EQ(tiny.upper, INT_MAX);
  // Only the step is checked, so a NaN minimum still makes a valid scale, with offset 0.
  EXPECT_EQ(MakeSpinScale(1, NAN, 5).offset, 0);
  EXPECT_EQ(MakeSpinScale(1, 0, INFINITY).upper, INT_MAX);
  // The value of a saturated position is taken in double, not in int.
  EXPECT_EQ(SpinText("%.0f", MakeSpinScale(1, -2e9f, 2e9f), INT_MAX), "147483647");
}

TEST(SpinScale, EveryPositionReadsBackFromItsText) {
  auto check = [](const char* locale) {
    for (const ScaleCase& c : kScales) {
      const SpinScale s = MakeSpinScale(c.step, c.minimum, c.maximum);
      // An inverted range has a negative upper, so the ends are sorted to let the loop count
      // upwards.
      const int lo = std::min(0, s.upper), hi = std::max(0, s.upper);
      for (int p = lo; p <= hi; ++p) {
        const std::string text = SpinText(c.format, s, p);
        // A mismatch leaves only this call of the lambda, at the first bad position; the message
        // names the locale, format and text.
        ASSERT_EQ(SpinPosition(text, s, 0, s.upper), p) << locale << " " << c.format << " " << text;
      }
    }
  };
  // Runs before the comma locale is set up, so that the two passes differ in locale.
  check("C");
  CommaLocale comma;
  ASSERT_TRUE(comma.Ok()) << "setup.sh generates de_DE.UTF-8";
  // The locale really prints a comma, which the reader would drop.
  char plain[16];
  std::snprintf(plain, sizeof plain, "%.2f", 0.3);
  // Without this the second pass could repeat the first unnoticed, in a locale that prints a
  // point.
  ASSERT_STREQ(plain, "0,30");
  EXPECT_EQ(SpinText("%.2f", MakeSpinScale(0.01f, 0, 1), 30), "0.30");
  check("de_DE");
}

TEST(SpinScale, ReadingTexts) {
  const SpinScale tenths = MakeSpinScale(0.1f, 0.1f, 30);
  const SpinScale tens = MakeSpinScale(10, 0, 10000);
  const SpinScale halves = MakeSpinScale(0.5f, 0, 10000);
  const SpinScale inverted = MakeSpinScale(1, 10, 0);
  struct {
    const char* text;
    // A reference, so the scales have to be declared before the table and outlive it.
    const SpinScale& scale;
    std::optional<int> expected;
  } cases[] = {
      {"1,000", tens, 100},
      {"1,250.5", halves, 2501},
      {"15.3", tenths, 152},  // a hair below 152 before the float rounding
      {"30", tenths, 298},
      {"0", tenths, 0},
      {"nan", tenths, 0},
      {"nan", inverted, -10},  // 0 is the range's far end
      {"1e40", tenths, 298},
      {"-1e40", tenths, 0},
      {"inf", tens, 1000},
      {"abc", tens, 0},
      {"  120.7xyz", tens, 12},
      {"", tens, std::nullopt},
      // Only the first nineteen characters count: ...001 and ...124.
      {"00000000000000000012400", tens, 0},
      {"000000000000000012400", tens, 12},
      // Between the lower and the higher bound of an inverted range.
      {"5", inverted, -5},
      {"20", inverted, 0},
      {"-3", inverted, -10},
  };
  for (const auto& c : cases) EXPECT_EQ(SpinPosition(c.text, c.scale, 0, c.scale.upper), c.expected) << c.text;
}

TEST(SpinScale, TextIsCutToNineteenCharacters) {
  const SpinScale s = MakeSpinScale(0.5f, 0, 100000);
  // 24691 x 0.5 is 12345.5; with fifteen decimals that takes 21 characters, so the last two zeros
  // are lost.
  EXPECT_EQ(SpinText("%.15f", s, 24691), "12345.5000000000000");
  // The width pads on the left, so the 19 characters kept are all spaces and the number itself is
  // cut off.
  EXPECT_EQ(SpinText("%30.1f", s, 0).size(), kSpinTextLength);
}

// A position already past the end, such as 12 in 0 .. 10, gets 0 from the arrow that leads further
// out, not a step back.
TEST(SpinScale, OneStepMovesTowardsTheUpperEndAndStopsThere) {
  struct {
    bool increment;
    int lower, upper, pos, delta;
  } cases[] = {
      {true, 0, 10, 0, 1},    {true, 0, 10, 9, 1},     {true, 0, 10, 10, 0},  {true, 0, 10, 12, 0},
      {false, 0, 10, 10, -1}, {false, 0, 10, 1, -1},   {false, 0, 10, 0, 0},  {false, 0, 10, -2, 0},
      {true, 0, 0, 0, 0},     {false, 0, 0, 0, 0},
      // Inverted: the increment arrow goes down towards upper, the decrement back to 0.
      {true, 0, -10, 0, -1},  {true, 0, -10, -9, -1},  {true, 0, -10, -10, 0}, {true, 0, -10, -11, 0},
      {false, 0, -10, -10, 1}, {false, 0, -10, -1, 1}, {false, 0, -10, 0, 0}, {false, 0, -10, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpinDelta(c.increment, c.lower, c.upper, c.pos), c.delta)
        << c.increment << " " << c.lower << ".." << c.upper << " at " << c.pos;
}

TEST(SpinScale, FormatsThatPrintOneDouble) {
  // The last format ends in a single byte above 127, which passes because text outside a
  // conversion is not examined.
  for (const char* good : {"%.2f", "%.0fmm", "%g", "%+08.3e", "%lf", "%A", "100%%: %.1f", "%.1f\xb0"})
    EXPECT_TRUE(IsSpinFormat(good)) << good;
  // Each of these would make the single double argument wrong: %d and %s want another type, *
  // takes an extra int, %Lf wants a long double, and "%%" prints no number at all.
  for (const char* bad : {"%d", "%s", "%.2f %.2f", "", "abc", "%", "%*f", "%.*f", "%Lf", "%.2f%", "%n", "%%"})
    EXPECT_FALSE(IsSpinFormat(bad)) << bad;
  EXPECT_FALSE(IsSpinFormat(nullptr));
  // SpinText tests the format before printing, so %s never meets a double in snprintf.
  EXPECT_EQ(SpinText("%s", MakeSpinScale(1, 0, 10), 3), "");
}

}  // namespace
