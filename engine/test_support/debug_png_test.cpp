/*
 * Tests the PNG writer by reading its output back with a small decoder written for the purpose.
 * Decode takes the chunks apart, joins the IDAT data, unpacks the stored blocks and compares the
 * checksums; the round-trip test then compares the rows with the source pixels. Decode uses the
 * writer's own checksum functions, so the first test pins those to known values independently.
 */
#include "engine/test_support/debug_png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::uint32_t BigEndian(const std::uint8_t* p) {
  // Widened before the shift: a plain byte would become a signed int, and a value of 128 or more
  // shifted by 24 would reach its sign bit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(DebugPng, ChecksumsMatchTheirPublishedCheckValues) {
  const auto* digits = reinterpret_cast<const std::uint8_t*>("123456789");
  EXPECT_EQ(DebugPngCrc32(digits, 9), 0xCBF43926u);
  // With no bytes the starting value and the final inversion cancel out to 0.
  EXPECT_EQ(DebugPngCrc32(digits, 0), 0u);
  EXPECT_EQ(DebugPngAdler32(reinterpret_cast<const std::uint8_t*>("Wikipedia"), 9), 0x11E60398u);
  EXPECT_EQ(DebugPngAdler32(digits, 0), 1u);
}

// Walks the chunks, checks every CRC and inflates the stored blocks back.
struct Decoded {
  std::uint32_t width = 0, height = 0;
  int colourType = -1;
  std::vector<std::uint8_t> raw;
  // Stays false on each early return, though the size may already be filled in by then, so check
  // it before the other fields.
  bool ok = false;
};

Decoded Decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return d;
  std::vector<std::uint8_t> z;
  std::size_t at = 8;
  bool ended = false;
  // 12 bytes is the smallest chunk: length, type and CRC at 4 each, with no data.
  while (at + 12 <= png.size()) {
    const std::uint32_t n = BigEndian(&png[at]);
    if (at + 12 + n > png.size()) return d;
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    if (DebugPngCrc32(&png[at + 4], n + 4) != BigEndian(&png[at + 8 + n])) return d;
    const std::uint8_t* body = &png[at + 8];
    if (type == "IHDR") {
      d.width = BigEndian(body);
      d.height = BigEndian(body + 4);
      d.colourType = body[9];
    } else if (type == "IDAT") {
      z.insert(z.end(), body, body + n);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + n;
  }
  // At least 2 header bytes and 4 checksum bytes. The header read as one number must divide by 31:
  // 0x7801 is 30721 = 31 * 991.
  if (!ended || z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return d;
  std::size_t p = 2;
  for (bool last = false; !last;) {
    // Bits 1 and 2 hold the block type, 0 for stored; bit 0 marks the last block.
    if (p + 5 > z.size() || (z[p] & 6) != 0) return d;  // stored blocks only
    last = z[p] & 1;
    const unsigned len = z[p + 1] | (z[p + 2] << 8), nlen = z[p + 3] | (z[p + 4] << 8);
    if ((len ^ 0xFFFFu) != nlen || p + 5 + len > z.size()) return d;
    d.raw.insert(d.raw.end(), z.begin() + p + 5, z.begin() + p + 5 + len);
    p += 5 + len;
  }
  // Exactly the four checksum bytes must remain, so trailing data fails as well.
  d.ok = p + 4 == z.size() && BigEndian(&z[p]) == DebugPngAdler32(d.raw.data(), d.raw.size());
  return d;
}

TEST(DebugPng, EncodesGreyAndColourPicturesLosslessly) {
  struct Case {
    int width, height, channels;
  } cases[] = {{1, 1, 1}, {3, 2, 3}, {300, 300, 1}, {200, 150, 3}};  // the larger ones span several blocks
  for (const auto& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * c.channels);
    // i * 7 alone would repeat every 256 bytes; the i / 13 term breaks that up, so misplaced data
    // is more likely to show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    const Decoded d = Decode(EncodeDebugPng(c.width, c.height, c.channels, pixels.data()));
    ASSERT_TRUE(d.ok) << c.width << "x" << c.height;
    EXPECT_EQ(d.width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(d.height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(d.colourType, c.channels == 3 ? 2 : 0);
    const std::size_t row = static_cast<std::size_t>(c.width) * c.channels;
    ASSERT_EQ(d.raw.size(), (row + 1) * c.height);
    for (int y = 0; y < c.height; ++y) {
      ASSERT_EQ(d.raw[y * (row + 1)], 0);  // no filter
      ASSERT_EQ(std::memcmp(&d.raw[y * (row + 1) + 1], &pixels[y * row], row), 0) << y;
    }
  }
  const std::uint8_t pixel[3] = {1, 2, 3};
  EXPECT_TRUE(EncodeDebugPng(0, 5, 1, pixel).empty());
  EXPECT_TRUE(EncodeDebugPng(5, -1, 1, pixel).empty());
  EXPECT_TRUE(EncodeDebugPng(1, 1, 2, pixel).empty());
  EXPECT_TRUE(EncodeDebugPng(1, 1, 3, nullptr).empty());
  // This picture can be encoded, so the false comes from the file that cannot be opened.
  EXPECT_FALSE(WriteDebugPng("/nonexistent-folder/x.png", 1, 1, 3, pixel));
}

}  // namespace
