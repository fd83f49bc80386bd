/*
 * Writes uncompressed bitmap files row by row and decodes bitmap files into 24-bit pictures.
 * Writing runs through three slots set by InitBmpWriter, which share one padded row buffer: the
 * first allocates it and puts out headers and palette, the second sends a row through it, the
 * third frees it. Reading goes from ReadBmpPicture through DecodeBmpPicture to ReadLayout, which
 * must accept the header before a picture is allocated; then rows are decoded one at a time, or a
 * run-length stream is followed to its end. Picture row 0 is the bottom row.
 */
#include "app/render/bmp_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "app/platform/progress.h"
#include "app/render/byte_source.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Compressions a reader meets.
constexpr std::uint32_t kUncompressed = 0, kRunLength8 = 1, kRunLength4 = 2, kBitFields = 3;

// Bytes of a stored row, rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120
// + 31) / 32 is 4 units, so 16 bytes.
std::uint64_t RowBytes(std::uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// Stores the low byte first whatever the machine's byte order, and drops bits above the low 16,
// which Put32 relies on.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}
std::uint32_t Get16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

// ---- Writer -------------------------------------------------------------

struct BmpRows {
  std::unique_ptr<std::uint8_t[]> row;  // one padded row of the file
  std::size_t size = 0;
  std::size_t pixelBytes = 0;
};

// Allocates the row before writing anything, so a refused depth or a failed allocation leaves no
// half header in the output. Only the failed allocation shows a message and sets outOfMemory.
bool BeginBmp(PictureWriter& w, BmpRows& rows) {
  const int depth = w.params.depth;
  if (depth != 8 && depth != 24) return false;
  const int colours = depth == 8 ? w.palette.count : 0;
  const std::uint64_t rowSize = RowBytes(static_cast<std::uint64_t>(w.width), static_cast<unsigned>(depth));
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<std::uint32_t>(colours);
  const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(w.height);

  rows.size = static_cast<std::size_t>(rowSize);
  rows.pixelBytes = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(depth / 8);
  // The trailing () zeroes the buffer; row writes touch only the first pixelBytes, so the padding
  // never needs clearing again.
  rows.row.reset(new (std::nothrow) std::uint8_t[rows.size]());
  if (!rows.row) {
    MessageOutOfmemory();
    w.outOfMemory = true;
    return false;
  }

  std::uint8_t header[kFileHeaderSize + kInfoHeaderSize] = {'B', 'M'};
  Put32(header + 2, static_cast<std::uint32_t>(offset + imageSize));
  Put32(header + 10, offset);
  Put32(header + 14, kInfoHeaderSize);
  Put32(header + 18, static_cast<std::uint32_t>(w.width));
  Put32(header + 22, static_cast<std::uint32_t>(w.height));
  Put16(header + 26, 1);
  Put16(header + 28, static_cast<std::uint32_t>(depth));
  Put32(header + 30, kUncompressed);
  Put32(header + 34, static_cast<std::uint32_t>(imageSize));
  Put32(header + 38, kBmpPixelsPerMetre);
  Put32(header + 42, kBmpPixelsPerMetre);
  Put32(header + 46, static_cast<std::uint32_t>(colours));
  Put32(header + 50, 0);
  w.output.Write(header, sizeof header);
  std::uint8_t palette[4 * PicturePalette::kMaxColours] = {};
  for (int i = 0; i < colours; ++i) {
    palette[4 * i] = w.palette.blue[i];
    palette[4 * i + 1] = w.palette.green[i];
    palette[4 * i + 2] = w.palette.red[i];
  }
  if (colours) w.output.Write(palette, 4 * static_cast<std::size_t>(colours));
  return true;
}

// ---- Reader -------------------------------------------------------------

// How one channel sits in a 16- or 32-bit pixel. A channel of fewer than 8
// bits repeats its bits downwards (5 bits: v << 3 | v >> 2), so that its
// full value is 255; a wider one keeps its top 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // For 5 bits and v = 22 the loop gives 22 << 3 = 176, then up is -2 and adds 22 >> 2 = 5, making
  // 181. Narrower channels go round more often: one bit takes eight rounds to become 0 or 255.
  std::uint8_t From(std::uint32_t pixel) const {
    // A channel without bits has to leave here: with bits at 0 the loop below would never advance.
    if (!bits) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) {
      const int up = 8 - filled - bits;
      out |= up >= 0 ? v << up : v >> -up;
    }
    return static_cast<std::uint8_t>(out);
  }
};

