#pragma once
// What the kind files' fuzz targets share: a whole file in memory read by
// its reader; a file that reads is written again, and what was written must
// read again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/scene/data_stream.h"
#include "engine/foundation/memory_block.h"
#include "fuzz/element_fuzzing.h"
#include "fuzz/memory_input.h"

template <class T, class Read, class Write>
int FuzzKindFile(const std::uint8_t* data, std::size_t size, Read read, Write write) {
  PrepareElementFuzzing();
  MemoryInput in(data, size);
  T value;
  if (!read(value, in.Stream())) return 0;
  TDataStream out;
  out.CreateMemory();
  if (!write(value, out)) __builtin_trap();
  std::unique_ptr<MemoryBlock> written = out.TakeBlock();
  TDataStream again;
  again.AttachMemory(written.get());
  T back;
  if (!read(back, again)) __builtin_trap();
  return 0;
}
