#pragma once
// A 24-bit picture as it lies in memory: rows bottom-up (the first row in
// memory is the bottom of the picture), pixels blue, green, red, each row
// padded to a multiple of four bytes. A view only: the picture class owns the
// bytes and hands out one of these while they are locked.
#include <cstddef>
#include <cstdint>

struct PixelBuffer24 {
  int width = 0;
  int height = 0;
  std::uint8_t* bits = nullptr;

  static int RowSizeFor(int width) { return width > 0 ? ((width * 3 + 3) & ~3) : 0; }
  static std::size_t ByteSizeFor(int width, int height) {
    return height > 0 ? static_cast<std::size_t>(RowSizeFor(width)) * static_cast<std::size_t>(height) : 0;
  }
  int RowSize() const { return RowSizeFor(width); }
  bool Contains(int x, int y) const { return bits && x >= 0 && y >= 0 && x < width && y < height; }
  // The pixel at column x, screen row y (0 the top row); check Contains first.
  std::uint8_t* PixelAt(int x, int y) const {
    return bits + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(RowSize()) +
           static_cast<std::size_t>(x) * 3;
  }
};
