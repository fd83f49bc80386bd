/*
 * Writes Targa files row by row through the slots of a PictureWriter and reads them back into
 * 24-bit pictures. For writing, InitTargaWriter installs three callbacks that share one row
 * buffer: the first allocates it and writes header and palette, the second converts and writes a
 * row, the last frees it. For reading, ReadHeader has to succeed before ReadRow is used; it checks
 * the file, loads the colour map and resets the run-length state that Pixel then carries from
 * pixel to pixel. DecodeTargaPicture joins these steps and hands over a picture only when the
 * pixels were complete.
 */
#include "app/render/targa_picture.h"

#include <cstring>
#include <memory>
#include <new>

#include "app/render/picture_rows.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

namespace {

constexpr std::size_t kHeaderSize = 18;

// Image types as stored; 8 more for the run-length forms.
constexpr int kMapped = 1, kTrueColour = 2, kGrey = 3, kRunLength = 8;

std::uint32_t Get16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A 5-bit component on the 0..255 scale.
std::uint8_t Expand5(std::uint32_t v) { return static_cast<std::uint8_t>((v & 31) * 255 / 31); }

// Blue sits in the lowest five bits and red in the highest; the top bit is ignored. 0x7c00 gives
// 0, 0, 255.
void From16(std::uint32_t v, std::uint8_t* out) {
  out[0] = Expand5(v);
  out[1] = Expand5(v >> 5);
  out[2] = Expand5(v >> 10);
}

// ---- Writer -------------------------------------------------------------

struct TargaRows {
  // Exists from BeginTarga until endPicture; null means that no picture is open.
  std::unique_ptr<std::uint8_t[]> row;
  std::size_t size = 0;
  int depth = 24;
};

bool BeginTarga(PictureWriter& w, TargaRows& rows) {
  const int depth = w.params.depth;
  if (depth != 8 && depth != 16 && depth != 24) return false;
  const int colours = depth == 8 ? w.palette.count : 0;
  if (colours > PicturePalette::kMaxColours) return false;
  rows.depth = depth;
  rows.size = static_cast<std::size_t>(depth / 8) * static_cast<std::size_t>(w.width);
  // Allocated before the header goes out, so running out of memory writes nothing. An empty row
  // still gets one byte.
  rows.row.reset(new (std::nothrow) std::uint8_t[rows.size ? rows.size : 1]());
  if (!rows.row) {
    MessageOutOfmemory();
    w.outOfMemory = true;
    return false;
  }
  std::uint8_t header[kHeaderSize] = {};
  header[1] = depth == 8 ? 1 : 0;
  header[2] = depth == 8 ? kMapped : kTrueColour;
  Put16(header + 5, static_cast<std::uint32_t>(colours));
  header[7] = depth == 8 ? 24 : 0;
  Put16(header + 12, static_cast<std::uint32_t>(w.width));
  Put16(header + 14, static_cast<std::uint32_t>(w.height));
  header[16] = static_cast<std::uint8_t>(depth);
  w.output.Write(header, sizeof header);
  if (colours) {
    std::uint8_t map[3 * PicturePalette::kMaxColours];
    for (int i = 0; i < colours; ++i) {
      map[3 * i] = w.palette.blue[i];
      map[3 * i + 1] = w.palette.green[i];
      map[3 * i + 2] = w.palette.red[i];
    }
    w.output.Write(map, 3 * static_cast<std::size_t>(colours));
  }
  return true;
}

void WriteTargaRow(PictureWriter& w, TargaRows& rows, const std::uint8_t* row) {
  if (!rows.row) return;
  if (rows.depth == 16) {
    for (int x = 0; x < w.width; ++x) {
      const std::uint8_t* p = row + 3 * x;
      // Drops the low three bits of each component: blue 200, green 100, red 50 become 25, 12, 6,
      // stored as 6 * 1024 + 12 * 32 + 25 = 6553.
      Put16(rows.row.get() + 2 * x, static_cast<std::uint32_t>((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3));
    }
  } else {
    std::memcpy(rows.row.get(), row, rows.size);  // indices, or blue, green, red
  }
  w.output.Write(rows.row.get(), rows.size);
}

}  // namespace

bool InitTargaWriter(PictureWriter& writer) {
  // Shared by the three callbacks, which keep it alive. They hold the writer by reference, so it
  // must stay in place while they are in use.
  auto rows = std::make_shared<TargaRows>();
  writer.slots.beginPicture = [&writer, rows] { return BeginTarga(writer, *rows); };
  writer.slots.writePictureRow = [&writer, rows](const std::uint8_t* row) { WriteTargaRow(writer, *rows, row); };
  writer.slots.endPicture = [rows] { rows->row.reset(); };
  return true;
}

// ---- Reader -------------------------------------------------------------

bool TargaReader::ReadHeader(ByteSource& source, int& width, int& height, PictureSlots* slots) {
  std::uint8_t h[kHeaderSize];
  if (!source.ReadAt(0, h, sizeof h)) return false;
  const int idLength = h[0], mapType = h[1];
  int type = h[2];
  const std::uint32_t mapFirst = Get16(h + 3), mapLength = Get16(h + 5);
  int mapBits = h[7];
  const int w = static_cast<int>(Get16(h + 12)), ht = static_cast<int>(Get16(h + 14));
  int bits = h[16];
  const int descriptor = h[17];
  // Must come before the division: 15 / 8 would give one byte per pixel, and the remainder would
  // refuse the file.
  if (bits == 15) bits = 16;
  if (mapBits == 15) mapBits = 16;

  bytesPerPixel_ = bits / 8;
  if (mapType > 1 || bytesPerPixel_ == 0 || bytesPerPixel_ > 4 || bits % 8 != 0 || (descriptor & 0xc0)) return false;
  // Types 9 to 11 become 1 to 3. Type 8 itself is not above kRunLength and falls through to the
  // refusal, as does 32, which becomes 24.
  runLength_ = type > kRunLength;
  if (runLength_) type -= kRunLength;
  switch (type) {
    case kMapped:
      if (bytesPerPixel_ != 1 || mapType != 1) return false;
      rows_ = Rows::kMapped;
      break;
    case kTrueColour:
      if (bytesPerPixel_ == 1) return false;
      rows_ = bytesPerPixel_ == 2 ? Rows::kSixteen : Rows::kTrueColour;
      break;
    case kGrey:
      if (bytesPerPixel_ != 1) return false;
      rows_ = Rows::kGrey;
      break;
    default:
      return false;
  }
  if (w == 0 || ht == 0 || !PictureSizeAllowed(w, ht)) return false;

  std::uint64_t at = kHeaderSize + static_cast<std::uint64_t>(idLength);
  // Clears the entries the map will not fill, so that an index past its end reads black.
  std::memset(palette_, 0, sizeof palette_);
  if (mapLength > 0) {
    // The limit of 256 is what keeps both the local map and palette_ within bounds.
    if (mapLength > 256 || mapFirst != 0) return false;
    if (mapBits != 8 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
    const std::size_t entryBytes = static_cast<std::size_t>(mapBits / 8);
    std::uint8_t map[4 * 256];
    // Read for true-colour files too, because their pixels start behind the map.
    if (!source.ReadAt(at, map, entryBytes * mapLength)) return false;
    at += entryBytes * mapLength;
    for (std::uint32_t i = 0; i < mapLength; ++i) {
      const std::uint8_t* e = map + entryBytes * i;
      std::uint8_t* out = palette_ + 3 * i;
      if (mapBits == 16) {
        From16(Get16(e), out);
      } else if (mapBits == 8) {
        out[0] = out[1] = out[2] = e[0];
      } else {
        std::memcpy(out, e, 3);
      }
    }
  } else if (mapType != 0) {
    return false;
  }

  // The pixels must be there: all of them when stored plainly; when
  // run-length encoded, at least one packet of one pixel per 128.
  const std::uint64_t size = source.Size();
  const std::uint64_t pixels = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(ht);
  const std::uint64_t left = size > at ? size - at : 0;
  const auto bpp = static_cast<std::uint64_t>(bytesPerPixel_);
  // Refuses a huge picture before it is allocated: 10000 x 10000 pixels of 24 bits need at least
  // 781250 packets of 4 bytes, so a file of a few bytes stops here.
  if (runLength_ ? (pixels + 127) / 128 * (1 + bpp) > left : pixels * bpp > left) return false;

  in_ = std::make_unique<SequentialReader>(source, at);
  short_ = false;
  repeat_ = literal_ = 0;
  std::memset(last_, 0, sizeof last_);
  width_ = w;
  topDown_ = (descriptor & 0x20) != 0;
  width = w;
  height = ht;
  // The slot keeps a pointer to this reader, which must outlive its use.
  if (slots) slots->readPictureRow = [this](std::uint8_t* row) { ReadRow(row); };
  return true;
}

// Delivers one pixel, opening a packet when none is running. After 0x83 the pixel is read once and
// returned, and repeat_ hands it out 3 more times; after 0x02 this pixel and 2 more are read one
// by one. Four bytes are copied whatever the pixel size, so the caller's buffer must hold four.
bool TargaReader::Pixel(std::uint8_t* bytes) {
  if (runLength_) {
    if (repeat_ > 0) {
      --repeat_;
      std::memcpy(bytes, last_, 4);
      return true;
    }
    if (literal_ > 0) {
      --literal_;
    } else {
      std::uint8_t packet;
      if (!in_->Byte(packet)) return false;
      if (packet & 0x80) {
        repeat_ = packet & 0x7f;
        literal_ = 0;
      } else {
        literal_ = packet & 0x7f;
      }
    }
  }
  for (int i = 0; i < bytesPerPixel_; ++i)
    if (!in_->Byte(last_[i])) return false;
  std::memcpy(bytes, last_, 4);
  return true;
}

void TargaReader::ReadRow(std::uint8_t* row) {
  for (int x = 0; x < width_; ++x, row += 3) {
    std::uint8_t p[4] = {};
    // Once a pixel is missing, the rest of the picture is black and the source is not read again.
    if (short_ || !in_ || !Pixel(p)) {
      short_ = true;
      row[0] = row[1] = row[2] = 0;
      continue;
    }
    switch (rows_) {
      case Rows::kMapped:
        std::memcpy(row, palette_ + 3 * p[0], 3);
        break;
      case Rows::kSixteen:
        From16(Get16(p), row);
        break;
      case Rows::kTrueColour:
        std::memcpy(row, p, 3);
        break;
      case Rows::kGrey:
        row[0] = row[1] = row[2] = p[0];
        break;
    }
  }
}

bool DecodeTargaPicture(ByteSource& source, Image& result, bool progress, const char* name) {
  TargaReader reader;
  PictureSlots slots;
  int width = 0, height = 0;
  if (!reader.ReadHeader(source, width, height, &slots)) return false;
  Image fresh;
  if (!ReadPictureRows(fresh, width, height, name, reader.TopDown(), progress ? "Reading Targa picture" : nullptr,
                       slots.readPictureRow))
    return false;
  // A file that ends inside its pixels is damaged: no picture.
  if (reader.Short()) return false;
  result = fresh;
  return true;
}

bool ReadTargaPicture(Image& result, bool progress, const char* path) {
  return DecodeFile(path, [&](ByteSource& source) { return DecodeTargaPicture(source, result, progress, path); });
}
