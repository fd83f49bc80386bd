/*
 * Compares the formatter and both parsers with snprintf, atof and atol, over values that round
 * awkwardly and over malformed text.
 */
#include "ruzoviviv/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The C library in the "C" locale (the test process runs under it) is the
// reference for both directions.
TEST(CNumbers, FormatAndParseAgreeWithTheCLibrary) {
  // The reference functions follow the locale, so under a decimal comma the comparison would mean
  // nothing.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // Includes exact ties such as 0.125, values such as 2.675 that binary cannot hold exactly, and
  // small negatives that round to "-0.00".
  const double values[] = {0.0,     -0.0,    0.004999, 0.005,   0.015,    0.125,    -0.125,   1.005,
                           2.675,   59.9951, 359.995,  -179.999, 1e-7,    -1e-7,    123456.5, 0.5,
                           1.5,     2.5,     -2.5,     999.99,   33.333333, 6.283185308};
  for (double v : values) {
    for (const char* format : {"%.02f", "%.2f", "%.0f", "x(%.02f)=y"}) {
      char expected[128];
      std::snprintf(expected, sizeof expected, format, v);
      EXPECT_EQ(FormatC(format, {v}), expected) << format << " " << v;
    }
    std::string text = FormatC("%.2f", {v});
    EXPECT_EQ(ParseNumberPrefix(text.data(), text.data() + text.size()), std::atof(text.c_str())) << text;
  }
  for (int i : {0, 1, 9, 10, 42, -3}) {
    char expected[32];
    // The leading byte lies above 127 and must pass through unchanged, like other text outside a
    // conversion.
    std::snprintf(expected, sizeof expected, "\376%2d|%d", i, i);
    EXPECT_EQ(FormatC("\376%2d|%d", {i, i}), expected) << i;
  }
  // Covers an exponent without digits ("1e" reads as 1), signs that no number follows, and values
  // beyond the range of a double.
  for (std::string text : {" 0", "+2.5e1x", "-30:30)", ".5)", "5.", "1e", "- 5", "+-5", "\t\n7", "abc", "", "0012",
                           "1.5e400", "-1e999", "2e-400", "-"}) {
    const char* begin = text.data();
    EXPECT_EQ(ParseNumberPrefix(begin, begin + text.size()), std::atof(text.c_str())) << text;
    EXPECT_EQ(ParseIntegerPrefix(begin, begin + text.size()), std::atol(text.c_str())) << text;
  }
}

}  // namespace
