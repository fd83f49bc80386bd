#pragma once
// AVI output on plain numbers: one video stream of 24-bit frames, stored
// uncompressed ('00db', BI_RGB rows as handed: bottom-up, padded to four
// bytes) or as Motion-JPEG ('00dc', one baseline JPEG a frame). The file is
// written beside its path under a temporary name and renamed over the path
// when it is finished, so an old file stays until the new one is whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "travo/avi_options.h"

struct AviFormat {
  int width = 0;
  int height = 0;
  double framesPerSecond = 15;
  AviCompression compression = AviCompression::Uncompressed;
  int jpegQuality = 85;

  // Bytes of one uncompressed row and frame.
  std::size_t RowSize() const { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }
  std::size_t FrameSize() const { return RowSize() * static_cast<std::size_t>(height); }
  // The stream's rate over a scale of 1000.
  std::uint32_t Rate() const;
};

// One baseline JPEG of a frame in the uncompressed layout; empty when
// libjpeg gave up.
std::vector<std::uint8_t> EncodeJpegFrame(const std::uint8_t* pixels, int width, int height, int quality);

class AviWriter {
 public:
  // Beyond this the file cannot be indexed by 32-bit offsets; a frame that
  // would pass it fails the write.
  static constexpr std::uint64_t kMostBytes = 0x7fff0000u;

  AviWriter() = default;
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates the temporary file beside path; false when it cannot.
  bool Open(const std::string& path, const AviFormat& format);
  // Encodes and appends one frame. A frame shorter than the format's size
  // is refused (false) without being read past size; the file goes on.
  // After a failed write nothing more is written.
  bool AddFrame(const std::uint8_t* pixels, std::size_t size);
  // Appends a chunk already in the stream's compression (a resumed file's).
  bool AddEncodedFrame(const std::uint8_t* data, std::size_t size);
  // Writes the index and the counts and renames the file over the path.
  // Without a frame the temporary file is dropped, the old file stays, and
  // the answer is true. False after any failed write (nothing left behind).
  bool Finish();
  // Drops the temporary file.
  void Abandon();

  bool Failed() const { return failed_; }
  int Frames() const { return static_cast<int>(index_.size()); }
  const std::string& TemporaryPath() const { return temporary_; }
  // Lowers the size limit (tests).
  void SetSizeLimit(std::uint64_t bytes) { limit_ = bytes; }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t size;
  };
  bool WriteChunk(const std::uint8_t* data, std::size_t size);
  bool WriteHeaders(std::uint32_t riffSize, std::uint32_t moviSize);

  std::FILE* file_ = nullptr;
  std::string path_, temporary_;
  AviFormat format_;
  std::vector<Entry> index_;
  std::uint64_t written_ = 0;  // bytes of the 'movi' list after its type
  std::uint32_t largest_ = 0;
  std::uint64_t limit_ = kMostBytes;
  bool failed_ = false;
};

// An AVI file walked chunk by chunk against its length (indexes ignored):
// one video stream, its size and compression, the frames' chunks in order.
struct AviContents {
  AviFormat format;
  std::uint32_t rate = 0, scale = 0;
  struct Chunk {
    std::size_t offset;  // of the data in the file's bytes
    std::size_t size;
  };
  std::vector<Chunk> frames;
};

// False for anything but a file of the kind AviWriter writes.
bool ReadAviContents(const std::uint8_t* data, std::size_t size, AviContents* contents);
