/*
 * Serves byte ranges from a descriptor or a memory block, checking each request against the size
 * first. DecodeFile keeps its descriptor open just for the decode call, so the source must not
 * outlive it. SequentialReader draws on either source in blocks of up to 65536 bytes.
 */
#include "app/render/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

FileByteSource::FileByteSource(int descriptor) : descriptor_(descriptor) {
  struct stat st;
  // Pipes, directories and failed calls leave size_ at -1, so Opened() is false and ReadAt
  // refuses.
  if (descriptor >= 0 && fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
}

bool FileByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  // Subtracting avoids overflow in offset + count: with size 10 and offset 8, count 3 exceeds the
  // 2 left.
  if (size_ < 0 || offset > Size() || count > Size() - offset) return false;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t n = pread(descriptor_, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the file shrank or failed
    bytes += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool DecodeFile(const char* path, const std::function<bool(ByteSource&)>& decode) {
  if (!path) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileByteSource source(fd);
  const bool ok = source.Opened() && decode(source);
  close(fd);
  return ok;
}

bool MemoryByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (offset > size_ || count > size_ - offset) return false;
  if (count) std::memcpy(buffer, data_ + offset, count);
  return true;
}

bool SequentialReader::Byte(std::uint8_t& value) {
  if (at_ == buffer_.size()) {
    if (failed_) return false;
    offset_ += buffer_.size();
    const std::uint64_t size = source_.Size();
    // A 70000-byte source read from 0 gives 65536, then 4464, then 0.
    const std::size_t n = offset_ >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size - offset_, 65536));
    buffer_.resize(n);
    at_ = 0;
    if (n == 0 || !source_.ReadAt(offset_, buffer_.data(), n)) {
      // Empty buffer and zero at_ send later calls back to the failed_ test.
      buffer_.clear();
      failed_ = true;
      return false;
    }
  }
  value = buffer_[at_++];
  return true;
}

bool SequentialReader::Skip(std::size_t count) {
  std::uint8_t ignored;
  for (std::size_t i = 0; i < count; ++i)
    if (!Byte(ignored)) return false;
  return true;
}
