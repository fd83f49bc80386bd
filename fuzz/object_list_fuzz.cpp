// Any bytes as an object list pasted into a scene: refused with nothing
// read left over, or top-level objects the caller owns. Material bodies use
// a stand-in of a 16-bit length and that many bytes.
#include <cstddef>
#include <cstdint>

#include "app/scene/data_stream.h"
#include "app/scene/object_lists.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "fuzz/memory_input.h"
#include "fuzz/reader_fuzzing.h"

namespace {
bool SkipBody(Texture&, TDataStream& stream) {
  std::uint8_t length[2];
  if (stream.Read(length, 2) != 2) return false;
  const int n = length[0] | length[1] << 8;
  if (n > stream.BytesLeft()) return false;
  std::uint8_t skipped[65536];
  return stream.Read(skipped, n) == n;
}
bool NoBody(Texture&, TDataStream&) { return true; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareReaderFuzzing();
  SetMaterialBodyCodec({NoBody, SkipBody});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryInput in(data, size);
  TPaysage scene;
  ObjectsList objects;
  const bool read = ReadObjectsFromMemory(&in.Block(), objects, scene);
  if (!read && !objects.IsEmpty()) __builtin_trap();
  for (BasicObject* o : objects) delete o;
  return 0;
}
