// Any bytes as a material file.
#include "app/scene/kind_files.h"
#include "engine/materials/texture.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The second read fills a fresh Texture and must succeed, but the two materials are not
  // compared, so a changed value goes unnoticed.
  return FuzzKindFile<Texture>(
      data, size, [](Texture& v, TDataStream& s) { return ReadMaterialFile(v, s, nullptr, nullptr); },
      [](Texture& v, TDataStream& s) { return WriteMaterialFile(v, s, nullptr); });
}
