#pragma once
// Holder of one movable memory block for classes that keep their bulk data in
// one (terrains). The block is freed with the holder; holders are never
// assigned: owners copy the block themselves.
#include "engine/foundation/memory_block.h"

class BlockObject {
 public:
  MemoryBlock block;  // empty when there is none

  BlockObject() = default;
  ~BlockObject();
  BlockObject(const BlockObject&) = delete;
  BlockObject& operator=(const BlockObject&) = delete;
};
