// Any bytes as an AVI file to resume: the walker answers, never overruns,
// never hangs, and what it accepts lies inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "travo/avi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AviContents contents;
  if (!ReadAviContents(data, size, &contents)) return 0;
  unsigned sum = 0;
  for (const AviContents::Chunk& c : contents.frames) {
    if (c.offset > size || c.size > size - c.offset) std::abort();
    for (std::size_t i = 0; i < c.size; ++i) sum += data[c.offset + i];
  }
  return static_cast<int>(sum & 0);
}
