// Any bytes as a BMP file: the reader answers, never overruns, never hangs.
#include <cstddef>
#include <cstdint>

#include "app/render/bmp_picture.h"
#include "app/render/byte_source.h"
#include "app/render/picture_size_limit.h"
#include "engine/foundation/image.h"
#include "fuzz/touch_pixels.h"
#include "runtime/kor_message.h"

namespace {
void Quiet(const char*, const char*, KorMessageKind) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Small pictures keep each run fast; the checks are the same.
  SetPictureSizeLimit(std::uint64_t{1} << 16);
  KorSetMessageHandler(&Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryByteSource source(data, size);
  Image picture;
  if (DecodeBmpPicture(source, picture, false, "fuzz.bmp")) TouchPixels(picture);
  return 0;
}
