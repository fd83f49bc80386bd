/*
 * Owns a zero-filled heap block together with the count of its current locks. Changing the
 * contents or size is refused while a lock is held, since the bytes may move. Read locks can
 * optionally be spread over several counters, which are added to the main one whenever the total
 * is needed.
 */
#include "engine/foundation/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

// 0 means that the thread has no slot yet; assigned slots are stored from 1 up.
constinit thread_local unsigned memory_block_detail::readSlot __attribute__((tls_model("initial-exec"))) = 0;

unsigned memory_block_detail::GiveReadSlot() {
  static std::atomic<unsigned> next{0};
  // The modulo makes threads share slots once there are more threads than slots. Relaxed order is
  // enough, as only the number itself matters.
  readSlot = next.fetch_add(1, std::memory_order_relaxed) % MemoryBlock::kReadSlots + 1;
  return readSlot;
}

namespace {
int Sum(const auto& slots) {
  int n = 0;
  // The slots are read one after another, so the sum is exact only while no lock changes.
  for (const auto& s : slots) n += s.count.load();
  return n;
}
}  // namespace

MemoryBlock::~MemoryBlock() {
  std::free(data_);
  delete readLocks_;
}

MemoryBlock::MemoryBlock(MemoryBlock&& o) noexcept
    : data_(o.data_), size_(o.size_), locks_(o.locks_.load()), readLocks_(o.readLocks_) {
  // The source gives up its pointers, otherwise both destructors would free them.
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

int MemoryBlock::LockCount() const { return locks_.load() + (readLocks_ ? Sum(readLocks_->slots) : 0); }

bool MemoryBlock::SpreadReadLocks() {
  if (!readLocks_) readLocks_ = new (std::nothrow) ReadLocks;
  return readLocks_ != nullptr;
}


bool MemoryBlock::Allocate(std::size_t size) {
  if (LockCount() > 0) return false;
  Free();
  // Size 0 succeeds and leaves the block empty; a size too large fails, with the old contents
  // already gone.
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
  // On failure realloc leaves the old bytes valid, so data_ is replaced only afterwards.
  auto* grown = static_cast<unsigned char*>(std::realloc(data_, size));
  if (!grown) return false;
  // Growing from 4 to 10 bytes clears bytes 4 to 9.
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
  // Copied before the old bytes are freed, so a failure keeps them.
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
  // Locks are dropped without a check; callers that must respect them test LockCount first.
  locks_ = 0;
  if (readLocks_)
    for (auto& slot : readLocks_->slots) slot.count = 0;
}

void* MemoryBlock::Lock() {
  // An empty block is counted as locked too, although the result is null, so Unlock is still due.
  locks_.fetch_add(1);
  return data_;
}

void MemoryBlock::Unlock() { memory_block_detail::Release(locks_); }
