// Any bytes as a scene file, read into a new scene.
#include "app/scene/scene_file.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/paysage.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TDib24 preview(100, 100);
  return FuzzKindFile<TPaysage>(
      data, size, [](TPaysage& v, TDataStream& s) { return ReadSceneFile(v, s, nullptr, nullptr); },
      [](TPaysage& v, TDataStream& s) { return WriteSceneFile(v, preview, s, nullptr, nullptr); });
}
