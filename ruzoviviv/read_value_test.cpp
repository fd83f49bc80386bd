#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/kor_random.h"
#include "ruzoviviv/ruzoviviv.h"

namespace {

struct ReadCase {
  std::string text;
  float low, high;     // the value lies in [low, high]; low == high for a plain number
  int cursor;          // where the cursor ends, from the start
  int cut;             // the byte that became NUL, or -1
  bool draws;          // takes one value of the shared sequence
};

std::string Long(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(ReadValue, NumbersAndRangesLeaveTheCursorWhereTheInterpreterExpectsIt) {
  const ReadCase cases[] = {
      {"0.95=D", 0.95f, 0.95f, 4, 4, false},
      {"(60:120)) [", 60.0f, 120.0f, 8, -1, true},
      {"90) *0.4=D", 90.0f, 90.0f, 2, 2, false},
      {"-30:30) \247", -30.0f, -30.0f, 6, 6, false},  // a single parenthesis is no range
      {"12.5 and no end", 0.0f, 0.0f, 0, -1, false},
      {"7,8)", 7.0f, 7.0f, 1, 1, false},               // the nearest terminator wins
      {" 0)", 0.0f, 0.0f, 2, 2, false},
      {"+2.5e1=x", 25.0f, 25.0f, 6, 6, false},
      {"=", 0.0f, 0.0f, 0, 0, false},
      {"( -2 : 3 )x", -2.0f, 3.0f, 10, -1, true},
      {"(1.5:1.5)", 1.5f, 1.5f, 9, -1, true},
      // Damaged ranges: the lower bound, no draw, the cursor stays.
      {"(5:", 5.0f, 5.0f, 0, -1, false},
      {"(5", 5.0f, 5.0f, 0, -1, false},
      {"(", 0.0f, 0.0f, 0, -1, false},
      {"(" + Long('0', 48) + "7:9)", 7.0f, 9.0f, 53, -1, true},  // ":" the 50th byte
      {"(" + Long('0', 49) + "7:9)", 7.0f, 7.0f, 0, -1, false},  // ":" past the 50 bytes
      {"(3:" + Long(' ', 48) + "4)", 3.0f, 4.0f, 53, -1, true},   // ")" the 50th byte
      {"(3:" + Long(' ', 49) + "4)", 3.0f, 3.0f, 0, -1, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A copy with nothing after its terminator: a read past it shows under the sanitizers.
    std::string bytes = c.text;
    char* text = new char[bytes.size() + 1];
    std::memcpy(text, bytes.c_str(), bytes.size() + 1);
    KorSrand(42);
    const std::uint32_t before = kor::RandomState();
    char* cursor = text;
    float v = ReadValue(cursor);
    EXPECT_GE(v, c.low);
    EXPECT_LE(v, c.high);
    EXPECT_EQ(cursor - text, c.cursor);
    EXPECT_EQ(kor::RandomState() != before, c.draws);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(text[i], static_cast<int>(i) == c.cut ? '\0' : bytes[i]) << "byte " << i;
    delete[] text;
  }
}

TEST(ReadValue, RangeDrawsOnceAndSpansItsBoundsInSinglePrecision) {
  for (int seed = 1; seed <= 200; ++seed) {
    KorSrand(seed);
    int r = KorRand();
    KorSrand(seed);
    char text[] = "(-80:80))";
    char* cursor = text;
    float v = ReadValue(cursor);
    float expected = -80.0f + static_cast<float>(r) * 0.0000305185f * 160.0f;
    ASSERT_EQ(v, expected);
    ASSERT_GE(v, -80.0f);
    ASSERT_LT(v, 80.0f);
  }
}

}  // namespace
