#pragma once
// The movable memory block in which engine objects keep their bulk data
// (picture pixels, mesh vertices and faces, terrain grids, plant parts).
// It owns its bytes; Lock hands them out and Unlock ends the use. Allocation
// never throws: a failed request leaves the block empty (or unchanged, for a
// resize) and returns false, and the caller reports it.
#include <atomic>
#include <cstddef>

namespace memory_block_detail {
// The calling thread's read-lock line, 1-based (0: not yet given). Initial-
// exec: the engine is linked at start-up, and the general model's lookup
// call would cost more than the count.
extern constinit thread_local unsigned readSlot __attribute__((tls_model("initial-exec")));
unsigned GiveReadSlot();
// One use fewer, never below zero.
inline void Release(std::atomic<int>& locks) {
  int n = locks.load();
  while (n > 0 && !locks.compare_exchange_weak(n, n - 1)) {
  }
}
}  // namespace memory_block_detail

class MemoryBlock {
 public:
  // The largest block: what a 32-bit process could ever have asked for.
  // Larger requests fail like an exhausted heap.
  static constexpr std::size_t kMaxSize = 0x7fffffff;
  // The cache lines read locks are spread over.
  static constexpr unsigned kReadSlots = 16;

  MemoryBlock() = default;
  // Tries to allocate size zeroed bytes; check IsEmpty() or Size().
  explicit MemoryBlock(std::size_t size) { Allocate(size); }
  ~MemoryBlock();
  MemoryBlock(MemoryBlock&& o) noexcept;
  MemoryBlock& operator=(MemoryBlock&& o) noexcept;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  // Frees what the block held, then allocates size zeroed bytes. False (and
  // the block empty) when the memory cannot be had. Refused while locked.
  bool Allocate(std::size_t size);
  // Keeps the first min(old, new) bytes; new bytes are zero. False and the
  // block unchanged when the memory cannot be had or the block is locked,
  // since a locked block's bytes are in use and must not move.
  bool Resize(std::size_t size);
  // The bytes and the size of another block (false: this one unchanged).
  bool CopyFrom(const MemoryBlock& other);
  // Frees the bytes, whatever the lock count.
  void Free();

  // The bytes (null for an empty block); each Lock needs its Unlock.
  void* Lock();
  // One use fewer; never below zero.
  void Unlock();
  // Lock and Unlock for readers on many threads at once. After
  // SpreadReadLocks (false: memory short, they stay Lock and Unlock), each
  // thread counts on a cache line of its own instead of the one shared
  // counter that every reader would write; the block is held all the same.
  // The same thread unlocks what it locked.
  bool SpreadReadLocks();
  void* LockRead() {
    if (!readLocks_) return Lock();
    MyReadLock().fetch_add(1);
    return data_;
  }
  void UnlockRead() {
    if (!readLocks_) return Unlock();
    memory_block_detail::Release(MyReadLock());
  }
  // Locks of both kinds.
  int LockCount() const;

  bool IsEmpty() const { return data_ == nullptr; }
  std::size_t Size() const { return size_; }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  // One counter per cache line; a thread counts on the line of its slot (two
  // threads may share one: the counters stay atomic).
  struct ReadLocks {
    struct alignas(64) Slot {
      std::atomic<int> count{0};
    };
    Slot slots[kReadSlots];
  };
  std::atomic<int>& MyReadLock() {
    unsigned slot = memory_block_detail::readSlot;
    if (slot == 0) slot = memory_block_detail::GiveReadSlot();
    return readLocks_->slots[slot - 1].count;
  }

  std::atomic<int> locks_{0};
  ReadLocks* readLocks_ = nullptr;
};

// Locks a block for the lifetime of the scope.
class BlockLock {
 public:
  explicit BlockLock(MemoryBlock& block) : block_(block), bytes_(block.Lock()) {}
  ~BlockLock() { block_.Unlock(); }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  void* Bytes() const { return bytes_; }
  template <class T>
  T* As() const {
    return static_cast<T*>(bytes_);
  }

 private:
  MemoryBlock& block_;
  void* bytes_;
};
