#include "app/scene/data_stream.h"

#include <cerrno>
#include <unistd.h>

TDataStream::TDataStream() : cell_(std::make_unique<Cell>()) {}

TDataStream::~TDataStream() = default;

void TDataStream::AttachFile(int descriptor) {
  if (descriptor < 0) return;
  mode_ = Mode::File;
  cell_->descriptor = descriptor;
  attached_ = true;
}

// A descriptor may take or give fewer bytes than asked (a signal, a pipe, a
// nearly full disk); the loops go on until the whole count is done or the
// descriptor reports an end or an error, so that a short count always means
// the data did not all pass.
std::int32_t TDataStream::Write(const void* data, std::int32_t length) {
  if (!attached_ || length < 0 || (length > 0 && !data)) return -1;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::int32_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(cell_->descriptor, bytes + done, static_cast<std::size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

std::int32_t TDataStream::Read(void* buffer, std::int32_t size) {
  if (!attached_ || size < 0 || (size > 0 && !buffer)) return -1;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::int32_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(cell_->descriptor, bytes + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}
