#include "engine/foundation/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

// One counter per cache line; a thread counts on the line of its slot (two
// threads may share one: the counters stay atomic).
struct MemoryBlock::ReadLocks {
  static constexpr unsigned kSlots = 16;
  struct alignas(64) Slot {
    std::atomic<int> count{0};
  };
  Slot slots[kSlots];

  static std::atomic<int>& Mine(ReadLocks& r);
  int Sum() const {
    int n = 0;
    for (const Slot& s : slots) n += s.count.load();
    return n;
  }
  void Clear() {
    for (Slot& s : slots) s.count = 0;
  }
};

namespace {
std::atomic<unsigned> nextReadSlot{0};
// 0: not yet given. Initial-exec: the engine is linked at start-up, and the
// general model's lookup call would cost more than the count.
thread_local unsigned readSlot __attribute__((tls_model("initial-exec"))) = 0;

void Release(std::atomic<int>& locks) {
  int n = locks.load();
  while (n > 0 && !locks.compare_exchange_weak(n, n - 1)) {
  }
}
}  // namespace

std::atomic<int>& MemoryBlock::ReadLocks::Mine(ReadLocks& r) {
  if (readSlot == 0) readSlot = nextReadSlot.fetch_add(1, std::memory_order_relaxed) % kSlots + 1;
  return r.slots[readSlot - 1].count;
}

MemoryBlock::~MemoryBlock() {
  std::free(data_);
  delete readLocks_;
}

MemoryBlock::MemoryBlock(MemoryBlock&& o) noexcept
    : data_(o.data_), size_(o.size_), locks_(o.locks_.load()), readLocks_(o.readLocks_) {
  o.data_ = nullptr;
  o.size_ = 0;
  o.locks_ = 0;
  o.readLocks_ = nullptr;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& o) noexcept {
  if (this == &o) return *this;
  std::free(data_);
  delete readLocks_;
  data_ = o.data_;
  size_ = o.size_;
  locks_ = o.locks_.load();
  readLocks_ = o.readLocks_;
  o.data_ = nullptr;
  o.size_ = 0;
  o.locks_ = 0;
  o.readLocks_ = nullptr;
  return *this;
}

int MemoryBlock::LockCount() const { return locks_.load() + (readLocks_ ? readLocks_->Sum() : 0); }

bool MemoryBlock::SpreadReadLocks() {
  if (!readLocks_) readLocks_ = new (std::nothrow) ReadLocks;
  return readLocks_ != nullptr;
}

void* MemoryBlock::LockRead() {
  if (!readLocks_) return Lock();
  ReadLocks::Mine(*readLocks_).fetch_add(1);
  return data_;
}

void MemoryBlock::UnlockRead() {
  if (!readLocks_) return Unlock();
  Release(ReadLocks::Mine(*readLocks_));
}

bool MemoryBlock::Allocate(std::size_t size) {
  if (LockCount() > 0) return false;
  Free();
  if (size == 0 || size > kMaxSize) return size == 0;
  data_ = static_cast<unsigned char*>(std::calloc(size, 1));
  if (!data_) return false;
  size_ = size;
  return true;
}

bool MemoryBlock::Resize(std::size_t size) {
  if (LockCount() > 0) return false;
  if (size == size_) return true;
  if (size == 0) {
    Free();
    return true;
  }
  if (size > kMaxSize) return false;
  auto* grown = static_cast<unsigned char*>(std::realloc(data_, size));
  if (!grown) return false;
  if (size > size_) std::memset(grown + size_, 0, size - size_);
  data_ = grown;
  size_ = size;
  return true;
}

bool MemoryBlock::CopyFrom(const MemoryBlock& other) {
  if (this == &other) return true;
  if (LockCount() > 0) return false;
  if (other.IsEmpty()) {
    Free();
    return true;
  }
  auto* copy = static_cast<unsigned char*>(std::malloc(other.size_));
  if (!copy) return false;
  std::memcpy(copy, other.data_, other.size_);
  std::free(data_);
  data_ = copy;
  size_ = other.size_;
  return true;
}

void MemoryBlock::Free() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  locks_ = 0;
  if (readLocks_) readLocks_->Clear();
}

void* MemoryBlock::Lock() {
  locks_.fetch_add(1);
  return data_;
}

void MemoryBlock::Unlock() { Release(locks_); }
