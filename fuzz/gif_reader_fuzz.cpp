// Any bytes as a GIF file, read through the file stream as the program reads
// it: the reader answers, never overruns, never hangs.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "app/render/gif_picture.h"
#include "app/render/picture_size_limit.h"
#include "app/scene/data_stream.h"
#include "engine/foundation/image.h"
#include "fuzz/touch_pixels.h"
#include "runtime/kor_message.h"

namespace {
void Quiet(const char*, const char*, KorMessageKind) {}
int file = -1;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPictureSizeLimit(std::uint64_t{1} << 16);
  KorSetMessageHandler(&Quiet);
  file = memfd_create("gif", 0);
  return file >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size) ||
      lseek(file, 0, SEEK_SET) != 0)
    __builtin_trap();
  TDataStream in;
  in.AttachFile(file);
  Image picture;
  if (DecodeGifPicture(in, picture, false, "fuzz.gif")) TouchPixels(picture);
  return 0;
}
