// Any bytes as a DXF file: imported, or refused with nothing made.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/scene/dxf_import.h"
#include "engine/foundation/basic_object.h"
#include "fuzz/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static's initialiser runs the preparation once per process, on the first input.
  static const bool prepared = [] {
    PrepareReaderFuzzing();
    return true;
  }();
  (void)prepared;
  // Starts null, so a refused file that still sets out is caught below.
  BasicObject* untouched = nullptr;
  BasicObject* out = untouched;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ReadDxfText(&out, text, "fuzz.dxf")) {
    if (!out) __builtin_trap();
    // An imported object belongs to the caller; without this each accepted input would leak.
    delete out;
  } else if (out != untouched) {
    __builtin_trap();
  }
  return 0;
}
