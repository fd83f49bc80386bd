/*
 * Builds pictures from a colour function, reads them back, and carries pixels to and from binary
 * PPM so that outside decoders can be compared with them. Both decoders run a program that writes
 * PPM to its standard output, and ParsePpm turns that into the same top-first list of Bgr that
 * PixelsOf gives. Images store their rows bottom first and PPM stores red first, so rows are
 * flipped and channels swapped on the way.
 */
#include "app/test_support/picture_fixtures.h"

#include <cctype>

#include "app/test_support/test_files.h"

Image MakePicture(int width, int height, const std::function<Bgr(int x, int y)>& colour) {
  Image picture;
  if (!picture.Allocate(width, height, kColourImage)) return picture;
  ImagePixels pixels(picture);
  for (int y = 0; y < height; ++y) {
    // With height 3, the top line y = 0 goes to stored row 2 and y = 2 to row 0.
    std::uint8_t* row = pixels.Row(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const Bgr c = colour(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return picture;
}

std::vector<Bgr> PixelsOf(const Image& picture) {
  std::vector<Bgr> out;
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return out;
  // A grey picture has one byte per pixel, repeated into all three channels; a colour one has
  // three.
  const bool grey = picture.type != kColourImage;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = pixels.Row(picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x)
      out.push_back(grey ? Bgr{row[x], row[x], row[x]} : Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  return out;
}

bool ParsePpm(const std::string& bytes, Ppm& out) {
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
        ++at;
      } else {
        break;
      }
    }
  };
  auto number = [&](int& v) {
    skipSpace();
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return false;
    v = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) v = v * 10 + (bytes[at++] - '0');
    return true;
  };
  if (bytes.compare(0, 2, "P6") != 0) return false;
  at = 2;
  int maximum = 0;
  if (!number(out.width) || !number(out.height) || !number(maximum) || maximum != 255) return false;
  // Exactly one byte is skipped, because a first pixel byte may itself look like white space. For
  // "P6\n2 1\n255\n" the pixels start at byte 11, and 17 bytes are needed in all; extra bytes
  // after them are ignored.
  ++at;  // the one white-space byte before the pixels
  const std::size_t count = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  if (bytes.size() < at + 3 * count) return false;
  out.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at + 3 * i);
    out.pixels[i] = Bgr{p[2], p[1], p[0]};
  }
  return true;
}

std::vector<std::uint8_t> EncodePpm(int width, int height, const std::vector<Bgr>& pixels) {
  const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  for (const Bgr& p : pixels) {
    bytes.push_back(p.r);
    bytes.push_back(p.g);
    bytes.push_back(p.b);
  }
  return bytes;
}

bool DecodeWithImageMagick(const std::string& path, Ppm& out) {
  std::string ppm;
  // "[0]" picks the first picture of a file with several, and the depth of 8 gives the maximum of
  // 255 that ParsePpm insists on.
  if (RunProgram({kConvert, path + "[0]", "-depth", "8", "ppm:-"}, &ppm) != 0) return false;
  return ParsePpm(ppm, out);
}

bool DecodeWithPil(const std::string& path, Ppm& out) {
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "sys.stdout.buffer.write(b'P6\\n%d %d\\n255\\n' % im.size + im.tobytes())\n";
  std::string ppm;
  if (RunProgram({kPython, "-c", script, path}, &ppm) != 0) return false;
  return ParsePpm(ppm, out);
}

void Append16(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  bytes.push_back(static_cast<std::uint8_t>(v));
  bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  // Low half first: 0x12345678 is appended as 78 56 34 12.
  Append16(bytes, v);
  Append16(bytes, v >> 16);
}
