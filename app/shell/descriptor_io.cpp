/*
 * Repeats write and read until the full size is moved, since one call may handle only part of it,
 * and measures the rest of a regular file.
 */
#include "app/shell/descriptor_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteAll(int file, const void* data, std::size_t size) {
  auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(file, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadExact(int file, void* buffer, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(file, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early; bytes already read stay in the buffer and the position has
    // moved past them.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t BytesLeftIn(int file) {
  struct stat info;
  if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const off_t at = lseek(file, 0, SEEK_CUR);
  // A position beyond the end would otherwise give a negative count.
  if (at < 0 || at > info.st_size) return 0;
  return static_cast<std::int64_t>(info.st_size - at);
}