// A mask of one run of bits (or none); anything else is refused.
std::optional<Channel> ChannelOf(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  // An empty mask must return before the shift, since countr_zero(0) is 32 and shifting a 32-bit
  // value that far is undefined.
  if (!mask) return c;
  c.shift = std::countr_zero(mask);
  const std::uint32_t run = mask >> c.shift;
  // Adding 1 to an unbroken run carries past all its bits, so nothing overlaps: 0x07e0 becomes
  // 0x3f, and 0x3f & 0x40 is 0. For 0x7c01 the result is 0x7c00, so it is refused.
  if ((run & (run + 1)) != 0) return std::nullopt;
  c.bits = std::popcount(run);
  return c;
}

struct BmpLayout {
  std::int64_t width = 0, height = 0;  // height > 0; topDown says how rows lie
  bool topDown = false;
  unsigned bits = 0;
  std::uint32_t compression = 0;
  std::uint64_t pixelOffset = 0;
  std::uint64_t rowSize = 0;
  std::array<std::uint8_t, 3 * 256> palette{};  // blue, green, red; unused entries black
  Channel red, green, blue;
};

// On false the layout may be half filled and must not be used. On true, later steps depend on its
// limits: width and height fit an int, and bits is 1, 4 or 8 whenever the palette is used.
bool ReadLayout(ByteSource& source, BmpLayout& layout) {
  std::uint8_t header[kFileHeaderSize + 124] = {};
  // These 18 bytes hold the signature and the information header's own size, which says how much
  // the second read has to fetch.
  if (!source.ReadAt(0, header, kFileHeaderSize + 4)) return false;
  if (header[0] != 'B' || header[1] != 'M') return false;
  const std::uint32_t infoSize = Get32(header + 14);
  // The Windows headers of 40, 108 and 124 bytes; OS/2's and the rare
  // 52- and 56-byte ones are refused.
  if (infoSize != 40 && infoSize != 108 && infoSize != 124) return false;
  if (!source.ReadAt(0, header, kFileHeaderSize + infoSize)) return false;
  layout.pixelOffset = Get32(header + 10);
  const auto width = static_cast<std::int32_t>(Get32(header + 18));
  const auto height = static_cast<std::int32_t>(Get32(header + 22));
  layout.bits = Get16(header + 28);
  layout.compression = Get32(header + 30);
  const std::uint32_t coloursUsed = Get32(header + 46);

  layout.width = width;
  layout.topDown = height < 0;
  // Widened before negating, because the smallest 32-bit value has no positive counterpart in 32
  // bits.
  layout.height = layout.topDown ? -static_cast<std::int64_t>(height) : height;
  if (layout.width < 1 || layout.width > 0xffff || layout.height < 1 || layout.height > 0xffff) return false;

  const unsigned bits = layout.bits;
  switch (layout.compression) {
    case kUncompressed:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      break;
    case kRunLength8:
      if (bits != 8 || layout.topDown) return false;
      break;
    case kRunLength4:
      if (bits != 4 || layout.topDown) return false;
      break;
    case kBitFields:
      if (bits != 16 && bits != 32) return false;
      break;
    default:  // JPEG, PNG, alpha bit fields and the rest
      return false;
  }

  std::uint64_t tableOffset = kFileHeaderSize + infoSize;
  if (bits == 16 || bits == 32) {
    std::uint32_t masks[3] = {0x7c00, 0x03e0, 0x001f};
    if (bits == 32) {
      masks[0] = 0xff0000;
      masks[1] = 0x00ff00;
      masks[2] = 0x0000ff;
    }
    if (layout.compression == kBitFields) {
      std::uint8_t stored[12];
      if (infoSize == kInfoHeaderSize) {
        if (!source.ReadAt(tableOffset, stored, sizeof stored)) return false;
        tableOffset += sizeof stored;
      } else {
        std::memcpy(stored, header + kFileHeaderSize + 40, sizeof stored);
      }
      for (int i = 0; i < 3; ++i) masks[i] = Get32(stored + 4 * i);
    }
    const auto red = ChannelOf(masks[0]), green = ChannelOf(masks[1]), blue = ChannelOf(masks[2]);
    if (!red || !green || !blue) return false;
    layout.red = *red;
    layout.green = *green;
    layout.blue = *blue;
  }

  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    // Checked before the read: it bounds entries to 256, the room in stored and in the layout's
    // palette.
    if (coloursUsed > most) return false;
    const std::uint32_t entries = coloursUsed ? coloursUsed : most;
    std::uint8_t stored[4 * 256];
    if (!source.ReadAt(tableOffset, stored, 4 * static_cast<std::size_t>(entries))) return false;
    for (std::uint32_t i = 0; i < entries; ++i) std::memcpy(&layout.palette[3 * i], stored + 4 * i, 3);
  }

  layout.rowSize = RowBytes(static_cast<std::uint64_t>(layout.width), bits);
  const std::uint64_t size = source.Size();
  // This test comes first so that size - pixelOffset below cannot wrap around.
  if (layout.pixelOffset >= size) return false;
  if (layout.compression == kUncompressed || layout.compression == kBitFields) {
    if (layout.rowSize * static_cast<std::uint64_t>(layout.height) > size - layout.pixelOffset) return false;
  }
  return PictureSizeAllowed(layout.width, layout.height);
}

