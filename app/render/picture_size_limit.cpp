/*
 * Keeps the pixel limit in one process-wide atomic and tests a picture's size against it before
 * its block is allocated.
 */
#include "app/render/picture_size_limit.h"

#include <atomic>

#include "engine/foundation/image.h"

namespace {
std::atomic<std::uint64_t> limit{kDefaultPictureSizeLimit};
}

std::uint64_t PictureSizeLimit() { return limit.load(); }

void SetPictureSizeLimit(std::uint64_t pixels) { limit.store(pixels); }

bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  // Bounding the sides first keeps negatives out of the unsigned casts and the product at
  // 4294836225 or less, so it cannot wrap.
  if (width < 1 || height < 1 || width > 0xffff || height > 0xffff) return false;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= PictureSizeLimit();
}

bool AllocatePicture(Image& picture, std::int64_t width, std::int64_t height, const char* name) {
  if (!PictureSizeAllowed(width, height)) return false;
  if (!picture.Allocate(static_cast<int>(width), static_cast<int>(height), kColourImage)) return false;
  picture.SetName(name ? name : "");
  return true;
}
