/*
 * Reads any bytes as a preview picture into a 100 by 100 bitmap, which a successful read must
 * leave at that size.
 */
#include "app/scene/legacy_preview12.h"
#include "engine/foundation/dib24.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return WithInputStream(data, size, [](TDataStream& in) {
    TDib24 picture(100, 100);
    if (ReadPreviewPicture12(picture, in) && (picture.Width() != 100 || picture.Height() != 100)) abort();
  });
}
