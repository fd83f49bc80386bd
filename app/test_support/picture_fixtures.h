#pragma once
// Pictures for the picture tests: made from a function of the pixel, read
// back in screen order (top row first, as the outside tools give them), and
// decoded by the outside tools through PPM.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/image.h"

struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};

// A colour picture whose pixel (x, y), y = 0 the top row, is colour(x, y).
Image MakePicture(int width, int height, const std::function<Bgr(int x, int y)>& colour);
// The pixels, top row first (grey pictures as grey colours).
std::vector<Bgr> PixelsOf(const Image& picture);

struct Ppm {
  int width = 0, height = 0;
  std::vector<Bgr> pixels;  // top row first
};
// A binary PPM (P6, maximum 255, comments allowed); false for anything else.
bool ParsePpm(const std::string& bytes, Ppm& out);
std::vector<std::uint8_t> EncodePpm(int width, int height, const std::vector<Bgr>& pixels);

inline const std::string kConvert = "/usr/bin/convert";
inline const std::string kPython = "/usr/bin/python3";

// The first picture of the file as the tool decodes it; false when the tool
// fails or gives no picture.
bool DecodeWithImageMagick(const std::string& path, Ppm& out);
bool DecodeWithPil(const std::string& path, Ppm& out);

// Little-endian fields for the bytes a test writes itself.
void Append16(std::vector<std::uint8_t>& bytes, std::uint32_t v);
void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t v);
