#pragma once
// What a writer puts into a memory stream, as the bytes the clipboard and
// drags carry; empty when the stream cannot be made or the writer fails.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"

template <class Write>
std::vector<std::uint8_t> WrittenBytes(Write write) {
  TDataStream stream;
  stream.CreateMemory();
  if (!stream.IsAttached() || !write(stream)) return {};
  const std::int32_t size = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  if (!block) return {};
  BlockLock lock(*block);
  const auto* bytes = lock.As<const std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + size);
}
