#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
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

// Read locks taken on many threads (more than there are counter lines) hold
// the block as Lock does: while any is held the bytes cannot move, and once
// all are released the count is back to zero. A plain block's read locks are
// its plain locks.
TEST(MemoryBlockThreads, ReadLocksFromManyThreadsHoldTheBlock) {
  for (const bool spread : {true, false}) {
    SCOPED_TRACE(spread ? "spread" : "shared");
    MemoryBlock block(64);
    if (spread) {
      ASSERT_TRUE(block.SpreadReadLocks());
    }
    constexpr int kThreads = 24;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
          EXPECT_NE(block.LockRead(), nullptr);
          block.UnlockRead();
        }
        block.LockRead();
        ++holding;
        while (!release) std::this_thread::yield();
        block.UnlockRead();
      });
    while (holding < kThreads) std::this_thread::yield();
    EXPECT_EQ(block.LockCount(), kThreads);
    EXPECT_FALSE(block.Resize(128));
    EXPECT_FALSE(block.Allocate(16));
    EXPECT_EQ(block.Size(), 64u);
    block.Lock();
    EXPECT_EQ(block.LockCount(), kThreads + 1);
    block.Unlock();
    release = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(block.LockCount(), 0);
    EXPECT_TRUE(block.Resize(128));
  }
}

// The read counters go with the bytes when a block is moved, and Free clears
// them as it clears the plain count (a late UnlockRead stays at zero).
TEST(MemoryBlockThreads, ReadLocksMoveWithTheBlockAndFreeClearsThem) {
  MemoryBlock a(32);
  ASSERT_TRUE(a.SpreadReadLocks());
  a.LockRead();
  MemoryBlock b(std::move(a));
  EXPECT_EQ(b.LockCount(), 1);
  EXPECT_FALSE(b.Resize(8));
  MemoryBlock c(16);
  c = std::move(b);
  EXPECT_EQ(c.LockCount(), 1);
  c.Free();
  EXPECT_EQ(c.LockCount(), 0);
  c.UnlockRead();
  EXPECT_EQ(c.LockCount(), 0);
  EXPECT_TRUE(c.Allocate(8));
  c.LockRead();
  EXPECT_FALSE(c.Allocate(4));
  c.UnlockRead();
}

}  // namespace
