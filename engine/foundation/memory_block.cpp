#include "engine/foundation/memory_block.h"

#include <cstdlib>
#include <cstring>

MemoryBlock::~MemoryBlock() { std::free(data_); }

MemoryBlock::MemoryBlock(MemoryBlock&& o) noexcept : data_(o.data_), size_(o.size_), locks_(o.locks_.load()) {
  o.data_ = nullptr;
  o.size_ = 0;
  o.locks_ = 0;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& o) noexcept {
  if (this == &o) return *this;
  std::free(data_);
  data_ = o.data_;
  size_ = o.size_;
  locks_ = o.locks_.load();
  o.data_ = nullptr;
  o.size_ = 0;
  o.locks_ = 0;
  return *this;
}

bool MemoryBlock::Allocate(std::size_t size) {
  if (locks_.load() > 0) return false;
  Free();
  if (size == 0 || size > kMaxSize) return size == 0;
  data_ = static_cast<unsigned char*>(std::calloc(size, 1));
  if (!data_) return false;
  size_ = size;
  return true;
}

bool MemoryBlock::Resize(std::size_t size) {
  if (locks_.load() > 0) return false;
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
  if (locks_.load() > 0) return false;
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
}

void* MemoryBlock::Lock() {
  locks_.fetch_add(1);
  return data_;
}

void MemoryBlock::Unlock() {
  int n = locks_.load();
  while (n > 0 && !locks_.compare_exchange_weak(n, n - 1)) {
  }
}
