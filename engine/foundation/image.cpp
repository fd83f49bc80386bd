/*
 * Manages pictures whose pixel blocks are shared by counting references inside the block itself.
 * Copying or assigning an image shares the block, allocating gives the image a fresh one, and the
 * last release removes the block from the list of pictures in use and deletes it. Counts of shared
 * blocks change under that list's recursive mutex, which nested calls lock again. Pixels are
 * reached through a scoped lock that hands out rows only after checking the stored dimensions
 * against the block's size.
 */
#include "engine/foundation/image.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/pictures_in_use.h"
#include "engine/foundation/same_path_name.h"

namespace {
constexpr const char* kNoFile = "None";

// A zeroed block of the count and rowBytes bytes of rows, count 0; null when
// the memory cannot be had.
MemoryBlock* NewImageBlock(std::size_t rowBytes) {
  auto* block = new (std::nothrow) MemoryBlock;
  if (!block) return nullptr;
  // The block object and its bytes are separate allocations; the object is deleted when the bytes
  // fail, so callers get a usable block or null.
  if (!block->Allocate(Image::kCountSize + rowBytes)) {
    delete block;
    return nullptr;
  }
  return block;
}

// The count lives in the block's first bytes; callers hold the list's mutex.
std::int32_t ReadCount(MemoryBlock& block) {
  BlockLock lock(block);
  std::int32_t count = 0;
  // A block too small for the count, or without memory, reads as 0, so the next release deletes
  // it.
  if (lock.Bytes() && block.Size() >= Image::kCountSize) std::memcpy(&count, lock.Bytes(), sizeof count);
  return count;
}

void WriteCount(MemoryBlock& block, std::int32_t count) {
  BlockLock lock(block);
  if (lock.Bytes() && block.Size() >= Image::kCountSize) std::memcpy(lock.Bytes(), &count, sizeof count);
}
}  // namespace

Image::Image() : height(1), width(1), bytesPerRow(4), block(nullptr), type(kColourImage) {
  SetName(kNoFile);
  block = NewImageBlock(static_cast<std::size_t>(bytesPerRow));
  if (!block) {
    MessageOutOfmemory();
    return;
  }
  // No mutex is needed here: the block is new and no other image can reach it yet.
  WriteCount(*block, 1);
}

// The block must be null before the assignment, which releases whatever block the image holds.
Image::Image(const Image& other) : height(0), width(0), bytesPerRow(0), block(nullptr), type(kColourImage) {
  name[0] = '\0';
  *this = other;
}

Image& Image::operator=(const Image& other) {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  AssociateBitBlockToImage(other.block);
  height = other.height;
  width = other.width;
  bytesPerRow = other.bytesPerRow;
  // On self-assignment the name would be copied onto its own buffer, so it is skipped.
  if (this != &other) SetName(other.name);
  type = other.type;
  return *this;
}

Image::~Image() { RemoveReferenceToBitBlock(); }

bool Image::operator==(const Image& other) const {
  return SamePathName(PictureKeyName(name), PictureKeyName(other.name)) &&
         height == other.height && width == other.width && bytesPerRow == other.bytesPerRow && type == other.type;
}

void Image::AddReferenceToBitBlock() {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  if (block) WriteCount(*block, ReadCount(*block) + 1);
}

void Image::RemoveReferenceToBitBlock() {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  if (!block) return;
  MemoryBlock* released = block;
  // The image no longer counts, so it no longer holds the block either.
  block = nullptr;
  // With two images on a block, the first release writes back 1 and the second reaches 0 and frees
  // it.
  const std::int32_t count = ReadCount(*released) - 1;
  if (count > 0) {
    WriteCount(*released, count);
    return;
  }
  // The list entry goes before the block does, both under the mutex, so that no holder of the
  // mutex finds a deleted block in the list.
  ForgetPictureBlock(released);
  delete released;
}

void Image::AssociateBitBlockToImage(MemoryBlock* newBlock) {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  // For the block already held, a count of 1 goes to 2 and back to 1; releasing first would reach
  // 0 and delete it.
  if (newBlock) WriteCount(*newBlock, ReadCount(*newBlock) + 1);
  RemoveReferenceToBitBlock();
  block = newBlock;
}

