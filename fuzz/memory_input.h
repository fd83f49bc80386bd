#pragma once
// The fuzzer's bytes as a memory block read through the stream, as the
// clipboard's data is: the block is exactly their size, so a reader that
// passes their end is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/scene/data_stream.h"
#include "engine/foundation/memory_block.h"

class MemoryInput {
 public:
  MemoryInput(const std::uint8_t* data, std::size_t size) : block_(size) {
    if (size) std::memcpy(BlockLock(block_).Bytes(), data, size);
    stream_.AttachMemory(&block_);
  }
  TDataStream& Stream() { return stream_; }
  MemoryBlock& Block() { return block_; }

 private:
  MemoryBlock block_;
  TDataStream stream_;
};
