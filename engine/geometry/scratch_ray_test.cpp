#include "engine/geometry/scratch_ray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

TObject3D* FakeEntry(int i) { return reinterpret_cast<TObject3D*>(static_cast<std::uintptr_t>(0x1000 + 16 * i)); }

// The states an inside list can be in: absent, present and empty (inline,
// or on the heap after a flush), a few inline entries with parts, a heap list.
struct InsideListState {
  std::string name;
  std::function<void(Ray&)> make;
};

std::vector<InsideListState> InsideListStates() {
  return {
      {"absent", [](Ray& r) { r.skipList = nullptr; }},
      {"empty inline",
       [](Ray& r) {
         const TArray<TObject3D*> none(1, 0, 1);
         r.skipList.CopyFrom(&none);
       }},
      {"empty heap",
       [](Ray& r) {
         r.skipList = new TArray<TObject3D*>(1, 0, 1);
         r.skipList.Add(FakeEntry(9));
         r.skipList.Flush();
       }},
      {"two inline",
       [](Ray& r) {
         r.skipList = nullptr;
         InsideListAdd(r, FakeEntry(1), 7);
         InsideListAdd(r, FakeEntry(2));
       }},
      {"six on the heap",
       [](Ray& r) {
         r.skipList = nullptr;
         for (int i = 0; i < 6; ++i) InsideListAdd(r, FakeEntry(i), i % 2 ? 3 * i : RaySkipList::kNoPart);
       }},
  };
}

// Every pair of source and target states copies to the source's list (its
// presence, entries and parts), the target on the heap staying there, and
// the fields as a fresh copy; with a filter, only the entries it keeps.
TEST(ScratchRay, CopiesGiveTheSourceListFromEveryState) {
  for (const InsideListState& from : InsideListStates())
    for (const InsideListState& to : InsideListStates())
      for (bool filtered : {false, true}) {
        SCOPED_TRACE(from.name + " onto " + to.name + (filtered ? ", filtered" : ""));
        Ray src, dst;
        from.make(src);
        to.make(dst);
        src.origin = {1, 2, 3};
        src.direction = {0, 0, -1};
        src.level = 3;
        src.shadowRay = true;
        src.travelled = 5;
        dst.travelled = 8;
        dst.hitPart.object = FakeEntry(4);
        const bool dstOnHeap = static_cast<bool>(dst.skipList) && !dst.skipList.IsInline();
        auto keep = [](TObject3D* o, std::int32_t) { return o != FakeEntry(1) && o != FakeEntry(4); };
        if (filtered)
          CopyRayKeepingStorage(dst, src, keep);
        else
          CopyRayKeepingStorage(dst, src);
        EXPECT_EQ(static_cast<bool>(dst.skipList), static_cast<bool>(src.skipList));
        std::vector<std::pair<TObject3D*, std::int32_t>> expected, got;
        for (int i = src.skipList.LowerBound(); i <= src.skipList.UpperBound(); ++i)
          if (!filtered || keep(src.skipList[i], 0)) expected.emplace_back(src.skipList[i], src.skipList.PartAt(i));
        for (int i = dst.skipList.LowerBound(); i <= dst.skipList.UpperBound(); ++i)
          got.emplace_back(dst.skipList[i], dst.skipList.PartAt(i));
        EXPECT_EQ(got, expected);
        if (dstOnHeap && src.skipList) {
          EXPECT_FALSE(dst.skipList.IsInline());
        }
        EXPECT_EQ(dst.origin, src.origin);
        EXPECT_EQ(dst.level, 3);
        EXPECT_TRUE(dst.shadowRay);
        EXPECT_EQ(dst.travelled, 0.0f);
        EXPECT_EQ(dst.hitPart.object, nullptr);
      }
}

// Nested borrows: distinct rays that keep their address while the pool
// grows under them; borrowed again at the same depths, the same rays (the
// pool grew only once); another thread has rays of its own.
TEST(ScratchRay, NestedBorrowsAreDistinctStableAndReused) {
  auto borrowNested = [](int depth, std::vector<Ray*>& seen) {
    std::function<void(int)> borrow = [&](int left) {
      if (left == 0) return;
      ScratchRay ray;
      ray->level = static_cast<std::int16_t>(left);
      seen.push_back(ray.get());
      borrow(left - 1);
      EXPECT_EQ(ray->level, left);  // deeper borrows left it alone
      EXPECT_EQ(ray.get(), seen[static_cast<std::size_t>(depth - left)]);
    };
    borrow(depth);
  };
  for (int depth : {1, 3, 40}) {
    SCOPED_TRACE(depth);
    std::vector<Ray*> first, again;
    borrowNested(depth, first);
    borrowNested(depth, again);
    EXPECT_EQ(again, first);
    std::vector<Ray*> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    std::thread([&] {
      std::vector<Ray*> other;
      borrowNested(depth, other);
      for (Ray* ray : other) EXPECT_FALSE(std::binary_search(sorted.begin(), sorted.end(), ray));
    }).join();
  }
}

}  // namespace
