/*
 * Decides whether the bytes of a source form a file laid out as the writer lays it out, and
 * collects the places of its frames. Walk checks the first RIFF part and then the parts after it,
 * going down through the nested lists and filling in the stream's format before the frames that
 * depend on it. Results gather in the walker and move to the caller after the last check, so a
 * refusal leaves the caller's contents as they were. The two sources give the same bounded reads
 * over memory and over a file.
 */
#include "travo/avi_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t Get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
bool IsTag(const std::uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// Walks our layout only: 'hdrl' at the top of the first part, 'strl' in
// it, one 'movi' list a part, so no input nests deeper than that.
class Walker {
 public:
  explicit Walker(AviSource& source) : source_(source) {}

  bool Walk(AviContents* contents) {
    const std::uint64_t size = source_.Size();
    std::uint8_t head[12];
    if (!source_.Read(0, head, 12) || !IsTag(head, "RIFF") || !IsTag(head + 8, "AVI ")) return false;
    std::uint64_t next = 8 + static_cast<std::uint64_t>(Get32(head + 4));
    // A file cut short is walked as far as it goes; its chunks must fit.
    if (!WalkList(12, std::min(size, next), Level::First)) return false;
    if (streams_ != 1 || !haveFormat_ || moviLists_ != 1) return false;
    // The OpenDML parts follow, nothing else.
    while (next < size) {
      if (!source_.Read(next, head, 12) || !IsTag(head, "RIFF") || !IsTag(head + 8, "AVIX")) return false;
      const std::uint64_t end = next + 8 + Get32(head + 4);
      // The first part gave one list, so after the first AVIX part the count must be 1 + 1 = 0 +
      // 2: one 'movi' for each part.
      if (!WalkList(next + 12, std::min(size, end), Level::Part) || moviLists_ != partsSeen_ + 2) return false;
      ++partsSeen_;
      next = end;
    }
    // The stored length is the whole file's frame count, so a file that lost its last parts is
    // refused here even if what remains is well formed.
    if (found_.scale != 1000 || found_.rate == 0 || length_ != found_.frames.size()) return false;
    const std::uint32_t ours =
        found_.format.compression == AviCompression::MotionJpeg ? Get32(reinterpret_cast<const std::uint8_t*>("MJPG")) : 0;
    if (handler_ != ours) return false;
    // 15000 / 1000 gives back 15 frames a second.
    found_.format.framesPerSecond = static_cast<double>(found_.rate) / found_.scale;
    *contents = std::move(found_);
    return true;
  }

 private:
  enum class Level { First, Headers, Stream, Part };

  // Needs at <= stop, or the subtraction would wrap. A chunk's data has to end by stop, its pad
  // byte not counted: from 100 with stop at 120, at most 120 - 100 - 8 = 12 bytes fit.
  bool ReadHead(std::uint64_t at, std::uint64_t stop, std::uint8_t head[8], std::uint64_t* chunk) {
    if (stop - at < 8 || !source_.Read(at, head, 8)) return false;
    *chunk = Get32(head + 4);
    return *chunk <= stop - at - 8;
  }

  // The chunks of [at, stop).
  bool WalkList(std::uint64_t at, std::uint64_t stop, Level level) {
    // A last pad byte may put the position one past stop, which ends the loop as well.
    while (at < stop) {
      std::uint8_t head[8];
      std::uint64_t chunk = 0;
      if (!ReadHead(at, stop, head, &chunk)) return false;
      const std::uint64_t body = at + 8;
      if (IsTag(head, "LIST")) {
        std::uint8_t type[4];
        if (chunk < 4 || !source_.Read(body, type, 4)) return false;
        if (level == Level::First && IsTag(type, "hdrl")) {
          if (!WalkList(body + 4, body + chunk, Level::Headers)) return false;
        } else if (level == Level::Headers && IsTag(type, "strl")) {
          if (!WalkList(body + 4, body + chunk, Level::Stream)) return false;
        } else if ((level == Level::First || level == Level::Part) && IsTag(type, "movi")) {
          if (!WalkMovi(body + 4, body + chunk)) return false;
        } else if (level == Level::Part || level == Level::First) {
          // At the top of a part an unknown list ends the walk; inside the headers one is stepped
          // over, as 'odml' is.
          return false;
        }
      } else if (level == Level::Stream && IsTag(head, "strh")) {
        std::uint8_t h[56];
        if (chunk < 56 || !source_.Read(body, h, 56) || !IsTag(h, "vids")) return false;
        // Counted rather than refused on the spot: a second stream header leads to the refusal in
        // Walk.
        ++streams_;
        handler_ = Get32(h + 4);
        found_.scale = Get32(h + 20);
        found_.rate = Get32(h + 24);
        length_ = Get32(h + 32);
      } else if (level == Level::Stream && IsTag(head, "strf")) {
        std::uint8_t f[40];
        if (chunk < 40 || haveFormat_ || !source_.Read(body, f, 40)) return false;
        haveFormat_ = true;
        const auto w = static_cast<std::int32_t>(Get32(f + 4)), h = static_cast<std::int32_t>(Get32(f + 8));
        // The planes and the bits per pixel share one 32-bit word, the bits in its upper half.
        const std::uint32_t bits = Get32(f + 12) >> 16, compression = Get32(f + 16);
        // A negative height would mean rows stored top-down, which the writer does not produce.
        if (w <= 0 || h <= 0 || bits != 24) return false;
        found_.format.width = w;
        found_.format.height = h;
        if (compression == 0) found_.format.compression = AviCompression::Uncompressed;
        else if (IsTag(f + 16, "MJPG")) found_.format.compression = AviCompression::MotionJpeg;
        else return false;
      } else if (level == Level::Part && !IsTag(head, "JUNK")) {
        return false;
      }
      // The first part's 'idx1' and the headers' other chunks are skipped.
      at = body + chunk + (chunk & 1);
    }
    return true;
  }

  bool WalkMovi(std::uint64_t at, std::uint64_t stop) {
    // The frames' tag follows from the format, which comes first.
    if (!haveFormat_) return false;
    ++moviLists_;
    const bool jpeg = found_.format.compression == AviCompression::MotionJpeg;
    const char* tag = jpeg ? "00dc" : "00db";
    const std::uint64_t frameSize = found_.format.FrameSize();
    while (at < stop) {
      std::uint8_t head[8];
      std::uint64_t chunk = 0;
      if (!ReadHead(at, stop, head, &chunk)) return false;
      if (IsTag(head, tag)) {
        // An uncompressed frame must have exactly the format's size; a JPEG one varies, so just an
        // empty one is refused.
        if (jpeg ? chunk == 0 : chunk != frameSize) return false;
        found_.frames.push_back({at + 8, static_cast<std::uint32_t>(chunk)});
      } else if (!IsTag(head, "JUNK") && !IsTag(head, "ix00")) {
        return false;
      }
      at += 8 + chunk + (chunk & 1);
    }
    return true;
  }

  AviSource& source_;
  AviContents found_;
  int streams_ = 0, moviLists_ = 0, partsSeen_ = 0;
  bool haveFormat_ = false;
  std::uint32_t handler_ = 0, length_ = 0;
};

}  // namespace

