/*
 * Pins what callers of TArray may rely on: entries keep their order through inserts and removals,
 * indices count from the lower bound, and copies share nothing. Growing access through the
 * non-const operator[] is set against At and const access, which leave the count alone.
 */
#include "runtime/kor_array.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(TArray, AddInsertDetachFindKeepOrder) {
  TArray<int> a(1, 0, 1);
  for (int v : {10, 20, 30}) a.Add(v);
  // Goes in before the 20, giving 10, 15, 20, 30.
  a.AddAt(15, 1);
  ASSERT_EQ(a.GetItemsInContainer(), 4);
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(a[1], 15);
  EXPECT_EQ(a[3], 30);
  EXPECT_EQ(a.Find(30), 3);
  EXPECT_EQ(a.Find(99), -1);
  EXPECT_TRUE(a.Detach(0));
  EXPECT_EQ(a[0], 15);
  EXPECT_TRUE(a.DetachItem(30));
  EXPECT_FALSE(a.DetachItem(30));
  // Only 15 and 20 are left, so index 5 is absent and the count must stay 2.
  EXPECT_FALSE(a.Detach(5));
  EXPECT_EQ(a.Count(), 2);
  a.Flush();
  EXPECT_TRUE(a.IsEmpty());
}

TEST(TArray, IndexPastTheEndGrowsWithEmptyEntries) {
  TArray<int*> a(1, 0, 1);
  int x = 0;
  // The constructor only reserves room, so the array is still empty here; writing index 3 makes
  // four entries, the first three null.
  a[3] = &x;
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a[0], nullptr);
  EXPECT_EQ(a[2], nullptr);
  EXPECT_EQ(a[3], &x);
  const TArray<int*>& c = a;
  EXPECT_EQ(c[10], nullptr);  // const access never grows
  EXPECT_EQ(a.Count(), 4);
}

// At reads whatever index it is given, const or not, and never grows the
// array: an index outside it reads an empty entry.
TEST(TArray, AtNeverGrows) {
  for (int lower : {0, 1, 5}) {
    TArray<int*> a(3, lower, 1);
    int v[3] = {};
    for (int& x : v) a.Add(&x);
    // The two int limits check that the index is widened before the lower bound is taken off: the
    // smallest int minus 1 would overflow an int.
    for (int loc : {-1000000, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1000000, std::numeric_limits<int>::max(),
                    std::numeric_limits<int>::min()}) {
      SCOPED_TRACE(testing::Message() << "lower " << lower << ", index " << loc);
      const long long i = static_cast<long long>(loc) - lower;
      const bool inside = i >= 0 && i < 3;
      EXPECT_EQ(a.HasIndex(loc), inside);
      EXPECT_EQ(a.At(loc), inside ? &v[i] : nullptr);
      EXPECT_EQ(a.Count(), 3);
    }
  }
  TArray<std::string> names;
  names.Add("sun");
  EXPECT_EQ(names.At(0), "sun");
  EXPECT_EQ(names.At(7), "");
  EXPECT_EQ(names.Count(), 1);
}

TEST(TArray, LowerBoundOffsetsIndices) {
  TArray<int> a(10, 1, 5);
  a.Add(7);
  a.Add(8);
  EXPECT_EQ(a[1], 7);
  EXPECT_EQ(a[2], 8);
  EXPECT_EQ(a.Find(8), 2);
  // Upper bound is 1 + 2 entries - 1 = 2, whatever room was reserved.
  EXPECT_EQ(a.UpperBound(), 2);
}

TEST(TArray, HoldsClassTypesByValue) {
  TArray<std::string> a;
  a.Add("camera");
  TArray<std::string> b = a;
  b[0] += " 2";
  EXPECT_EQ(a[0], "camera");
  EXPECT_EQ(b[0], "camera 2");
  a.SetCount(0);
  EXPECT_EQ(a.Count(), 0);
}

}  // namespace
