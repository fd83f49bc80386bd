// Any bytes as an object file read into a new scene: refused, or an object
// (a group when the list holds several) that writes a file which reads.
#include <memory>

#include "app/scene/scene_file.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/paysage.h"
#include "fuzz/kind_file_fuzzing.h"

namespace {
struct ObjectFile {
  TPaysage scene;
  std::unique_ptr<BasicObject> object;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzKindFile<ObjectFile>(
      data, size,
      [](ObjectFile& v, TDataStream& s) {
        const bool read = ReadObjectFileFrom(v.scene, v.object, s, nullptr, nullptr);
        if (read != (v.object != nullptr)) __builtin_trap();
        return read;
      },
      [](ObjectFile& v, TDataStream& s) { return WriteObjectFile(v.scene, *v.object, s, nullptr); });
}
