#pragma once
// The colours of an 8-bit picture: chosen by the quantizer, written by the
// format writers.
#include <cstdint>

struct PicturePalette {
  static constexpr int kMaxColours = 256;
  std::uint8_t blue[kMaxColours] = {};
  std::uint8_t green[kMaxColours] = {};
  std::uint8_t red[kMaxColours] = {};
  int count = 0;  // the colours in use, 0..256
};