bool AviMemorySource::Read(std::uint64_t offset, void* out, std::size_t size) {
  // Compares by subtraction, as offset + size could overflow.
  if (offset > size_ || size > size_ - offset) return false;
  std::memcpy(out, data_ + offset, size);
  return true;
}

AviFileSource::AviFileSource(const char* path) {
  if (!path) return;
  file_ = std::fopen(path, "rb");
  if (!file_) return;
  const bool ok = ::fseeko(file_, 0, SEEK_END) == 0;
  const off_t size = ok ? ::ftello(file_) : -1;
  // Closing here makes IsOpen false, so a file whose length cannot be found counts as not opened.
  if (size < 0) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  size_ = static_cast<std::uint64_t>(size);
}

AviFileSource::~AviFileSource() {
  if (file_) std::fclose(file_);
}

bool AviFileSource::Read(std::uint64_t offset, void* out, std::size_t size) {
  // The length found at opening is the bound; bytes added to the file later are out of reach.
  if (!file_ || offset > size_ || size > size_ - offset) return false;
  return ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, file_) == size;
}

bool ReadAviContents(AviSource& source, AviContents* contents) {
  if (!contents) return false;
  return Walker(source).Walk(contents);
}

bool ReadAviContents(const std::uint8_t* data, std::size_t size, AviContents* contents) {
  AviMemorySource source(data, size);
  return ReadAviContents(source, contents);
}