void PutIndex(const BmpLayout& layout, std::uint8_t* pixel, unsigned index) {
  std::memcpy(pixel, &layout.palette[3 * (index & 0xff)], 3);
}

// One stored row of an uncompressed file into a 24-bit row.
void DecodeRow(const BmpLayout& layout, const std::uint8_t* in, std::uint8_t* out) {
  const auto width = static_cast<std::size_t>(layout.width);
  switch (layout.bits) {
    case 24:
      std::memcpy(out, in, 3 * width);
      break;
    case 16:
    case 32:
      for (std::size_t x = 0; x < width; ++x, out += 3) {
        const std::uint32_t p = layout.bits == 16 ? Get16(in + 2 * x) : Get32(in + 4 * x);
        out[0] = layout.blue.From(p);
        out[1] = layout.green.From(p);
        out[2] = layout.red.From(p);
      }
      break;
    default: {
      // Pixels from the most significant bits of each byte down.
      const unsigned bits = layout.bits, perByte = 8 / bits, mask = (1u << bits) - 1;
      for (std::size_t x = 0; x < width; ++x) {
        // At 1 bit, x = 5 gives 8 - 6 = 2, the sixth bit from the top; at 4 bits, x = 1 gives 0,
        // the low half; at 8 bits the shift is always 0.
        const unsigned shift = 8 - bits * (static_cast<unsigned>(x % perByte) + 1);
        PutIndex(layout, out + 3 * x, (in[x / perByte] >> shift) & mask);
      }
    }
  }
}

