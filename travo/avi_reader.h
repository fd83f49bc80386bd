#pragma once
// The walker that tells whether an AVI file is one AviWriter wrote, and
// where its frames lie, reading only chunk headers and the stream's
// headers; indexes are skipped, never trusted. A resume copies the frames
// it finds one by one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "travo/avi_writer.h"

// The bytes of a file, read where asked.
class AviSource {
 public:
  virtual ~AviSource() = default;
  virtual std::uint64_t Size() const = 0;
  // False when the bytes are not all there.
  virtual bool Read(std::uint64_t offset, void* out, std::size_t size) = 0;
};

class AviMemorySource final : public AviSource {
 public:
  AviMemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t size) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

class AviFileSource final : public AviSource {
 public:
  explicit AviFileSource(const char* path);
  ~AviFileSource() override;
  AviFileSource(const AviFileSource&) = delete;
  AviFileSource& operator=(const AviFileSource&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t size) override;

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// One video stream, its size, rate and compression, the frames' chunks in
// order over every RIFF part.
struct AviContents {
  AviFormat format;
  std::uint32_t rate = 0, scale = 0;
  struct Chunk {
    std::uint64_t offset;  // of the data in the file
    std::uint32_t size;
  };
  std::vector<Chunk> frames;
};

// False, contents untouched, for anything but a file of the kind AviWriter
// writes, its chunks checked against the source's length.
bool ReadAviContents(AviSource& source, AviContents* contents);
bool ReadAviContents(const std::uint8_t* data, std::size_t size, AviContents* contents);
