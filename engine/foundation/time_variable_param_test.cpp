/*
 * Checks the key list through its float instantiation: edits that must keep the keys sorted and a
 * loop closed, then lookups folded by the repeat mode. MakeList builds a list from plain vectors,
 * the tables run one edit or one lookup on a list of their own, and Times and Values turn an
 * edited list back into vectors for comparison. Times are compared as exact floats, so a key that
 * is nudged aside must land on the very float expected.
 */
#include "engine/foundation/time_variable_param.h"
#include "engine/test_support/float_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using FloatList = TTimeVariableParam<TFloatFrame>;

// Keys at the given times with the given values, set in once mode, then the
// mode switched as the camera does.
FloatList MakeList(int mode, const std::vector<float>& times, const std::vector<float>& values) {
  FloatList list;
  for (size_t i = 0; i < times.size(); ++i) list.SetValue(times[i], TFloatFrame(values[i]));
  // The mode comes last because SetValue in loop mode maintains the closing key itself: setting 0,
  // 2 and 3 in that mode would give the times 0, 2, 3, 4 instead of 0, 2, 3.
  list.SetRepeatMode(mode);
  return list;
}

std::vector<float> Times(const FloatList& list) {
  std::vector<float> r;
  for (const auto& k : list.Keys()) r.push_back(k.time);
  return r;
}
std::vector<float> Values(const FloatList& list) {
  std::vector<float> r;
  for (const auto& k : list.Keys()) r.push_back(k.value.value);
  return r;
}

