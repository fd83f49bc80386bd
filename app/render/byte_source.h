#pragma once
// The bytes of a picture file as a reader sees them: a known size and reads
// at an offset that either fill the whole buffer or fail. A file and a block
// of memory (tests, fuzz targets) look the same to the readers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // All of count bytes at offset, or false (nothing past the end is read).
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
};

// An open descriptor; the caller keeps and closes it.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(int descriptor);
  bool Opened() const { return size_ >= 0; }
  std::uint64_t Size() const override { return size_ < 0 ? 0 : static_cast<std::uint64_t>(size_); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

 private:
  int descriptor_;
  long long size_ = -1;
};

// Opens the file at path and hands its bytes to decode: false when it cannot
// be opened, else decode's answer.
bool DecodeFile(const char* path, const std::function<bool(ByteSource&)>& decode);

class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Reads a source in order from an offset through a buffer, for the formats
// whose data is a sequence of codes (run-length BMP). A read past the end
// fails and fails from then on.
class SequentialReader {
 public:
  SequentialReader(ByteSource& source, std::uint64_t offset) : source_(source), offset_(offset) {}
  bool Byte(std::uint8_t& value);
  bool Skip(std::size_t count);

 private:
  ByteSource& source_;
  std::uint64_t offset_;  // of the buffer's first byte
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0;
  bool failed_ = false;
};
