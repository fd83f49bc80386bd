#include "engine/foundation/scratch_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Live {
  unsigned char* at;
  std::size_t size;
  unsigned char fill;
  std::size_t depth;  // the scope that made it
};

bool Intact(const Live& a) {
  for (std::size_t i = 0; i < a.size; ++i)
    if (a.at[i] != a.fill) return false;
  return true;
}

// Random nests of scopes and allocations of every size up to several blocks:
// each allocation is aligned, its bytes survive every inner scope that opens
// and ends after it, and ending a scope gives back exactly its own.
TEST(ScratchBuffer, NestedScopesKeepTheirCallersMemory) {
  ScratchBuffer buffer;
  std::mt19937 g(3);
  std::vector<ScratchBuffer::Mark> scopes;
  std::vector<Live> live;
  unsigned char fill = 0;
  for (int step = 0; step < 4000; ++step) {
    const unsigned op = g() % 8;
    if (scopes.empty() || (op < 2 && scopes.size() < 12)) {
      scopes.push_back(buffer.GetMark());
    } else if (op < 4 && !scopes.empty()) {
      buffer.Rewind(scopes.back());
      scopes.pop_back();
      while (!live.empty() && live.back().depth > scopes.size()) live.pop_back();
      for (const Live& a : live) ASSERT_TRUE(Intact(a)) << "step " << step;
    } else {
      const std::size_t align = std::size_t{1} << (g() % 5);
      const std::size_t size = g() % 7 == 0 ? g() % 70000 : g() % 300;
      auto* at = static_cast<unsigned char*>(buffer.Alloc(size, align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % align, 0u);
      ++fill;
      std::memset(at, fill, size);
      live.push_back({at, size, fill, scopes.size()});
    }
  }
  for (const Live& a : live) EXPECT_TRUE(Intact(a));
}

TEST(ScratchBuffer, AScopeGivesBackItsMemoryForTheNextOne) {
  ScratchBuffer buffer;
  std::vector<void*> first, second;
  for (std::vector<void*>* run : {&first, &second}) {
    ScratchScope scope(buffer);
    for (int k = 0; k < 50; ++k) run->push_back(buffer.Alloc<double>(1000));
  }
  // The same requests land in the same places: the buffer has stopped growing.
  EXPECT_EQ(first, second);
  const std::size_t grown = buffer.Capacity();
  EXPECT_GE(grown, 50 * 1000 * sizeof(double));
  {
    ScratchScope scope(buffer);
    for (int k = 0; k < 50; ++k) buffer.Alloc<double>(1000);
  }
  EXPECT_EQ(buffer.Capacity(), grown);
}

TEST(ScratchBuffer, AScopeOfTheCallingThreadReturnsItsBufferToWhereItOpened) {
  ScratchBuffer& mine = ThreadScratch();
  EXPECT_EQ(&mine, &ThreadScratch());
  const ScratchBuffer::Mark start = mine.GetMark();
  {
    ScratchScope scope;
    mine.Alloc<char>(100);
    EXPECT_NE(mine.GetMark().offset, start.offset);
  }
  EXPECT_EQ(mine.GetMark().offset, start.offset);
  EXPECT_EQ(mine.GetMark().block, start.block);
}

}  // namespace
