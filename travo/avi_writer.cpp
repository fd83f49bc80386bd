/*
 * Writes an AVI file under a temporary name and puts it in place once it is whole. Open reserves
 * headers of fixed length with provisional values; frames are then appended as chunks and noted in
 * a list in memory; Finish writes the closing indexes and goes back to fill in the headers. A file
 * that outgrows the part size continues in further RIFF parts, and the reserved JUNK room then
 * becomes the OpenDML headers. A failed write is remembered, after which frames are refused and
 * Finish deletes the temporary file.
 */
#include "travo/avi_writer.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>

// jpeglib.h wants size_t and FILE declared first.
#include <jpeglib.h>

namespace {

constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;
// The super index's room, and 'dmlh' as OpenDML gives it; both are JUNK
// until the file needs a second part.
constexpr std::uint32_t kSuperIndexSize = 24 + 16 * AviWriter::kMostParts;
constexpr std::uint32_t kDmlhSize = 248;
constexpr std::uint32_t kStrlSize = 4 + (8 + 56) + (8 + 40) + (8 + kSuperIndexSize);
constexpr std::uint32_t kOdmlSize = 4 + 8 + kDmlhSize;
// With N for kMostParts this comes to 492 + 16 * N, which puts the first 'movi' list at 512 + 16 *
// N. WriteHeaders has to emit exactly this many bytes, or the frames would no longer start where
// Open put them.
constexpr std::uint32_t kHdrlSize = 4 + (8 + 56) + (8 + kStrlSize) + (8 + kOdmlSize);
constexpr std::uint64_t kFirstMovi = 12 + 8 + kHdrlSize;  // where the first 'movi' list begins
// A part's lists and its standard index, before the frames' entries.
constexpr std::uint64_t kPartHead = 12 + 12;
constexpr std::uint64_t kStandardIndexHead = 8 + 24;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}
void PutZeros(std::vector<std::uint8_t>& out, std::size_t n) { out.insert(out.end(), n, 0); }

const char* ChunkTag(AviCompression c) { return c == AviCompression::MotionJpeg ? "00dc" : "00db"; }

// libjpeg's fatal exit jumps back to the call that began the encoding.
struct JpegError {
  jpeg_error_mgr manager;  // first: the library hands back its address
  std::jmp_buf jump;
};
// libjpeg expects this handler not to return; the jump lands in Encode, which is still running
// when the library fails.
[[noreturn]] void FatalError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void Silent(j_common_ptr, int) {}

// The library calls between setjmp and the return hold no objects with
// destructors; the buffers are plain pointers freed after.
bool Encode(jpeg_compress_struct* info, JpegError* error, const std::uint8_t* pixels, int width, int height,
            int quality, unsigned char** out, unsigned long* outSize, std::uint8_t* row) {
  // A jump from FatalError arrives here with a value other than 0, so a library failure in the
  // calls below ends as false.
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(info);
  jpeg_mem_dest(info, out, outSize);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  // jpeg_set_defaults chooses its settings from the input colour space, so this has to be set
  // before it.
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  // Rows are padded to a multiple of 4: for width 9, 27 + 3 = 30 is cut down to 28.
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

// Frames in 1000 seconds: 29.97 gives 29970. The walker divides by 1000 again, so a resumed file
// keeps its rate.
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
  // Held here and not in Encode, where a jump would skip its destructor.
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
  parts_.assign(1, Part{0, kFirstMovi, 0});
  end_ = kFirstMovi + 12;
  largest_ = 0;
  failed_ = false;
  // Beside the final file, so the rename stays in one folder; during a resume the old file can
  // still be read under its own name.
  temporary_ = path + ".part";
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (!file_) {
    temporary_.clear();
    return false;
  }
  if (!WriteHeaders()) {
    Abandon();
    return false;
  }
  return true;
}

bool AviWriter::Fail() {
  failed_ = true;
  return false;
}

bool AviWriter::WriteAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  // Leaves the file position after the bytes, which WriteChunk relies on for the frame's data.
  return ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

