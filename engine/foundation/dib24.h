#pragma once
// A 24-bit picture in one movable block: previews and off-screen drawing.
// Rows are stored bottom-up, pixels blue, green, red, each row padded to a
// multiple of four bytes: the layout of PixelBuffer24, which a RasterSurface
// draws into.
#include <cstdint>

#include "engine/foundation/memory_block.h"
#include "engine/foundation/pixel_buffer.h"

class DrawingSurface;

// The 40-byte header of a device-independent bitmap, as a record of our own;
// the picture writers store it field by field.
struct BitmapInfoHeader {
  static constexpr std::uint32_t kStoredSize = 40;
  std::uint32_t biSize = kStoredSize;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: rows bottom-up
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;  // uncompressed
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 1000;
  std::int32_t biYPelsPerMeter = 1000;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
  bool operator==(const BitmapInfoHeader&) const = default;
};

struct BitmapColourEntry {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
  bool operator==(const BitmapColourEntry&) const = default;
};

struct BitmapInfo {
  BitmapInfoHeader bmiHeader;
  BitmapColourEntry bmiColors[1];
  bool operator==(const BitmapInfo&) const = default;
};

class TDib24 {
 public:
  // A black picture. Negative sizes count as 0. When the block cannot be had
  // the out-of-memory message is shown and the picture has no pixels.
  TDib24(int width, int height);
  TDib24(const TDib24& other);
  TDib24& operator=(const TDib24& other);
  ~TDib24();

  int Width() const { return info.bmiHeader.biWidth; }
  int Height() const { return info.bmiHeader.biHeight; }
  // Bytes from one row to the next.
  int Stride() const { return PixelBuffer24::RowSizeFor(Width()); }
  bool HasPixels() const { return !bits.IsEmpty(); }
  const BitmapInfo& Info() const { return info; }

  // Puts every row onto the surface at (0, 0), as the screen shows it.
  void SetToDevice(DrawingSurface* surface) const;
  // Every byte, padding included: 255 (white), 192 (grey), 0 (black).
  void Blanc();
  void Gris();
  void Noir();

 private:
  friend class AccesDib24;
  void Fill(std::uint8_t value);
  // A copy of other's pixels into a block of its size; the message on failure.
  void CopyPixelsOf(const TDib24& other);

  mutable MemoryBlock bits;  // locked through AccesDib24, also on const pictures
  BitmapInfo info;
};

// Locks the pixels of a TDib24 for the lifetime of the scope; the pixels are
// read and written only through one of these.
class AccesDib24 {
 public:
  explicit AccesDib24(const TDib24& dib);
  ~AccesDib24();
  AccesDib24(const AccesDib24&) = delete;
  AccesDib24& operator=(const AccesDib24&) = delete;

  // Null for a picture without pixels.
  std::uint8_t* GetBits() const { return bytes_; }
  // The locked pixels as a buffer to draw into (RasterSurface) or read.
  PixelBuffer24 Buffer() const;

 private:
  MemoryBlock& block_;
  std::uint8_t* bytes_;
  int width_, height_;
};
