#include "app/scene/dib_preview.h"

#include <cstring>

#include "app/scene/preview_picture.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/image.h"

// Both keep rows bottom-up, blue green red, padded to four bytes, so a row
// is copied whole.
bool WriteDibPreview(const TDib24& picture, TDataStream& stream) {
  if (!picture.HasPixels() || picture.Width() <= 0 || picture.Height() <= 0) return false;
  if (picture.Width() > 0xffff || picture.Height() > 0xffff) return false;
  Image copy;
  if (!copy.Allocate(picture.Width(), picture.Height(), kColourImage)) return false;
  {
    AccesDib24 from(picture);
    ImagePixels to(copy);
    if (!from.GetBits() || !to.Rows()) return false;
    const std::size_t row = static_cast<std::size_t>(picture.Stride());
    for (int r = 0; r < picture.Height(); ++r) std::memcpy(to.Row(r), from.GetBits() + r * row, row);
  }
  return WritePreviewPicture(copy, stream);
}

bool ReadDibPreview(TDib24& picture, TDataStream& stream) {
  Image read;
  if (!ReadPreviewPicture(read, stream)) return false;
  if (picture.HasPixels() && picture.Width() == read.width && picture.Height() == read.height) {
    // A picture of this size (a material's) takes the rows in place: its
    // header is the size's, and nothing can fail once both are locked.
    ImagePixels from(read);
    AccesDib24 to(picture);
    if (from.Rows() && to.GetBits()) {
      const std::size_t row = static_cast<std::size_t>(picture.Stride());
      for (int r = 0; r < picture.Height(); ++r) std::memcpy(to.GetBits() + r * row, from.Row(r), row);
      return true;
    }
  }
  TDib24 fresh(read.width, read.height);
  if (!fresh.HasPixels()) return false;
  {
    ImagePixels from(read);
    AccesDib24 to(fresh);
    if (!from.Rows() || !to.GetBits()) return false;
    const std::size_t row = static_cast<std::size_t>(fresh.Stride());
    for (int r = 0; r < fresh.Height(); ++r) std::memcpy(to.GetBits() + r * row, from.Row(r), row);
  }
  picture = fresh;
  return true;
}
