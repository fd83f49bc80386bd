/*
 * Checks MemoryBlock on one thread: zeroed allocation, growing and shrinking, refused requests,
 * copying and moving, and deletion under an open lock. Bytes are written and read back through
 * Lock, and most locks are ended before the block is resized or copied, since a locked block
 * refuses to move its bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/block_object.h"
#include "engine/foundation/memory_block.h"

namespace {

TEST(MemoryBlock, AllocateLockAndResizeKeepTheBytes) {
  MemoryBlock block(10);
  ASSERT_FALSE(block.IsEmpty());
  EXPECT_EQ(block.Size(), 10u);
  {
    // The inner scope ends this lock before the Resize below, which would otherwise be refused.
    BlockLock lock(block);
    auto* p = lock.As<unsigned char>();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0) << i;  // new blocks are zeroed
    for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(block.LockCount(), 1);
  }
  EXPECT_EQ(block.LockCount(), 0);
  ASSERT_TRUE(block.Resize(20));
  auto* p = static_cast<unsigned char*>(block.Lock());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], i + 1);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(p[i], 0);
  block.Unlock();
  ASSERT_TRUE(block.Resize(4));
  // The pointer is fetched anew after a Resize, as the bytes may have moved.
  p = static_cast<unsigned char*>(block.Lock());
  EXPECT_EQ(p[3], 4);
  block.Unlock();
  block.Unlock();  // one unlock too many never goes below zero
  EXPECT_EQ(block.LockCount(), 0);
}

TEST(MemoryBlock, FailedRequestsLeaveNoBytesOrTheOldOnes) {
  MemoryBlock huge(MemoryBlock::kMaxSize + 1);
  EXPECT_TRUE(huge.IsEmpty());
  EXPECT_EQ(huge.Lock(), nullptr);
  huge.Unlock();

  MemoryBlock block(8);
  std::memset(block.Lock(), 7, 8);
  EXPECT_FALSE(block.Resize(16));  // locked: its bytes are in use
  block.Unlock();
  // The block is unlocked by now, so the size alone makes this request fail.
  EXPECT_FALSE(block.Resize(MemoryBlock::kMaxSize + 1));
  ASSERT_EQ(block.Size(), 8u);
  EXPECT_EQ(static_cast<unsigned char*>(block.Lock())[7], 7);
  block.Unlock();

  EXPECT_TRUE(block.Resize(0));
  EXPECT_TRUE(block.IsEmpty());
}

TEST(MemoryBlock, CopyAndMove) {
  MemoryBlock a(3);
  std::memcpy(a.Lock(), "abc", 3);
  a.Unlock();
  MemoryBlock b;
  ASSERT_TRUE(b.CopyFrom(a));
  EXPECT_EQ(std::memcmp(b.Lock(), "abc", 3), 0);
  b.Unlock();
  MemoryBlock c(std::move(a));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(c.Size(), 3u);
  MemoryBlock empty;
  // An empty source is a success, not a failure: it replaces the three bytes with nothing.
  ASSERT_TRUE(c.CopyFrom(empty));
  EXPECT_TRUE(c.IsEmpty());
}

TEST(BlockObject, FreesAStillLockedBlock) {
  auto* holder = new BlockObject;
  EXPECT_TRUE(holder->block.IsEmpty());
  ASSERT_TRUE(holder->block.Allocate(100));
  holder->block.Lock();
  delete holder;  // the sanitizer build would report a leak
}

}  // namespace
