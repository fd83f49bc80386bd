#pragma once
// A named picture (a material's colour picture, a function layer's picture, a
// terrain source). Its pixels live in a movable block that starts with a
// 32-bit reference count, the number of images using the block; pictures
// loaded from one file as one kind share a block through the list of
// pictures in use (pictures_in_use.h).
#include <cstddef>
#include <cstdint>

#include "engine/foundation/memory_block.h"
#include "engine/foundation/rect.h"

class DrawingSurface;

// 0: 24-bit colour, three bytes a pixel (blue, green, red); any other value:
// 8-bit grey levels, one byte a pixel.
using ImageType = std::int32_t;
inline constexpr ImageType kColourImage = 0;


class Image {
 public:
  static constexpr std::size_t kNameSize = 144;
  static constexpr std::size_t kCountSize = 4;  // the count before the rows

  char name[kNameSize];  // zero-terminated; "None" for a picture without file
  std::uint16_t height;
  std::uint16_t width;
  std::int32_t bytesPerRow;
  MemoryBlock* block;  // null when the pixels could not be had
  ImageType type;

  // "None", one black pixel of colour, in a block of its own (count 1).
  Image();
  // Shares other's block (one more reference), like operator=.
  Image(const Image& other);
  Image& operator=(const Image& other);
  ~Image();
  // Same file (relative form, case and kind of separator ignored), same
  // dimensions and kind; the pixels are not compared.
  bool operator==(const Image& other) const;

  void AddReferenceToBitBlock();
  // One user fewer; the last one frees the block and its entry in the list.
  void RemoveReferenceToBitBlock();
  // Takes newBlock, adding its reference before releasing the current block,
  // so that re-associating the block already held keeps it alive.
  void AssociateBitBlockToImage(MemoryBlock* newBlock);

  // Draws the picture into rect: copied when the sizes match, else resampled
  // by nearest neighbour, the bottom stored row on the bottom line.
  void Display(DrawingSurface* surface, TRect rect) const;

  // Copies at most kNameSize - 1 characters.
  void SetName(const char* fileName);
  // Rows padded to four bytes, for the readers that fill a new picture.
  static int RowSizeFor(int width, ImageType type);
  // Replaces the pixels by a new zeroed block of width x height of the kind
  // (count 1); the name stays. False, with the out-of-memory message when the
  // block cannot be had, and the image unchanged.
  bool Allocate(int width, int height, ImageType type);
  // The count in the block, 0 without one.
  int ReferenceCount() const;
};

// Locks an image's block for the lifetime of the scope and hands out its
// rows. Rows() is null unless the block holds height rows of bytesPerRow
// bytes, each wide enough for width pixels of the image's kind, so that a
// reader that keeps to the dimensions never leaves the block.
class ImagePixels {
 public:
  explicit ImagePixels(const Image& image);
  ~ImagePixels();
  ImagePixels(const ImagePixels&) = delete;
  ImagePixels& operator=(const ImagePixels&) = delete;

  std::uint8_t* Rows() const { return rows_; }
  // Stored row r (0 the bottom row); check Rows() first.
  std::uint8_t* Row(int r) const { return rows_ + static_cast<std::ptrdiff_t>(r) * stride_; }

 private:
  MemoryBlock* block_;
  std::uint8_t* rows_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};