// Each row gives a start list, one edit, and what it must return and leave behind. In the first
// row key 5 lies past the closing key at 3: the closing key moves to 5 + 1 = 6, takes the first
// key's value 10, and the new key goes in before it. When a key is moved onto another, the moved
// key keeps the exact time and the one it meets goes slightly later.
TEST(KeyList, EditsKeepTheKeysSortedAndTheLoopClosed) {
  struct Case {
    const char* name;
    int mode;
    std::vector<float> times, values;
    std::function<bool(FloatList&)> edit;
    // What the edit returns. SetValue gives false both for a newly inserted key and for a refused
    // one, so only the expected times and values tell these apart.
    bool result;
    std::vector<float> expectedTimes, expectedValues;
  } cases[] = {
      {"loop: set after the closing key", 1, {0, 2, 3}, {10, 20, 10},
       [](FloatList& l) { return l.SetValue(5, TFloatFrame(50)); }, false, {0, 2, 5, 6}, {10, 20, 50, 10}},
      {"loop: set at the closing key", 1, {0, 2, 3}, {10, 20, 10},
       [](FloatList& l) { return l.SetValue(3, TFloatFrame(50)); }, true, {0, 2, 3, 4}, {10, 20, 50, 10}},
      {"loop: two keys get a closing key", 1, {0, 1}, {10, 20},
       [](FloatList& l) { return l.SetValue(4, TFloatFrame(50)); }, false, {0, 1, 4, 5}, {10, 20, 50, 10}},
      {"loop: replacing the first key changes the closing key", 1, {0, 2, 3}, {10, 20, 10},
       [](FloatList& l) { return l.SetValue(0, TFloatFrame(70)); }, true, {0, 2, 3}, {70, 20, 70}},
      {"once: insert between", 0, {0, 2}, {10, 20}, [](FloatList& l) { return l.SetValue(1, TFloatFrame(50)); },
       false, {0, 1, 2}, {10, 50, 20}},
      {"once: replace", 0, {0, 2}, {10, 20}, [](FloatList& l) { return l.SetValue(2, TFloatFrame(50)); }, true,
       {0, 2}, {10, 50}},
      {"refuses NaN, infinite and too late times", 0, {0, 2}, {10, 20},
       [](FloatList& l) {
         // Every refused call gives false, so || goes on to the next one. The last time is finite
         // and fails by the range limit alone.
         return l.SetValue(kNaN, TFloatFrame(1)) || l.SetValue(kInf, TFloatFrame(1)) ||
                l.SetValue(kMaxKeyTime * 1.5f, TFloatFrame(1));
       },
       false, {0, 2}, {10, 20}},
      {"move onto a key: the former key steps aside", 0, {0, 1, 2, 3}, {10, 20, 30, 40},
       [](FloatList& l) { return l.ChangeTime(3, 1); }, true, {0, 1, static_cast<float>(1 + 0.00001), 2},
       {10, 40, 20, 30}},
      {"move onto a key at 256 s: the next float", 0, {0, 256, 512}, {10, 20, 30},
       [](FloatList& l) { return l.ChangeTime(512, 256); }, true, {0, 256, std::nextafter(256.0f, 1000.0f)},
       {10, 30, 20}},
      {"move onto a key at 1000 s", 0, {0, 1000, 2000}, {10, 20, 30},
       [](FloatList& l) { return l.ChangeTime(2000, 1000); }, true, {0, 1000, std::nextafter(1000.0f, 2000.0f)},
       {10, 30, 20}},
      {"move without reordering", 0, {0, 1, 2}, {10, 20, 30}, [](FloatList& l) { return l.ChangeTime(1, 1.5f); },
       true, {0, 1.5f, 2}, {10, 20, 30}},
      {"loop: moving the first key re-closes the loop", 1, {0, 1, 2, 3}, {10, 20, 30, 10},
       [](FloatList& l) { return l.ChangeTime(0, 1.5f); }, true, {1, 1.5f, 2, 3}, {20, 10, 30, 20}},
      {"move refused: no key, NaN, infinite, too late", 0, {0, 1, 2}, {10, 20, 30},
       [](FloatList& l) {
         // The first call fails because no key stands at 0.5; the others name an existing key and
         // fail on the new time.
         return l.ChangeTime(0.5f, 3) || l.ChangeTime(1, kNaN) || l.ChangeTime(1, -kInf) ||
                l.ChangeTime(1, kMaxKeyTime + 100);
       },
       false, {0, 1, 2}, {10, 20, 30}},
      {"delete the first key: the others take their predecessors' times", 0, {0, 1, 3}, {10, 20, 30},
       [](FloatList& l) { return l.DeleteKeyFrame(0); }, true, {0, 1}, {20, 30}},
      {"delete a later key", 0, {0, 1, 3}, {10, 20, 30}, [](FloatList& l) { return l.DeleteKeyFrame(1); }, true,
       {0, 3}, {10, 30}},
      {"delete where no key stands", 0, {0, 1, 3}, {10, 20, 30}, [](FloatList& l) { return l.DeleteKeyFrame(2); },
       false, {0, 1, 3}, {10, 20, 30}},
      {"the only key stays", 0, {0}, {10}, [](FloatList& l) { return l.DeleteKeyFrame(0); }, true, {0}, {10}},
      {"an empty list", 0, {}, {},
       [](FloatList& l) { return l.ChangeTime(0, 1) || l.DeleteKeyFrame(0); }, false, {}, {}},
  };
  for (Case& c : cases) {
    // The edit has to run before Times and Values, which read the list it changed.
    FloatList list = MakeList(c.mode, c.times, c.values);
    EXPECT_EQ(c.edit(list), c.result) << c.name;
    EXPECT_EQ(Times(list), c.expectedTimes) << c.name;
    EXPECT_EQ(Values(list), c.expectedValues) << c.name;
  }
}

