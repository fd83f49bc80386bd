/*
 * Records a picture's size in a fresh 24-bit header and replaces the pixel block, the old one
 * freed before the new one is requested.
 */
#include "app/render/display_picture.h"

#include <cstddef>

#include "engine/foundation/out_of_memory.h"

std::uint32_t DisplayPicture::RowBytes(std::int32_t width) {
  // Rounds up to whole four-byte words: 641 pixels are 1923 bytes, padded to 1924.
  return width < 1 ? 0 : ((static_cast<std::uint32_t>(width) * 3 + 3) / 4) * 4;
}

bool DisplayPicture::SetPictureSize(std::int32_t width, std::int32_t height, bool forced) {
  // HasPicture makes a freed picture of the same size allocate again.
  if (!forced && width == width_ && height == height_ && HasPicture()) return false;
  width_ = width;
  height_ = height;
  header_ = DisplayPictureHeader{};
  header_.width = width;
  header_.height = height;
  header_.sizeImage = height < 1 ? 0 : static_cast<std::uint32_t>(height) * RowBytes(width);
  block_.Free();
  if (width < 1 || height < 1) return true;
  // One row and one column more than the picture.
  const std::size_t row = ((static_cast<std::size_t>(width) + 1) * 24 + 31) / 32 * 4;
  const std::size_t size = (static_cast<std::size_t>(height) + 1) * row;
  if (size > MemoryBlock::kMaxSize || !block_.Allocate(size)) MessageOutOfmemory();
  return true;
}
