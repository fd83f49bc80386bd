#include "app/render/gif_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "app/platform/progress.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

namespace {

constexpr int kHashSize = 5003;  // the table's size and modulus
constexpr int kMaxCode = 4095;   // codes have at most 12 bits
constexpr std::uint8_t kImageSeparator = ',', kExtension = '!', kTrailer = ';';

// The fewest bits, 1 to 8, whose table holds the palette's colours.
int TableBits(int colours) {
  int b = 1;
  while (b < 8 && (1 << b) < colours) ++b;
  return b;
}

// LZW as GIF has it: variable-width codes from the initial width up to 12
// bits, least significant bit first, in sub-blocks of at most 255 bytes.
class GifEncoder {
 public:
  explicit GifEncoder(PictureOutput& out) : out_(out) {}

  bool Allocate() {
    codes_.reset(new (std::nothrow) std::uint16_t[kHashSize]);
    keys_.reset(new (std::nothrow) std::uint32_t[kHashSize]);
    return codes_ && keys_;
  }
  bool Allocated() const { return codes_ && keys_; }
  void Free() {
    codes_.reset();
    keys_.reset();
  }

  void Begin(int codeSize) {
    initialWidth_ = codeSize + 1;
    clear_ = 1 << codeSize;
    end_ = clear_ + 1;
    Reset();
    first_ = true;
    bits_ = 0;
    bitCount_ = 0;
    blockSize_ = 0;
    Output(clear_);
  }

  // A row of pixels, the waiting string's code and the tables held in
  // locals between the codes it writes.
  void Row(const std::uint8_t* row, int n) {
    if (n <= 0) return;
    const int mask = clear_ - 1;  // an index the table cannot hold would be a control code
    int x = 0;
    if (first_) {
      first_ = false;
      waiting_ = row[0] & mask;
      x = 1;
    }
    std::uint16_t* const codes = codes_.get();
    std::uint32_t* const keys = keys_.get();
    int waiting = waiting_;
    for (; x < n; ++x) {
      const int p = row[x] & mask;
      const std::uint32_t key = static_cast<std::uint32_t>(waiting) << 8 | static_cast<std::uint32_t>(p);
      int i = (p << 4) + waiting;
      if (i >= kHashSize) i -= kHashSize;
      if (codes[i] != 0 && keys[i] != key) {
        const int step = i == 0 ? 1 : kHashSize - i;
        do {
          i -= step;
          if (i < 0) i += kHashSize;
        } while (codes[i] != 0 && keys[i] != key);
      }
      if (codes[i] != 0) {
        waiting = codes[i];
        continue;
      }
      Output(waiting);
      if (next_ <= kMaxCode) {
        codes[i] = static_cast<std::uint16_t>(next_++);
        keys[i] = key;
      } else {
        // The table is full: start again.
        Output(clear_);
        Reset();
      }
      waiting = p;
    }
    waiting_ = waiting;
  }