// Covers folding, exact hits and the holds at both ends. With the last key at 4, loop mode takes 9
// to 9 - 4 * 2 = 1; back and forth has a period of 8, so 5 is mirrored to 8 - 5 = 3, halfway
// between 30 and 50. A NaN time fails every comparison: it is not folded, finds no key, and gives
// the last key's value.
TEST(KeyList, GetValueFoldsRepeatsAndInterpolates) {
  struct Case {
    int mode;
    std::vector<float> times, values;
    float t;
    float expected;
    // What GetValue returns: true only if the time, after folding, equals a key's time.
    bool exact;
  } cases[] = {
      {1, {0, 1, 2, 4}, {10, 20, 30, 10}, 9, 20, true},   // loop: 9 folds to 1
      {2, {0, 2, 4}, {10, 30, 50}, 6, 30, true},          // back and forth: 6 folds to 2
      {2, {0, 2, 4}, {10, 30, 50}, 8, 10, true},          // and 8 to 0
      {2, {0, 2, 4}, {10, 30, 50}, 5, 40, false},         // 5 to 3
      {1, {0, 4}, {10, 50}, 9, 50, false},                // two keys never fold
      {0, {0, 4}, {10, 50}, 9, 50, false},                // once: hold the last key
      {0, {0, 4}, {10, 50}, 1, 20, false},
      {0, {0}, {10}, 0, 10, true},
      {0, {0}, {10}, 3, 10, false},
      {0, {1, 2}, {10, 20}, 0.5f, 10, false},             // before the first key: hold it
      {0, {1, 2}, {10, 20}, -kInf, 10, false},
      {0, {0, 4}, {10, 50}, kNaN, 50, false},
      {1, {0, 1, 2, 4}, {10, 20, 30, 10}, kNaN, 10, false},
  };
  for (const Case& c : cases) {
    FloatList list = MakeList(c.mode, c.times, c.values);
    // No case expects -99, so a lookup that fails to write its result shows up.
    TFloatFrame out(-99);
    EXPECT_EQ(list.GetValue(c.t, out), c.exact) << c.mode << " t " << c.t;
    EXPECT_FLOAT_EQ(out.value, c.expected) << c.mode << " t " << c.t;
  }
  // With no keys there is no value to hold, so the caller's variable must keep what it had.
  TFloatFrame untouched(-99);
  EXPECT_FALSE(FloatList().GetValue(1, untouched));
  EXPECT_EQ(untouched.value, -99);
}

// Both lists end at 4, so the loop repeats every 4 and the pendular list every 8. The pendular
// list needs no closing key, since it runs back from 60 instead of jumping to the start.
TEST(KeyList, RepeatModesArePeriodic) {
  FloatList loop = MakeList(1, {0, 1, 2, 4}, {10, 20, 30, 10});
  FloatList pendular = MakeList(2, {0, 1, 2, 4}, {10, 20, 30, 60});
  auto at = [](const FloatList& l, float t) {
    TFloatFrame out;
    l.GetValue(t, out);
    return out.value;
  };
  // These times are exact in binary, so adding whole periods and folding back gives the same time
  // without rounding.
  for (float t : {0.25f, 1.5f, 3.0f, 3.75f}) {
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FLOAT_EQ(at(loop, t + 4 * k), at(loop, t)) << t << " " << k;
      EXPECT_FLOAT_EQ(at(pendular, t + 8 * k), at(pendular, t)) << t << " " << k;
    }
    // The way back mirrors the way out: 8 - 0.25 = 7.75 is past the last key and folds to 8 - 7.75
    // = 0.25.
    EXPECT_FLOAT_EQ(at(pendular, 8 - t), at(pendular, t)) << t;
  }
}

TEST(KeyList, KeyTimesAreAppended) {
  FloatList list = MakeList(0, {0, 1, 3}, {1, 2, 3});
  TArray<float> times;
  // Already in the array, so it must stay in front; the return value counts the list's three keys,
  // not the four items.
  times.Add(99);
  EXPECT_EQ(GetFloatKeyTimes(list, times), 3);
  ASSERT_EQ(times.GetItemsInContainer(), 4);
  EXPECT_EQ(times[0], 99);
  EXPECT_EQ(times[3], 3);
}

}  // namespace