// Run-length data: pairs of (count, index) runs, and escapes (0, 0) end of
// line, (0, 1) end of the picture, (0, 2, dx, dy) a move, (0, n) n literal
// indices padded to 16 bits. Pixels skipped stay black, runs and literals
// are cut at the row's end, data ending before the picture's end is short.
bool DecodeRunLength(ByteSource& source, const BmpLayout& layout, ImagePixels& pixels, TProgres* progress) {
  SequentialReader in(source, layout.pixelOffset);
  const bool four = layout.compression == kRunLength4;
  const std::int64_t width = layout.width, height = layout.height;
  std::int64_t x = 0, y = 0;
  // Stores only inside the picture but steps x regardless, so surplus literals and pixels after a
  // move past an edge are consumed without effect.
  auto put = [&](unsigned index) {
    if (x < width && y < height) PutIndex(layout, pixels.Row(static_cast<int>(y)) + 3 * x, index);
    ++x;
  };
  while (y < height) {
    std::uint8_t count, value;
    if (!in.Byte(count) || !in.Byte(value)) return false;
    if (count > 0) {
      // In 4-bit data the run alternates the two halves of value, high half first: 5, 0x12 gives 1
      // 2 1 2 1.
      for (int i = 0; i < count && x < width; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++y;
        if (progress) progress->SetProgress(static_cast<float>(y));
        break;
      case 1:
        return true;
      case 2: {
        std::uint8_t dx, dy;
        if (!in.Byte(dx) || !in.Byte(dy)) return false;
        x += dx;
        y += dy;
        break;
      }
      default: {
        const int n = value;
        // For n = 5 at 4 bits this is 3 bytes: the low half of the third is dropped by the 2 * i +
        // 1 < n test, and as 3 is odd one padding byte is skipped.
        const int bytes = four ? (n + 1) / 2 : n;
        // Bytes past the row's end are still read, otherwise the next pair would start in the
        // middle of the literals.
        for (int i = 0; i < bytes; ++i) {
          std::uint8_t b;
          if (!in.Byte(b)) return false;
          if (four) {
            put(b >> 4);
            if (2 * i + 1 < n) put(b & 15);
          } else {
            put(b);
          }
        }
        if (bytes % 2 && !in.Skip(1)) return false;
      }
    }
  }
  return true;
}

}  // namespace

// The slots keep a reference to writer, so it must stay where it is while they are in use; the
// shared BmpRows lives as long as the last slot that holds it.
bool InitBmpWriter(PictureWriter& writer) {
  auto rows = std::make_shared<BmpRows>();
  writer.slots.beginPicture = [&writer, rows] { return BeginBmp(writer, *rows); };
  writer.slots.writePictureRow = [&writer, rows](const std::uint8_t* row) {
    if (!rows->row) return;
    std::memcpy(rows->row.get(), row, rows->pixelBytes);  // the padding stays zero
    writer.output.Write(rows->row.get(), rows->size);
  };
  writer.slots.endPicture = [rows] { rows->row.reset(); };
  return true;
}

// Works on fresh and assigns result only at the very end, so each failure on the way leaves result
// as it was.
bool DecodeBmpPicture(ByteSource& source, Image& result, bool progress, const char* name) {
  BmpLayout layout;
  if (!ReadLayout(source, layout)) return false;
  Image fresh;
  if (!AllocatePicture(fresh, layout.width, layout.height, name)) return false;
  ImagePixels pixels(fresh);
  if (!pixels.Rows()) return false;
  std::optional<TProgres> box;
  if (progress) box.emplace(static_cast<float>(layout.height), "Reading BMP picture");
  TProgres* bar = box ? &*box : nullptr;

  const int height = static_cast<int>(layout.height);
  if (layout.compression == kRunLength8 || layout.compression == kRunLength4) {
    if (!DecodeRunLength(source, layout, pixels, bar)) return false;
  } else {
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[layout.rowSize]);
    if (!row) {
      MessageOutOfmemory();
      return false;
    }
    for (int r = 0; r < height; ++r) {
      if (!source.ReadAt(layout.pixelOffset + static_cast<std::uint64_t>(r) * layout.rowSize, row.get(),
                         static_cast<std::size_t>(layout.rowSize)))
        return false;
      // In a top-down file of 4 rows, stored row 0 is the top one and goes to picture row 3.
      DecodeRow(layout, row.get(), pixels.Row(layout.topDown ? height - 1 - r : r));
      if (bar) bar->SetProgress(static_cast<float>(r + 1));
    }
  }
  result = fresh;
  return true;
}

// Once open has succeeded, the descriptor is closed here on success and failure alike. Opening a
// folder for reading can work, so such a path is turned down later, by Opened or by the reads.
bool ReadBmpPicture(Image& result, bool progress, const char* path) {
  if (!path) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileByteSource source(fd);
  const bool ok = source.Opened() && DecodeBmpPicture(source, result, progress, path);
  close(fd);
  return ok;
}
