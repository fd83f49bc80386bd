#include "engine/foundation/scratch_buffer.h"

#include <algorithm>
#include <cassert>

ScratchBuffer::~ScratchBuffer() {
  for (Block& b : blocks_) delete[] b.data;
}

void* ScratchBuffer::Alloc(std::size_t size, std::size_t align) {
  assert(align != 0 && (align & (align - 1)) == 0 && align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  if (current_ < blocks_.size()) {
    const Block& b = blocks_[current_];
    const std::size_t at = (offset_ + align - 1) & ~(align - 1);
    if (at <= b.size && size <= b.size - at) {
      offset_ = at + size;
      return b.data + at;
    }
  }
  // The next block when it is large enough (blocks start aligned for any
  // value), else a new one in its place; the later blocks stay for reuse.
  const std::size_t next = blocks_.empty() ? 0 : current_ + 1;
  if (next >= blocks_.size() || blocks_[next].size < size) {
    const std::size_t grown = blocks_.empty() ? kFirstBlock : 2 * blocks_[current_].size;
    const std::size_t bytes = std::max(size, grown);
    blocks_.reserve(blocks_.size() + 1);  // so that a failure leaves the list as it was
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(next), Block{new std::byte[bytes], bytes});
  }
  current_ = next;
  offset_ = size;
  return blocks_[next].data;
}

std::size_t ScratchBuffer::Capacity() const {
  std::size_t total = 0;
  for (const Block& b : blocks_) total += b.size;
  return total;
}

ScratchBuffer& ThreadScratch() {
  thread_local ScratchBuffer buffer;
  return buffer;
}
