/*
 * Checks the conversions between list positions and stored codes for the noise and combination
 * lists. Hand-picked pairs come first, then walks through whole lists that convert there and back,
 * and last the table of names indexed by code. The walks catch a duplicate or missing entry that
 * the spot cases would pass over.
 */
#include "app/editors/functions/function_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The six conversions, spot cases from both ends, the gap and out of range.
TEST(FunctionListsTest, ConversionsAnswerByTheTablesAndFallBackOutOfRange) {
  struct Case {
    const char* what;
    int got;
    int want;
  };
  // A position of -1 arrives as 255 after the cast, so it tests the upper bound. Mode codes are
  // compared as whole ints: 257 cut to eight bits would be code 1 at position 0, but the expected
  // answer is the fallback, 1.
  const Case cases[] = {
      {"noise position 0", NoiseTypeFromListIndex(0), 0},
      {"noise position 1", NoiseTypeFromListIndex(1), 29},
      {"noise position 20", NoiseTypeFromListIndex(20), 14},
      {"noise position 41", NoiseTypeFromListIndex(41), 9},
      {"noise position 43", NoiseTypeFromListIndex(43), 41},
      {"noise position 44", NoiseTypeFromListIndex(44), 0},
      {"noise position -1", NoiseTypeFromListIndex(static_cast<std::uint8_t>(-1)), 0},
      {"noise code 29", ListIndexFromNoiseType(29), 1},
      {"noise code 44", ListIndexFromNoiseType(44), 15},
      {"noise code 31", ListIndexFromNoiseType(31), 0},
      {"noise code 45", ListIndexFromNoiseType(45), 0},
      {"noise code 255", ListIndexFromNoiseType(255), 0},
      {"mode position 0", CombinationModeFromListIndex(0), 1},
      {"mode position 8", CombinationModeFromListIndex(8), 2},
      {"mode position 9", CombinationModeFromListIndex(9), 0},
      {"mode position -1", CombinationModeFromListIndex(static_cast<std::uint8_t>(-1)), 0},
      {"mode code 0", ListIndexFromCombinationMode(0), 1},
      {"mode code 9", ListIndexFromCombinationMode(9), 3},
      {"mode code 3", ListIndexFromCombinationMode(3), 1},
      {"mode code -1", ListIndexFromCombinationMode(-1), 1},
      {"mode code 10", ListIndexFromCombinationMode(10), 1},
      {"mode code 256 + 1", ListIndexFromCombinationMode(257), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The noise list covers every code but 31 once; both lists round-trip.
TEST(FunctionListsTest, ListsAreBijectionsThatRoundTrip) {
  // A set drops duplicates, so 44 members after the loop prove that no two positions share a code.
  std::set<int> codes;
  for (int p = 0; p < kNoiseListSize; ++p) {
    const std::uint8_t code = NoiseTypeFromListIndex(static_cast<std::uint8_t>(p));
    codes.insert(code);
    EXPECT_EQ(ListIndexFromNoiseType(code), p) << p;
  }
  EXPECT_EQ(codes.size(), 44u);
  EXPECT_EQ(codes.count(31), 0u);
  EXPECT_EQ(*codes.rbegin(), kNoiseCodes - 1);
  for (int code = 0; code <= 9; ++code) {
    // Code 3 has no position of its own: it falls back to position 1, which converts back to 0, so
    // it cannot round-trip.
    if (code == 3) continue;
    EXPECT_EQ(CombinationModeFromListIndex(ListIndexFromCombinationMode(code)), code) << code;
  }
  EXPECT_EQ(CombinationList().size(), 9u);
  // The short list ends before the three kinds the turbulence dialog lacks.
  for (int p = kShortNoiseListSize; p < kNoiseListSize; ++p) {
    const std::string name(NoiseList()[p].name);
    EXPECT_TRUE(name == "Marble (v1.2)" || name == "Offset" || name == "Radial sine") << name;
  }
}

TEST(FunctionListsTest, NamesByCodeLeaveTheGapEmpty) {
  // The table must be filled before the reads below.
  FillNoiseTypeNames();
  EXPECT_STREQ(NoiseTypeNames[0], " Null");
  EXPECT_STREQ(NoiseTypeNames[31], "");
  for (const ListEntry& entry : NoiseList()) EXPECT_EQ(std::string(NoiseTypeNames[entry.code]), entry.name);
  // At most 29 characters, which leaves room for the terminating null in 30 bytes.
  for (int code = 0; code < kNoiseCodes; ++code) EXPECT_LT(std::strlen(NoiseTypeNames[code]), 30u) << code;
}

}  // namespace
