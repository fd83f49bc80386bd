#pragma once
// AVI output on plain numbers: one video stream of 24-bit frames, stored
// uncompressed ('00db', BI_RGB rows as handed: bottom-up, padded to four
// bytes) or as Motion-JPEG ('00dc', one baseline JPEG a frame). The file is
// written beside its path under a temporary name and renamed over the path
// when it is finished, so an old file stays until the new one is whole.
// Past a part's size the file goes on as OpenDML.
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
  // A RIFF part ends before it would pass this; the file then goes on as
  // OpenDML in 'AVIX' parts, the first keeping its 'idx1' for old readers.
  static constexpr std::uint64_t kPartBytes = std::uint64_t{1} << 30;
  // Room in the super index: a frame that would need another part fails.
  static constexpr int kMostParts = 256;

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
  // Writes the indexes and the counts and renames the file over the path.
  // Without a frame the temporary file is dropped, the old file stays, and
  // the answer is true. False after any failed write (nothing left behind).
  bool Finish();
  // Drops the temporary file.
  void Abandon();

  bool Failed() const { return failed_; }
  int Frames() const { return static_cast<int>(index_.size()); }
  int Parts() const { return static_cast<int>(parts_.size()); }
  const std::string& TemporaryPath() const { return temporary_; }
  // Lowers the size of a part (tests), so that small frames make several.
  void SetPartSize(std::uint64_t bytes) { partBytes_ = bytes; }

 private:
  struct Entry {
    std::uint64_t offset;  // of the chunk's data in the file
    std::uint32_t size;
  };
  struct Part {
    std::uint64_t riff;  // where its 'RIFF' begins
    std::uint64_t movi;  // where its 'movi' list begins
    std::size_t firstFrame;
    std::uint32_t riffSize = 0, moviSize = 0;
    std::uint64_t standardIndex = 0;  // where its 'ix00' begins
    std::uint32_t standardIndexSize = 0;
  };
  // Bytes of the current part once closed, with a chunk of `grown` more.
  std::uint64_t PartBytesWith(std::uint64_t grown) const;
  bool WriteAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
  bool WriteChunk(const std::uint8_t* data, std::size_t size);
  // Ends the current part: its standard index (OpenDML only), the first
  // part's 'idx1', the sizes of a later part's lists.
  bool ClosePart(bool openDml);
  bool OpenPart();
  bool WriteHeaders();
  bool Fail();

  std::FILE* file_ = nullptr;
  std::string path_, temporary_;
  AviFormat format_;
  std::vector<Entry> index_;
  std::vector<Part> parts_;
  std::uint64_t end_ = 0;  // where the next chunk goes
  std::uint32_t largest_ = 0;
  std::uint64_t partBytes_ = kPartBytes;
  bool failed_ = false;
};
