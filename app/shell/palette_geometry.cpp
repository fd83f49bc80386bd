/*
 * Computes where a palette's members lie, which one a point hits, and the window's size and
 * anchor, from plain numbers without any window.
 */
#include "app/shell/palette_geometry.h"

namespace {
constexpr int kFirstWidth = 24, kCellWidth = 21, kLastWidth = 26;
}

BarRect PaletteMemberRect(int k, int count, int height) {
  if (k == 0) return {0, 0, kFirstWidth, height};
  const int left = kCellWidth * k + 3;
  return {left, 0, left + (k == count - 1 ? kLastWidth : kCellWidth), height};
}

std::optional<int> PaletteHitTest(BarPoint point, int count, int height) {
  if (point.x < 0 || point.y < 0 || point.y >= height) return std::nullopt;
  // x 45 gives 1 + 21 / 21 = 2; with three members x 66 gives 3, which is not below count, so
  // none.
  const int k = point.x < kFirstWidth ? 0 : 1 + (point.x - kFirstWidth) / kCellWidth;
  if (k >= count) return std::nullopt;
  return k;
}

BarPoint PaletteWindowSize(int pictureWidth, int pictureHeight) { return {pictureWidth / 2, pictureHeight}; }

BarPoint PaletteAnchor(const BarRect& button) {
  return {static_cast<int>(button.left * 0.25 + button.right * 0.75),
          static_cast<int>(button.top * 0.66 + button.bottom * 0.33)};
}
