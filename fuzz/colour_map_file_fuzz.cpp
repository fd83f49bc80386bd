// Any bytes as a colour map file.
#include "app/scene/kind_files.h"
#include "engine/foundation/colour_map.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The one read lambda takes both the input and the rewritten file, so a map that reads but
  // writes an unreadable file traps.
  return FuzzKindFile<TableDeCouleurs>(
      data, size, [](TableDeCouleurs& v, TDataStream& s) { return ReadColorMapFile(v, s, nullptr, nullptr); },
      [](TableDeCouleurs& v, TDataStream& s) { return WriteColorMapFile(v, s, nullptr, nullptr); });
}
