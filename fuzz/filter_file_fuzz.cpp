// Any bytes as a filter file.
#include "app/scene/kind_files.h"
#include "engine/foundation/filter.h"
#include "fuzz/kind_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A refused file ends the run quietly; only a failed write, or a rewritten file that does not
  // read, traps.
  return FuzzKindFile<FiltreNumerique>(
      data, size, [](FiltreNumerique& v, TDataStream& s) { return ReadFilterFile(v, s, nullptr, nullptr); },
      [](FiltreNumerique& v, TDataStream& s) { return WriteFilterFile(v, s, nullptr, nullptr); });
}
