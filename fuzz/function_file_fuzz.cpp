// Any bytes as a function file.
#include "app/scene/kind_files.h"
#include "engine/foundation/dib24.h"
#include "engine/materials/fonction3d.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once and kept across runs. The reads get its address and the write gets the same object,
  // so whatever a read leaves there is what is written.
  static TDib24 preview(100, 100);
  return FuzzKindFile<Fonction3D>(
      data, size, [](Fonction3D& v, TDataStream& s) { return ReadFunctionFile(v, s, &preview, nullptr, nullptr); },
      [](Fonction3D& v, TDataStream& s) { return WriteFunctionFile(v, s, preview, nullptr, nullptr); });
}
