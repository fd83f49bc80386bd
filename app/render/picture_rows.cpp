/*
 * Fills a picture through a row callback, working on a private image that replaces the caller's
 * only after the last row.
 */
#include "app/render/picture_rows.h"

#include <optional>

#include "app/platform/progress.h"
#include "app/render/picture_size_limit.h"
#include "engine/foundation/image.h"

bool ReadPictureRows(Image& picture, int width, int height, const char* name, bool topDown, const char* caption,
                     const std::function<void(std::uint8_t* row)>& readRow) {
  Image fresh;
  if (!AllocatePicture(fresh, width, height, name)) return false;
  {
    ImagePixels pixels(fresh);
    if (!pixels.Rows()) return false;
    std::optional<TProgres> box;
    if (caption) box.emplace(static_cast<float>(height), caption);
    for (int i = 0; i < height; ++i) {
      // Row 0 is the bottom one: at height 3 with topDown, the file's rows go to 2, 1, 0.
      readRow(pixels.Row(topDown ? height - 1 - i : i));
      if (box) box->SetProgress(static_cast<float>(i + 1));
    }
  }
  picture = fresh;
  return true;
}
