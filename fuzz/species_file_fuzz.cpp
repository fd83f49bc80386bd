// Any bytes as a species file.
#include "app/scene/species_file.h"
#include "engine/foundation/dib24.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first run and shared by the later ones: the writer takes a preview besides the
  // species, and the input supplies none.
  static const TDib24 preview(100, 100);
  return FuzzKindFile<Species>(
      data, size, [](Species& v, TDataStream& s) { return ReadSpeciesFile(v, s, nullptr, nullptr); },
      [](Species& v, TDataStream& s) { return WriteSpeciesFile(v, s, preview, nullptr, nullptr); });
}
