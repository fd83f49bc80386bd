// Any bytes as a Targa file: the reader answers, never overruns, never hangs.
#include <cstddef>
#include <cstdint>

#include "app/render/byte_source.h"
#include "app/render/targa_picture.h"
#include "engine/foundation/image.h"
#include "fuzz/reader_fuzzing.h"
#include "fuzz/touch_pixels.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareReaderFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryByteSource source(data, size);
  Image picture;
  if (DecodeTargaPicture(source, picture, false, "fuzz.tga")) TouchPixels(picture);
  return 0;
}
