#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/foundation/memory_block.h"

namespace {

TEST(MemoryBlockThreads, LockCountsFromSeveralThreads) {
  MemoryBlock block(64);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&block] {
      for (int i = 0; i < 10000; ++i) {
        EXPECT_NE(block.Lock(), nullptr);
        block.Unlock();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(block.LockCount(), 0);
}

}  // namespace
