#include "travo/avi_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

// jpeglib.h wants size_t and FILE declared first.
#include <jpeglib.h>

namespace {

constexpr std::uint32_t kHeadersSize = 212;  // RIFF .. strf, before the 'movi' list
constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::uint32_t Get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
bool IsTag(const std::uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

const char* ChunkTag(AviCompression c) { return c == AviCompression::MotionJpeg ? "00dc" : "00db"; }

// libjpeg's fatal exit jumps back to the call that began the encoding.
struct JpegError {
  jpeg_error_mgr manager;  // first: the library hands back its address
  std::jmp_buf jump;
};
[[noreturn]] void FatalError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void Silent(j_common_ptr, int) {}

// The library calls between setjmp and the return hold no objects with
// destructors; the buffers are plain pointers freed after.
bool Encode(jpeg_compress_struct* info, JpegError* error, const std::uint8_t* pixels, int width, int height,
            int quality, unsigned char** out, unsigned long* outSize, std::uint8_t* row) {
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(info);
  jpeg_mem_dest(info, out, outSize);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  const std::size_t rowSize = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  while (info->next_scanline < info->image_height) {
    // The frame's rows run bottom-up in blue, green, red.
    const std::uint8_t* src = pixels + rowSize * (static_cast<std::size_t>(height) - 1 - info->next_scanline);
    for (int i = 0; i < width; ++i) {
      row[3 * i] = src[3 * i + 2];
      row[3 * i + 1] = src[3 * i + 1];
      row[3 * i + 2] = src[3 * i];
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(info, rows, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

std::uint32_t AviFormat::Rate() const {
  return static_cast<std::uint32_t>(std::lround(framesPerSecond * 1000.0));
}

std::vector<std::uint8_t> EncodeJpegFrame(const std::uint8_t* pixels, int width, int height, int quality) {
  if (!pixels || width <= 0 || height <= 0) return {};
  JpegError error;
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = FatalError;
  error.manager.emit_message = Silent;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  const bool done = Encode(&info, &error, pixels, width, height, quality, &out, &outSize, row.data());
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> result;
  if (done && out) result.assign(out, out + outSize);
  std::free(out);
  return result;
}

AviWriter::~AviWriter() { Abandon(); }

bool AviWriter::Open(const std::string& path, const AviFormat& format) {
  Abandon();
  if (format.width <= 0 || format.height <= 0 || format.Rate() == 0) return false;
  path_ = path;
  format_ = format;
  index_.clear();
  written_ = 0;
  largest_ = 0;
  failed_ = false;
  temporary_ = path + ".part";
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (!file_) {
    temporary_.clear();
    return false;
  }
  if (!WriteHeaders(0, 4)) {
    Abandon();
    return false;
  }
  return true;
}

bool AviWriter::WriteHeaders(std::uint32_t riffSize, std::uint32_t moviSize) {
  const auto frames = static_cast<std::uint32_t>(index_.size());
  const std::uint32_t w = static_cast<std::uint32_t>(format_.width), h = static_cast<std::uint32_t>(format_.height);
  const bool jpeg = format_.compression == AviCompression::MotionJpeg;
  const std::uint32_t suggested = largest_ ? largest_ : static_cast<std::uint32_t>(format_.FrameSize());
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, riffSize);
  PutTag(b, "AVI ");
  PutTag(b, "LIST");
  Put32(b, 4 + 64 + 12 + 64 + 48);
  PutTag(b, "hdrl");
  PutTag(b, "avih");
  Put32(b, 56);
  Put32(b, static_cast<std::uint32_t>(std::lround(1e6 / format_.framesPerSecond)));
  Put32(b, static_cast<std::uint32_t>(std::min(4294967295.0, suggested * format_.framesPerSecond)));
  Put32(b, 0);
  Put32(b, kAvifHasIndex);
  Put32(b, frames);
  Put32(b, 0);
  Put32(b, 1);
  Put32(b, suggested);
  Put32(b, w);
  Put32(b, h);
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  PutTag(b, "LIST");
  Put32(b, 4 + 64 + 48);
  PutTag(b, "strl");
  PutTag(b, "strh");
  Put32(b, 56);
  PutTag(b, "vids");
  if (jpeg) PutTag(b, "MJPG");
  else Put32(b, 0);
  Put32(b, 0);   // flags
  Put32(b, 0);   // priority, language
  Put32(b, 0);   // initial frames
  Put32(b, 1000);
  Put32(b, format_.Rate());
  Put32(b, 0);   // start
  Put32(b, frames);
  Put32(b, suggested);
  Put32(b, 0xffffffffu);  // quality: the default
  Put32(b, 0);   // sample size: varies
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, static_cast<std::uint16_t>(w));
  Put16(b, static_cast<std::uint16_t>(h));
  PutTag(b, "strf");
  Put32(b, 40);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);  // positive: rows bottom-up
  Put16(b, 1);
  Put16(b, 24);
  if (jpeg) PutTag(b, "MJPG");
  else Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(format_.FrameSize()));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  PutTag(b, "LIST");
  Put32(b, moviSize);
  PutTag(b, "movi");
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(b.data(), 1, b.size(), file_) == b.size();
}

bool AviWriter::WriteChunk(const std::uint8_t* data, std::size_t size) {
  if (!file_ || failed_) return false;
  const std::uint64_t grown = 8 + size + (size & 1);
  // The index's 16 bytes a frame come on top of the chunks.
  const std::uint64_t total = kHeadersSize + 12 + written_ + grown + 8 + 16 * (index_.size() + 1);
  if (total > limit_ || size > 0xffffffffu) {
    failed_ = true;
    return false;
  }
  std::vector<std::uint8_t> head;
  PutTag(head, ChunkTag(format_.compression));
  Put32(head, static_cast<std::uint32_t>(size));
  static const std::uint8_t pad = 0;
  bool ok = std::fseek(file_, static_cast<long>(kHeadersSize + 12 + written_), SEEK_SET) == 0 &&
            std::fwrite(head.data(), 1, 8, file_) == 8 && std::fwrite(data, 1, size, file_) == size &&
            (!(size & 1) || std::fwrite(&pad, 1, 1, file_) == 1);
  if (!ok) {
    failed_ = true;
    return false;
  }
  index_.push_back({static_cast<std::uint32_t>(4 + written_), static_cast<std::uint32_t>(size)});
  written_ += grown;
  if (size > largest_) largest_ = static_cast<std::uint32_t>(size);
  return true;
}

bool AviWriter::AddFrame(const std::uint8_t* pixels, std::size_t size) {
  if (!file_ || failed_ || !pixels || size < format_.FrameSize()) return false;
  if (format_.compression == AviCompression::Uncompressed) return WriteChunk(pixels, format_.FrameSize());
  const std::vector<std::uint8_t> jpeg = EncodeJpegFrame(pixels, format_.width, format_.height, format_.jpegQuality);
  if (jpeg.empty()) {
    failed_ = true;
    return false;
  }
  return WriteChunk(jpeg.data(), jpeg.size());
}

bool AviWriter::AddEncodedFrame(const std::uint8_t* data, std::size_t size) { return WriteChunk(data, size); }

bool AviWriter::Finish() {
  if (!file_) return false;
  if (failed_) {
    Abandon();
    return false;
  }
  if (index_.empty()) {
    Abandon();
    return true;
  }
  std::vector<std::uint8_t> idx;
  PutTag(idx, "idx1");
  Put32(idx, static_cast<std::uint32_t>(16 * index_.size()));
  for (const Entry& e : index_) {
    PutTag(idx, ChunkTag(format_.compression));
    Put32(idx, kKeyFrame);
    Put32(idx, e.offset);
    Put32(idx, e.size);
  }
  const auto movi = static_cast<std::uint32_t>(4 + written_);
  const auto riff = static_cast<std::uint32_t>(kHeadersSize - 8 + 12 + written_ + idx.size());
  bool ok = std::fseek(file_, static_cast<long>(kHeadersSize + 12 + written_), SEEK_SET) == 0 &&
            std::fwrite(idx.data(), 1, idx.size(), file_) == idx.size() && WriteHeaders(riff, movi);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok) ok = std::rename(temporary_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void AviWriter::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReadAviContents(const std::uint8_t* data, std::size_t size, AviContents* contents) {
  if (!data || !contents || size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "AVI ")) return false;
  const std::size_t end = std::min<std::size_t>(size, 8 + static_cast<std::size_t>(Get32(data + 4)));
  AviContents found;
  int streams = 0;
  bool haveFormat = false, haveMovi = false;
  std::uint32_t handler = 0;
  // Walks the chunks of [at, stop), descending into 'hdrl' and 'strl'.
  auto walk = [&](auto&& self, std::size_t at, std::size_t stop) -> bool {
    while (at < stop) {
      if (stop - at < 8) return false;
      const std::size_t chunk = Get32(data + at + 4);
      if (chunk > stop - at - 8) return false;
      const std::uint8_t* body = data + at + 8;
      if (IsTag(data + at, "LIST")) {
        if (chunk < 4) return false;
        if (IsTag(body, "hdrl") || IsTag(body, "strl")) {
          if (!self(self, at + 12, at + 8 + chunk)) return false;
        } else if (IsTag(body, "movi")) {
          haveMovi = true;
          for (std::size_t c = at + 12; c < at + 8 + chunk;) {
            if (at + 8 + chunk - c < 8) return false;
            const std::size_t n = Get32(data + c + 4);
            if (n > at + 8 + chunk - c - 8) return false;
            if (IsTag(data + c, "00db") || IsTag(data + c, "00dc")) found.frames.push_back({c + 8, n});
            else if (!IsTag(data + c, "JUNK")) return false;
            c += 8 + n + (n & 1);
          }
        }
      } else if (IsTag(data + at, "strh")) {
        if (chunk < 56 || !IsTag(body, "vids")) return false;
        ++streams;
        handler = Get32(body + 4);
        found.scale = Get32(body + 20);
        found.rate = Get32(body + 24);
      } else if (IsTag(data + at, "strf")) {
        if (chunk < 40 || haveFormat) return false;
        haveFormat = true;
        const auto w = static_cast<std::int32_t>(Get32(body + 4)), h = static_cast<std::int32_t>(Get32(body + 8));
        const std::uint32_t bits = Get32(body + 12) >> 16, compression = Get32(body + 16);
        if (w <= 0 || h <= 0 || bits != 24) return false;
        found.format.width = w;
        found.format.height = h;
        if (compression == 0) found.format.compression = AviCompression::Uncompressed;
        else if (IsTag(body + 16, "MJPG")) found.format.compression = AviCompression::MotionJpeg;
        else return false;
      }
      at += 8 + chunk + (chunk & 1);
    }
    return true;
  };
  if (!walk(walk, 12, end)) return false;
  if (streams != 1 || !haveFormat || !haveMovi || found.scale == 0 || found.rate == 0) return false;
  // The handler is the one we write: none, or MJPG.
  const std::uint32_t ours =
      found.format.compression == AviCompression::MotionJpeg ? Get32(reinterpret_cast<const std::uint8_t*>("MJPG")) : 0;
  if (handler != ours) return false;
  found.format.framesPerSecond = static_cast<double>(found.rate) / found.scale;
  const std::size_t frameSize = found.format.FrameSize();
  for (const AviContents::Chunk& c : found.frames) {
    if (found.format.compression == AviCompression::Uncompressed ? c.size != frameSize : c.size == 0) return false;
  }
  *contents = std::move(found);
  return true;
}
