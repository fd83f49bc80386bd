#include "app/scene/legacy_preview12.h"

#include "app/render/gif_picture.h"
#include "engine/foundation/dib24.h"

namespace {
constexpr int kPreviewSide = 100;
}  // namespace

bool ReadPreviewPicture12(TDib24& picture, TDataStream& stream) {
  GifReader reader;
  int width = 0, height = 0;
  if (!reader.ReadHeader(stream, width, height)) return false;
  // The form has no size of its own: anything else would not fit.
  if (width != kPreviewSide || height != kPreviewSide) return false;
  TDib24 fresh(kPreviewSide, kPreviewSide);
  if (!fresh.HasPixels()) return false;
  {
    AccesDib24 pixels(fresh);
    std::uint8_t* bits = pixels.GetBits();
    if (!bits) return false;
    for (int r = 0; r < kPreviewSide; ++r) reader.ReadRow(bits + static_cast<std::ptrdiff_t>(r) * fresh.Stride());
  }
  reader.EndRead();
  // A preview sits inside a body: one that ends early has taken what follows.
  if (reader.GaveOut()) return false;
  picture = fresh;
  return true;
}
