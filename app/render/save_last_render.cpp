/*
 * Moves a rectangle of pixels between the display picture, three bytes a pixel, and an Image.
 * SaveLastRender cuts DisplayRect out into a temporary Image, has WritePicture store it and then
 * notes the path in the current last-render state. RestoreDisplayRows copies an Image back to its
 * place in the display. Both pass their rectangle through ClipToPicture and compare the block's
 * size with stride times height before they touch a pixel, so the row offsets stay inside the
 * block.
 */
#include "app/render/save_last_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/render/last_render_state.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"

PictureRect ClipToPicture(const PictureRect& rect, std::int32_t width, std::int32_t height) {
  // The size limit is tested on the rectangle as given, before the cut: 70000 columns on an
  // 8-pixel picture give an empty result, not 8 columns.
  if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
      !PictureSizeAllowed(rect.right, rect.bottom))
    return {};
  const PictureRect clipped{rect.left, rect.top, std::min(rect.right, width), std::min(rect.bottom, height)};
  // A rectangle that starts past the edge turns empty only after the cut: left 8, right 9 in a
  // width of 8 becomes 8 to 8.
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return {};
  return clipped;
}

bool SaveLastRender(const DisplayPicture& display, const std::string& path, const PictureFileOptions& options) {
  if (!display.HasPicture() || display.Width() < 1 || display.Height() < 1) return false;
  const PictureRect part = ClipToPicture(display.DisplayRect, display.Width(), display.Height());
  const std::int32_t width = part.right - part.left, height = part.bottom - part.top;
  if (width < 1 || height < 1) return false;
  const std::size_t sourceStride = DisplayPicture::RowBytes(display.Width());
  // The lock takes a non-const block, hence the cast; the bytes are only read here.
  BlockLock source(const_cast<MemoryBlock&>(display.Block()));
  if (!source.Bytes() || display.Block().Size() < sourceStride * static_cast<std::size_t>(display.Height()))
    return false;
  Image picture;  // count 1, freed with it
  if (!picture.Allocate(width, height, kColourImage)) return false;
  {
    // The inner scope ends the pixel access before WritePicture gets the image.
    ImagePixels rows(picture);
    if (!rows.Rows()) return false;
    const auto* from = source.As<const std::uint8_t>();
    // With part {2, 1, 5, 4}, row 0 is read from one stride plus 6 bytes and is 9 bytes long.
    for (std::int32_t y = 0; y < height; ++y)
      std::memcpy(rows.Row(y), from + static_cast<std::size_t>(part.top + y) * sourceStride + part.left * 3u,
                  static_cast<std::size_t>(width) * 3);
  }
  if (!WritePicture(picture, path.c_str(), options.depth, options.format, options.dither, options.quality))
    return false;
  LastRenderState& last = CurrentLastRenderState();
  // Reached only after a successful write, so a failed save keeps the earlier path.
  std::snprintf(last.outputPath, sizeof last.outputPath, "%s", path.c_str());
  return true;
}

bool RestoreDisplayRows(DisplayPicture& display, const Image& picture, const PictureRect& rect) {
  const PictureRect part = ClipToPicture(rect, display.Width(), display.Height());
  if (part.right <= part.left || !display.HasPicture()) return false;
  const std::size_t stride = DisplayPicture::RowBytes(display.Width());
  BlockLock target(display.Block());
  ImagePixels rows(picture);
  if (!target.Bytes() || !rows.Rows() || display.Block().Size() < stride * static_cast<std::size_t>(display.Height()))
    return false;
  // Takes rect uncut, and only once every check has passed, so that a false return leaves the
  // display as it was.
  display.DisplayRect = rect;
  // The smaller size wins: a 5-pixel row in a 9-column rectangle copies 5 pixels and leaves the
  // other columns alone.
  const std::int32_t width = std::min<std::int32_t>(part.right - part.left, picture.width);
  const std::int32_t height = std::min<std::int32_t>(part.bottom - part.top, picture.height);
  const std::size_t perPixel = picture.type == kColourImage ? 3 : 1;
  auto* to = target.As<std::uint8_t>();
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = to + static_cast<std::size_t>(part.top + y) * stride + static_cast<std::size_t>(part.left) * 3;
    const std::uint8_t* from = rows.Row(y);
    if (perPixel == 3) {
      std::memcpy(row, from, static_cast<std::size_t>(width) * 3);
    } else {
      // A one-byte pixel goes into the three channels alike, which gives grey.
      for (std::int32_t x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = from[x];
    }
  }
  return true;
}