// Called at opening and again by Finish, and gives the same length both times. With parts of 1 and
// 2 frames, the main header says 1 frame while the stream header and 'dmlh' say 3.
bool AviWriter::WriteHeaders() {
  const auto frames = static_cast<std::uint32_t>(index_.size());
  const bool openDml = parts_.size() > 1;
  const Part& first = parts_.front();
  // Old readers see the first part only.
  const auto firstFrames = static_cast<std::uint32_t>(openDml ? parts_[1].firstFrame : index_.size());
  const std::uint32_t w = static_cast<std::uint32_t>(format_.width), h = static_cast<std::uint32_t>(format_.height);
  const bool jpeg = format_.compression == AviCompression::MotionJpeg;
  const std::uint32_t suggested = largest_ ? largest_ : static_cast<std::uint32_t>(format_.FrameSize());
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, first.riffSize);
  PutTag(b, "AVI ");
  PutTag(b, "LIST");
  Put32(b, kHdrlSize);
  PutTag(b, "hdrl");
  PutTag(b, "avih");
  Put32(b, 56);
  Put32(b, static_cast<std::uint32_t>(std::lround(1e6 / format_.framesPerSecond)));
  // Capped because the field has 32 bits. 112 bytes at 15 frames a second give 1680.
  Put32(b, static_cast<std::uint32_t>(std::min(4294967295.0, suggested * format_.framesPerSecond)));
  Put32(b, 0);
  Put32(b, kAvifHasIndex);
  Put32(b, firstFrames);
  Put32(b, 0);
  Put32(b, 1);
  Put32(b, suggested);
  Put32(b, w);
  Put32(b, h);
  PutZeros(b, 16);
  PutTag(b, "LIST");
  Put32(b, kStrlSize);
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
  PutZeros(b, 16);
  const std::size_t superIndex = b.size();
  PutTag(b, openDml ? "indx" : "JUNK");
  Put32(b, kSuperIndexSize);
  if (openDml) {
    Put16(b, 4);  // longs an entry
    b.push_back(0);
    b.push_back(0);  // an index of indexes
    Put32(b, static_cast<std::uint32_t>(parts_.size()));
    PutTag(b, ChunkTag(format_.compression));
    PutZeros(b, 12);
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      const std::size_t next = p + 1 < parts_.size() ? parts_[p + 1].firstFrame : index_.size();
      Put64(b, parts_[p].standardIndex);
      Put32(b, parts_[p].standardIndexSize);
      Put32(b, static_cast<std::uint32_t>(next - parts_[p].firstFrame));
    }
  }
  // Fills up to the reserved size whether the entries took none or some of the room, so what
  // follows keeps its place.
  b.resize(superIndex + 8 + kSuperIndexSize, 0);
  if (openDml) {
    PutTag(b, "LIST");
    Put32(b, kOdmlSize);
    PutTag(b, "odml");
    PutTag(b, "dmlh");
    Put32(b, kDmlhSize);
    Put32(b, frames);
    PutZeros(b, kDmlhSize - 4);
  } else {
    PutTag(b, "JUNK");
    Put32(b, kOdmlSize);
    PutZeros(b, kOdmlSize);
  }
  PutTag(b, "LIST");
  Put32(b, first.moviSize);
  PutTag(b, "movi");
  return WriteAt(0, b);
}

// The size the current part would have if closed after one more chunk of grown bytes, with its
// indexes counted in. In a later part that holds one chunk of 120 bytes, another such chunk gives
// 24 + 120 + 120 + 32 + 16 = 312.
std::uint64_t AviWriter::PartBytesWith(std::uint64_t grown) const {
  const Part& part = parts_.back();
  const std::uint64_t frames = index_.size() - part.firstFrame + (grown ? 1 : 0);
  std::uint64_t bytes = end_ + grown - part.riff + kStandardIndexHead + 8 * frames;
  if (parts_.size() == 1) bytes += 8 + 16 * frames;  // 'idx1'
  return bytes;
}

// The order matters: the standard index belongs inside the 'movi' list, so it goes out before that
// list's size is taken; 'idx1' follows the list and counts in the RIFF size alone.
bool AviWriter::ClosePart(bool openDml) {
  Part& part = parts_.back();
  const std::size_t frames = index_.size() - part.firstFrame;
  if (openDml) {
    const std::uint64_t base = part.movi + 8;  // the 'movi' type
    std::vector<std::uint8_t> ix;
    PutTag(ix, "ix00");
    Put32(ix, static_cast<std::uint32_t>(24 + 8 * frames));
    Put16(ix, 2);  // longs an entry
    ix.push_back(0);
    ix.push_back(1);  // an index of chunks
    Put32(ix, static_cast<std::uint32_t>(frames));
    PutTag(ix, ChunkTag(format_.compression));
    Put64(ix, base);
    Put32(ix, 0);
    for (std::size_t i = part.firstFrame; i < index_.size(); ++i) {
      // Counted to the data: 12 for the first frame of a part, as the type's 4 bytes and the chunk
      // head's 8 lie between. 'idx1' below points at the chunk head, which gives 4 for the same
      // frame.
      Put32(ix, static_cast<std::uint32_t>(index_[i].offset - base));
      Put32(ix, index_[i].size);  // the top bit clear: a key frame
    }
    if (!WriteAt(end_, ix)) return Fail();
    part.standardIndex = end_;
    part.standardIndexSize = static_cast<std::uint32_t>(ix.size());
    end_ += ix.size();
  }
  part.moviSize = static_cast<std::uint32_t>(end_ - part.movi - 8);
  if (parts_.size() == 1) {
    std::vector<std::uint8_t> idx;
    PutTag(idx, "idx1");
    Put32(idx, static_cast<std::uint32_t>(16 * frames));
    for (std::size_t i = 0; i < frames; ++i) {
      PutTag(idx, ChunkTag(format_.compression));
      Put32(idx, kKeyFrame);
      Put32(idx, static_cast<std::uint32_t>(index_[i].offset - 8 - (part.movi + 8)));  // the chunk from 'movi'
      Put32(idx, index_[i].size);
    }
    if (!WriteAt(end_, idx)) return Fail();
    end_ += idx.size();
  }
  part.riffSize = static_cast<std::uint32_t>(end_ - part.riff - 8);
  if (parts_.size() == 1) return true;  // the headers carry the first part's sizes
  std::vector<std::uint8_t> size;
  Put32(size, part.riffSize);
  if (!WriteAt(part.riff + 4, size)) return Fail();
  size.clear();
  Put32(size, part.moviSize);
  return WriteAt(part.movi + 4, size) || Fail();
}

