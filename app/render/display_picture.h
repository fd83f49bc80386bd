#pragma once
// The picture of the last render, without its window: what "Last render"
// shows and what a render into the main view keeps for the view to repaint.
// A 24-bit bottom-up picture, rows padded to four bytes, in one movable
// block one row and one column larger than the picture. The window around
// it adds its sizing (SetWindowRect), painting and closing.
#include <cstdint>

#include "engine/foundation/memory_block.h"

struct DisplayPictureHeader {  // BITMAPINFOHEADER's fields, 40 bytes in a file
  std::int32_t width = 0, height = 0;
  std::uint16_t planes = 1, bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;  // height × the padded row size
  std::int32_t xPelsPerMeter = 1000, yPelsPerMeter = 1000;
  std::uint32_t clrUsed = 0, clrImportant = 0;
};

struct PictureRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class DisplayPicture {
 public:
  // The padded bytes of one row of width pixels.
  static std::uint32_t RowBytes(std::int32_t width);

  // Steps 1 to 3 of sizing: unless forced, the same size with a picture
  // changes nothing (false); else the header takes the size and the block
  // is freed and allocated zero-filled. A failed allocation reports
  // MessageOutOfmemory and leaves no picture. True when it was resized.
  // A size below 1 allocates nothing.
  bool SetPictureSize(std::int32_t width, std::int32_t height, bool forced);

  bool HasPicture() const { return !block_.IsEmpty(); }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const DisplayPictureHeader& Header() const { return header_; }
  MemoryBlock& Block() { return block_; }
  const MemoryBlock& Block() const { return block_; }
  // Frees the pixels; the size and header stay.
  void FreePicture() { block_.Free(); }

  // The part of the picture the current render covers.
  PictureRect DisplayRect;

  // The window's client size, kept here so headless code can read it.
  std::int32_t WindowWidth = 0, WindowHeight = 0;

 private:
  std::int32_t width_ = -1, height_ = 0;  // -1: the first sizing allocates
  DisplayPictureHeader header_;
  MemoryBlock block_;
};