  void Finish() {
    if (!first_) Output(waiting_);
    Output(end_);
    if (bitCount_ > 0) Put(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    bitCount_ = 0;
    if (blockSize_ > 0) WriteBlock();
  }

 private:
  void Reset() {
    std::fill_n(codes_.get(), kHashSize, std::uint16_t{0});
    next_ = clear_ + 2;
    width_ = initialWidth_;
    largest_ = (1 << width_) - 1;
  }

  void Output(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      Put(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
    // Once the next code needs more bits, so does every code after it; at
    // 12 bits the table fills and a clear code follows.
    if (next_ > largest_) {
      ++width_;
      largest_ = width_ == 12 ? kMaxCode + 1 : (1 << width_) - 1;
    }
  }

  void Put(std::uint8_t byte) {
    block_[1 + blockSize_++] = byte;
    if (blockSize_ == 255) WriteBlock();
  }

  void WriteBlock() {
    block_[0] = static_cast<std::uint8_t>(blockSize_);
    out_.Write(block_, static_cast<std::size_t>(blockSize_) + 1);
    blockSize_ = 0;
  }

  PictureOutput& out_;
  std::unique_ptr<std::uint16_t[]> codes_;  // 0: an empty slot
  std::unique_ptr<std::uint32_t[]> keys_;   // waiting code << 8 | pixel
  int initialWidth_ = 0, width_ = 0, largest_ = 0, clear_ = 0, end_ = 0, next_ = 0, waiting_ = 0;
  bool first_ = true;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  std::uint8_t block_[256] = {};  // the count, then the data
  int blockSize_ = 0;
};

void Put16(std::uint8_t* p, int v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

bool BeginGif(PictureWriter& w, GifEncoder& encoder) {
  if (w.params.depth != 8 || !encoder.Allocated()) return false;
  const int colours = std::clamp(w.palette.count, 0, PicturePalette::kMaxColours);
  const int b = TableBits(colours);
  std::uint8_t header[13 + 3 * 256 + 11] = {};
  std::memcpy(header, w.params.gifSignature, 6);
  Put16(header + 6, w.width);
  Put16(header + 8, w.height);
  header[10] = static_cast<std::uint8_t>(0x80 + ((b - 1) << 4) + (b - 1));
  std::size_t at = 13;  // background colour and aspect stay 0
  for (int i = 0; i < (1 << b); ++i, at += 3) {
    if (i >= colours) continue;  // unused entries black
    header[at] = w.palette.red[i];
    header[at + 1] = w.palette.green[i];
    header[at + 2] = w.palette.blue[i];
  }
  header[at] = kImageSeparator;
  Put16(header + at + 5, w.width);  // left and top 0
  Put16(header + at + 7, w.height);
  header[at + 9] = 0;  // no local table, not interlaced
  const int codeSize = std::max(b, 2);
  header[at + 10] = static_cast<std::uint8_t>(codeSize);
  w.output.Write(header, at + 11);
  encoder.Begin(codeSize);
  return true;
}

}  // namespace

bool InitGifWriter(PictureWriter& writer) {
  auto encoder = std::make_shared<GifEncoder>(writer.output);
  if (!encoder->Allocate()) {
    MessageOutOfmemory();
    writer.outOfMemory = true;
  }
  writer.slots.beginPicture = [&writer, encoder] { return BeginGif(writer, *encoder); };
  writer.slots.writePictureRow = [&writer, encoder](const std::uint8_t* row) { encoder->Row(row, writer.width); };
  writer.slots.endPicture = [&writer, encoder] {
    encoder->Finish();
    encoder->Free();
    const std::uint8_t end[2] = {0, kTrailer};
    writer.output.Write(end, sizeof end);
  };
  return true;
}

// ---- Reader -------------------------------------------------------------

struct GifReader::Tables {
  std::uint32_t prefix[kTableSize];
  std::uint16_t suffix[kTableSize];  // a code's last index (codes may pass 255)
  std::uint16_t stack[kTableSize];   // indices still to hand out
};

GifReader::GifReader() = default;
GifReader::~GifReader() = default;

std::uint8_t GifReader::Byte() {
  std::uint8_t b = 0;
  if (in_->Read(&b, 1) != 1) {
    atEnd_ = true;
    return 0;
  }
  return b;
}

void GifReader::SkipSubBlocks() {
  std::uint8_t data[255];
  for (;;) {
    const int n = Byte();
    if (n == 0 || atEnd_) return;
    if (in_->Read(data, n) != n) {
      atEnd_ = true;
      return;
    }
  }
}

bool GifReader::ReadHeader(TDataStream& in, int& width, int& height, PictureSlots* slots) {
  in_ = &in;
  atEnd_ = false;
  std::memset(palette_, 0, sizeof palette_);
  std::uint8_t head[13];
  if (in.Read(head, 13) != 13 || std::memcmp(head, "GIF", 3) != 0) return false;
  auto readTable = [this](std::uint8_t flags) {
    const int bytes = 3 * (2 << (flags & 7));
    return in_->Read(palette_, bytes) == bytes;
  };
  if ((head[10] & 0x80) && !readTable(head[10])) return false;
  for (;;) {
    const std::uint8_t b = Byte();
    if (atEnd_ || b == kTrailer) return false;
    if (b == kImageSeparator) break;
    if (b == kExtension) {
      Byte();  // the label
      SkipSubBlocks();
    }
    // Any other byte is noise between blocks.
  }
  std::uint8_t image[9];
  if (in.Read(image, 9) != 9) return false;
  width = image[4] | image[5] << 8;
  height = image[6] | image[7] << 8;
  width_ = width;
  if (width == 0 || height == 0) return false;
  if ((image[8] & 0x80) && !readTable(image[8])) return false;
  codeSize_ = Byte();
  if (atEnd_ || codeSize_ < 2 || codeSize_ > 11) return false;
  if (image[8] & 0x40) return false;  // interlaced
  tables_.reset(new (std::nothrow) Tables);
  if (!tables_) return false;
  clear_ = 1 << codeSize_;
  end_ = clear_ + 1;
  std::memset(tables_->prefix, 0, sizeof tables_->prefix);
  std::memset(tables_->suffix, 0, sizeof tables_->suffix);
  for (int i = 0; i < clear_; ++i) tables_->suffix[i] = static_cast<std::uint16_t>(i);
  codeWidth_ = codeSize_ + 1;
  limit_ = 2 * clear_;
  next_ = clear_ + 2;
  old_ = first_ = 0;
  firstCall_ = true;
  finished_ = outOfBlocks_ = false;
  bits_ = 0;
  bitCount_ = 0;
  blockSize_ = blockAt_ = 0;
  stackSize_ = 0;
  if (slots) slots->readPictureRow = [this](std::uint8_t* row) { ReadRow(row); };
  return true;
}

int GifReader::Code() {
  while (bitCount_ < codeWidth_) {
    if (outOfBlocks_) return end_;
    if (blockAt_ == blockSize_) {
      const int n = Byte();
      if (n == 0) {
        // The data ends here (or the file does): end codes from now on.
        outOfBlocks_ = true;
        return end_;
      }
      const int got = std::max(in_->Read(block_, n), 0);
      if (got < n) {
        atEnd_ = true;
        std::memset(block_ + got, 0, static_cast<std::size_t>(n - got));
      }
      blockSize_ = n;
      blockAt_ = 0;
    }
    bits_ |= static_cast<std::uint32_t>(block_[blockAt_++]) << bitCount_;
    bitCount_ += 8;
  }
  const int code = static_cast<int>(bits_ & ((1u << codeWidth_) - 1));
  bits_ >>= codeWidth_;
  bitCount_ -= codeWidth_;
  return code;
}

int GifReader::Pixel() {
  if (!tables_) return 0;
  Tables& t = *tables_;
  if (stackSize_ > 0) return t.stack[--stackSize_];
  if (finished_) return 0;
  int code = firstCall_ ? clear_ : Code();
  firstCall_ = false;
  if (code == clear_) {
    codeWidth_ = codeSize_ + 1;
    limit_ = 2 * clear_;
    next_ = clear_ + 2;
    do code = Code();
    while (code == clear_);
    if (code == end_ || code > clear_) {
      // Nothing after the clear but its end, or a code not yet defined.
      if (code == end_) {
        finished_ = true;
        if (!outOfBlocks_) SkipSubBlocks();
      }
      code = 0;
    }
    first_ = old_ = code;
    return code;
  }
  if (code == end_) {
    // The rest of the picture is colour 0.
    finished_ = true;
    if (!outOfBlocks_) SkipSubBlocks();
    return 0;
  }
  const int incoming = code;
  const bool beyond = code > next_;  // damaged: not even the next code
  if (code >= next_) {
    t.stack[stackSize_++] = static_cast<std::uint16_t>(first_);
    code = old_;
  }
  while (code >= clear_) {
    if (stackSize_ >= kTableSize - 1) {
      // Longer than any real string, so cyclic: the data ends here.
      stackSize_ = 0;
      finished_ = true;
      return 0;
    }
    t.stack[stackSize_++] = t.suffix[code];
    code = static_cast<int>(t.prefix[code]);
  }
  first_ = t.suffix[code];
  t.stack[stackSize_++] = static_cast<std::uint16_t>(first_);
  if (next_ < kTableSize) {
    t.prefix[next_] = beyond ? 0 : static_cast<std::uint32_t>(old_);
    t.suffix[next_] = static_cast<std::uint16_t>(first_);
    ++next_;
    if (next_ >= limit_ && codeWidth_ < 12) {
      ++codeWidth_;
      limit_ *= 2;
    }
  }
  old_ = incoming;
  return t.stack[--stackSize_];
}

void GifReader::ReadRow(std::uint8_t* row) {
  // Most pixels are the rest of a string already decoded: those are taken
  // here, without a call (the count kept in a local between calls).
  const std::uint16_t* const stack = tables_ ? tables_->stack : nullptr;
  int waiting = stackSize_;
  for (int x = 0, width = width_; x < width; ++x, row += 3) {
    int p;
    if (stack && waiting > 0) {
      p = stack[--waiting];
    } else {
      stackSize_ = waiting;
      p = Pixel();
      waiting = stackSize_;
    }
    if (p < 256) {
      row[0] = palette_[3 * p + 2];
      row[1] = palette_[3 * p + 1];
      row[2] = palette_[3 * p];
    } else {
      row[0] = row[1] = row[2] = 0;  // past any colour table
    }
  }
  stackSize_ = waiting;
}

void GifReader::EndRead() {
  if (in_ && !atEnd_) {
    if (!finished_ && !outOfBlocks_) SkipSubBlocks();
    // Whatever follows the first image, up to the trailer.
    while (!atEnd_) {
      const std::uint8_t b = Byte();
      if (atEnd_ || b == kTrailer) break;
      if (b == kExtension) {
        Byte();
        SkipSubBlocks();
      } else if (b == kImageSeparator) {
        std::uint8_t image[9];
        if (in_->Read(image, 9) != 9) break;
        if (image[8] & 0x80) {
          std::uint8_t table[3 * 256];
          const int bytes = 3 * (2 << (image[8] & 7));
          if (in_->Read(table, bytes) != bytes) break;
        }
        Byte();  // the code size
        SkipSubBlocks();
      }
    }
  }
  tables_.reset();
}

bool DecodeGifPicture(TDataStream& in, Image& result, bool progress, const char* name) {
  GifReader reader;
  int width = 0, height = 0;
  if (!reader.ReadHeader(in, width, height)) return false;
  Image fresh;
  if (!AllocatePicture(fresh, width, height, name)) return false;
  {
    ImagePixels pixels(fresh);
    if (!pixels.Rows()) return false;
    std::optional<TProgres> box;
    if (progress) box.emplace(static_cast<float>(height), "Reading Gif picture");
    // The GIF's rows come from the top; the picture keeps its bottom row first.
    for (int i = 0; i < height; ++i) {
      reader.ReadRow(pixels.Row(height - 1 - i));
      if (box) box->SetProgress(static_cast<float>(i + 1));
    }
  }
  result = fresh;
  reader.EndRead();
  return true;
}

bool ReadGifPicture(Image& result, bool progress, const char* path) {
  if (!path) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  TDataStream in;
  in.AttachFile(fd);
  const bool ok = DecodeGifPicture(in, result, progress, path);
  close(fd);
  return ok;
}
