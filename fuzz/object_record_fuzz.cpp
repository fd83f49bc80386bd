// Any bytes as one object record, full or flat, of version 20 or 25 (chosen
// by the first byte): refused with nothing left behind, or an object that
// writes again (a full record refused only for its closing mark gives one
// too).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/object_records.h"
#include "engine/foundation/basic_object.h"
#include "fuzz/memory_input.h"
#include "fuzz/reader_fuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareReaderFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool flat = data[0] & 1;
  const int version = data[0] & 2 ? 20 : 25;
  MemoryInput in(data + 1, size - 1);
  std::unique_ptr<BasicObject> object;
  std::vector<std::int32_t> children;
  const bool read = ReadObjectRecord(in.Stream(), object, flat, version, &children);
  if (read && !object) __builtin_trap();
  if (!object) return 0;
  if (!read && flat) __builtin_trap();
  TDataStream out;
  out.CreateMemory();
  // A flat aggregate comes back without children: they are the list's.
  WriteObjectRecord(out, object.get(), flat, version);
  return 0;
}
