/*
 * Builds a PNG in memory and, if asked, writes it to a file. The pixel rows, each led by a filter
 * byte, are wrapped in a zlib stream of stored blocks, and that stream goes into the IDAT chunk
 * between IHDR and IEND. Adler-32 covers the unwrapped rows, while a CRC-32 closes each chunk. The
 * CRC table is computed at compile time.
 */
#include "engine/test_support/debug_png.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Entry n is the CRC register after the eight bits of n are shifted out, lowest bit first. For n =
// 128, seven shifts leave 1, and the eighth drops that bit and gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The CRC starts here, after the length: it covers the type and the data only.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, DebugPngCrc32(out.data() + start, out.size() - start));
}

}  // namespace

std::uint32_t DebugPngCrc32(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) c = kCrc32Table[(c ^ bytes[i]) & 255u] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t DebugPngAdler32(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Reducing at each byte keeps both sums below 65521, so they cannot overflow. The bytes 1, 2
    // give a = 2, b = 2, then a = 4, b = 6, hence 0x00060004.
    a = (a + bytes[i]) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodeDebugPng(int width, int height, int channels, const std::uint8_t* pixels) {
  // Test pictures are small; the bound keeps the sizes far from overflow.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || (channels != 1 && channels != 3) || !pixels)
    return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const std::uint8_t* row = pixels + rowBytes * y;
    raw.insert(raw.end(), row, row + rowBytes);
  }

  std::vector<std::uint8_t> z = {0x78, 0x01};
  for (std::size_t at = 0;;) {
    // A stored block has a 16-bit length, so longer data is split: a 300 x 300 grey picture has
    // 301 * 300 = 90300 raw bytes, cut into 65535 and 24765.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // stored block
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length is repeated with its bits inverted, low byte first like the length itself.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (last) break;
  }
  PutBigEndian(z, DebugPngAdler32(raw.data(), raw.size()));

  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.push_back(8);                      // bits per channel
  header.push_back(channels == 3 ? 2 : 0);  // colour type
  // Compression method, filter method and interlacing, in that order; the last 0 means not
  // interlaced.
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool WriteDebugPng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels) {
  const std::vector<std::uint8_t> bytes = EncodeDebugPng(width, height, channels, pixels);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts too,
  // as buffered bytes may fail only then.
  return std::fclose(f) == 0 && written;
}
