// Any bytes as a JPEG file: the reader answers through the library's error
// exit, never overruns, never hangs.
#include <cstddef>
#include <cstdint>

#include "app/render/jpeg_picture.h"
#include "engine/foundation/image.h"
#include "fuzz/reader_fuzzing.h"
#include "fuzz/touch_pixels.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareReaderFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Image picture;
  if (DecodeJpegPicture(data, size, picture, false, "fuzz.jpg")) TouchPixels(picture);
  return 0;
}