void Image::Display(DrawingSurface* surface, TRect rect) const {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!surface || w <= 0 || h <= 0) return;
  ImagePixels pixels(*this);
  if (!pixels.Rows()) return;
  const bool grey = type != kColourImage;
  if (w == width && h == height) {
    surface->DrawRows(rect.left, rect.top, width, height, pixels.Rows(), bytesPerRow, grey);
    return;
  }
  // A destination one pixel wide or high shows the first column or row.
  const float ky = h > 1 ? static_cast<float>(height - 1) / static_cast<float>(h - 1) : 0.0f;
  // The scale maps the end pixels onto the end columns: 5 columns shown 3 wide give a step of 4 /
  // 2 = 2, hence columns 0, 2 and 4.
  const float kx = w > 1 ? static_cast<float>(width - 1) / static_cast<float>(w - 1) : 0.0f;
  for (int i = 0; i < w; ++i) {
    // The product is truncated, and the minimum keeps a rounding error from stepping past the last
    // column.
    const int column = std::min(static_cast<int>(kx * static_cast<float>(i)), width - 1);
    for (int j = 0; j < h; ++j) {
      const int row = std::min(static_cast<int>(ky * static_cast<float>(j)), height - 1);
      const std::uint8_t* p = pixels.Row(row) + (grey ? column : 3 * column);
      CLR colour;
      if (grey) {
        colour.b = colour.g = colour.r = p[0];
      } else {
        colour.b = p[0];
        colour.g = p[1];
        colour.r = p[2];
      }
      // Stored rows run from the bottom up, so j = 0 lands on rect.bottom - 1.
      surface->SetPixel(rect.left + i, rect.bottom - j - 1, colour);
    }
  }
}

void Image::SetName(const char* fileName) {
  SetFixedName(name, fileName);
}

int Image::RowSizeFor(int width, ImageType type) {
  if (width <= 0) return 0;
  // Rounded up to whole 32-bit words, in 64 bits so that the product cannot overflow: 3 colour
  // pixels are 72 bits, 3 words, 12 bytes.
  const long long bits = (type == kColourImage ? 24LL : 8LL) * width;
  return static_cast<int>((bits + 31) / 32 * 4);
}

bool Image::Allocate(int newWidth, int newHeight, ImageType newType) {
  // Width and height are stored in 16 bits, so larger values would be cut off.
  if (newWidth < 0 || newHeight < 0 || newWidth > 0xffff || newHeight > 0xffff) return false;
  const int rowSize = RowSizeFor(newWidth, newType);
  MemoryBlock* fresh = NewImageBlock(static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(newHeight));
  if (!fresh) {
    MessageOutOfmemory();
    return false;
  }
  // The new block arrives with count 0 and this raises it to 1. Nothing in the image changes
  // before the allocation has succeeded.
  AssociateBitBlockToImage(fresh);
  width = static_cast<std::uint16_t>(newWidth);
  height = static_cast<std::uint16_t>(newHeight);
  bytesPerRow = rowSize;
  type = newType;
  return true;
}

int Image::ReferenceCount() const {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  return block ? ReadCount(*block) : 0;
}

// Takes a lock but no reference, so the image must keep its block while this object lives.
ImagePixels::ImagePixels(const Image& image) : block_(image.block) {
  if (!block_) return;
  auto* bytes = static_cast<std::uint8_t*>(block_->Lock());
  const std::size_t perPixel = image.type == kColourImage ? 3 : 1;
  // The early returns leave rows_ null but the block locked; the destructor unlocks it in these
  // cases too.
  if (!bytes || image.width == 0 || image.height == 0 || image.bytesPerRow <= 0) return;
  const auto stride = static_cast<std::size_t>(image.bytesPerRow);
  if (stride < perPixel * image.width) return;
  // A 2 x 2 colour picture has a stride of 8 and needs 4 + 8 * 2 = 20 bytes.
  if (block_->Size() < Image::kCountSize + stride * image.height) return;
  rows_ = bytes + Image::kCountSize;
  stride_ = static_cast<std::ptrdiff_t>(stride);
}

ImagePixels::~ImagePixels() {
  if (block_) block_->Unlock();
}
