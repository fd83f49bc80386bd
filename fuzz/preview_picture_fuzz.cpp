// Any bytes as a stored preview: refused, or a picture of the stored size
// whose every pixel can be read.
#include <cstddef>
#include <cstdint>

#include "app/scene/preview_picture.h"
#include "engine/foundation/image.h"
#include "fuzz/memory_input.h"
#include "fuzz/reader_fuzzing.h"
#include "fuzz/touch_pixels.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareReaderFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryInput in(data, size);
  Image picture;
  if (ReadPreviewPicture(picture, in.Stream())) TouchPixels(picture);
  return 0;
}