bool AviWriter::OpenPart() {
  if (parts_.size() >= static_cast<std::size_t>(kMostParts)) return Fail();
  std::vector<std::uint8_t> head;
  PutTag(head, "RIFF");
  // Both sizes stay 0 until ClosePart writes them in.
  Put32(head, 0);
  PutTag(head, "AVIX");
  PutTag(head, "LIST");
  Put32(head, 0);
  PutTag(head, "movi");
  if (!WriteAt(end_, head)) return Fail();
  parts_.push_back(Part{end_, end_ + 12, index_.size()});
  end_ += kPartHead;
  return true;
}

bool AviWriter::WriteChunk(const std::uint8_t* data, std::size_t size) {
  if (!file_ || failed_) return false;
  // The standard index keeps a frame's size in 31 bits.
  if (size >= 0x80000000u) return Fail();
  // Chunk head, data and a pad byte after an odd size: 113 bytes of data take 122.
  const std::uint64_t grown = 8 + size + (size & 1);
  // A part takes at least one frame, so that a frame larger than a part
  // still goes in; one such frame keeps the part's sizes within 32 bits.
  if (index_.size() > parts_.back().firstFrame && PartBytesWith(grown) > partBytes_) {
    if (!ClosePart(true) || !OpenPart()) return false;
  }
  std::vector<std::uint8_t> head;
  PutTag(head, ChunkTag(format_.compression));
  Put32(head, static_cast<std::uint32_t>(size));
  static const std::uint8_t pad = 0;
  const bool ok = WriteAt(end_, head) && std::fwrite(data, 1, size, file_) == size &&
                  (!(size & 1) || std::fwrite(&pad, 1, 1, file_) == 1);
  if (!ok) return Fail();
  index_.push_back({end_ + 8, static_cast<std::uint32_t>(size)});
  end_ += grown;
  if (size > largest_) largest_ = static_cast<std::uint32_t>(size);
  return true;
}

bool AviWriter::AddFrame(const std::uint8_t* pixels, std::size_t size) {
  // A frame that is too short is refused without marking the file as failed; bytes beyond the
  // frame size are ignored.
  if (!file_ || failed_ || !pixels || size < format_.FrameSize()) return false;
  if (format_.compression == AviCompression::Uncompressed) return WriteChunk(pixels, format_.FrameSize());
  const std::vector<std::uint8_t> jpeg = EncodeJpegFrame(pixels, format_.width, format_.height, format_.jpegQuality);
  if (jpeg.empty()) return Fail();
  return WriteChunk(jpeg.data(), jpeg.size());
}

// The bytes go in as they are, so they have to be in the format's compression, or the chunk's tag
// would be wrong.
bool AviWriter::AddEncodedFrame(const std::uint8_t* data, std::size_t size) { return WriteChunk(data, size); }

bool AviWriter::Finish() {
  if (!file_) return false;
  if (failed_) {
    Abandon();
    return false;
  }
  // Without frames there is nothing to put in place: an existing file at the path stays, and the
  // result is still true.
  if (index_.empty()) {
    Abandon();
    return true;
  }
  // The part is closed first because the headers carry its sizes.
  bool ok = ClosePart(parts_.size() > 1) && WriteHeaders();
  // fclose stands first so that it runs even after a failure, and its result counts because
  // buffered bytes may be written out then.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok) ok = std::rename(temporary_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

// Can be called again, or with no file open, since it clears what it has dealt with.
void AviWriter::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}
