/*
 * Copies part of the last render from the locked display block into a view's picture, working out
 * one clipped row and column range first, then copying row by row.
 */
#include "app/render/render_overlay.h"

#include <algorithm>
#include <cstring>

#include "app/render/display_picture.h"

void CopyRenderRows(DisplayPicture& display, const PictureBits& target, bool areaSet) {
  if (!target.bits || !display.HasPicture()) return;
  const PictureRect& rect = display.DisplayRect;
  const std::int32_t left = rect.left, low = rect.top, right = rect.right - 1, high = rect.bottom - 1;
  const std::int32_t first = std::max(areaSet ? low : low + 1, 0);
  const std::int32_t last = std::min({high, target.height - 1, display.Height() - 1});
  const std::int32_t from = std::max(left, 0), to = std::min({right - 1, target.width - 1, display.Width() - 1});
  // An empty column range must stop here: cast to size_t, a negative width would become a huge
  // memcpy length.
  if (from > to) return;
  const std::uint32_t stride = DisplayPicture::RowBytes(display.Width());
  BlockLock lock(display.Block());
  const auto* bits = lock.As<std::uint8_t>();
  for (std::int32_t y = first; y <= last; ++y)
    std::memcpy(target.Row(y) + 3 * from, bits + static_cast<std::size_t>(y) * stride + 3 * from,
                static_cast<std::size_t>(to - from + 1) * 3);
}
