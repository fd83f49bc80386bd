/*
 * Keeps one set of AVI options for the whole process and stores it in a file as a small tagged
 * block. Writing turns the current options into bytes; reading checks the block and replaces the
 * current options. A short or invalid block yields default options, so a failed read also discards
 * the earlier settings.
 */
#include "travo/avi_options.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char kTag[4] = {'T', 'R', 'V', 'O'};

// Shifting puts the lowest byte first whatever the byte order of the machine; GetInt reverses it.
void PutInt(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetInt(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

}  // namespace

AviOptions& CurrentAviOptions() {
  static AviOptions options;
  return options;
}

void InitAVIOptions() { CurrentAviOptions() = AviOptions(); }

void AviOptionsToBytes(const AviOptions& options, std::uint8_t (&out)[AviOptions::kBlockSize]) {
  std::memcpy(out, kTag, 4);
  PutInt(out + 4, AviOptions::kVersion);
  PutInt(out + 8, static_cast<std::int32_t>(options.compression));
  PutInt(out + 12, options.jpegQuality);
}

AviOptions AviOptionsFromBytes(const std::uint8_t* data, int size) {
  if (!data || size < AviOptions::kBlockSize) return {};
  if (std::memcmp(data, kTag, 4) != 0 || GetInt(data + 4) != AviOptions::kVersion) return {};
  const std::int32_t compression = GetInt(data + 8);
  const std::int32_t quality = GetInt(data + 12);
  // Checked before the cast below, so no other number becomes an AviCompression.
  if (compression != 0 && compression != 1) return {};
  if (quality < 1 || quality > 100) return {};
  AviOptions options;
  options.compression = static_cast<AviCompression>(compression);
  options.jpegQuality = quality;
  return options;
}

int WriteAVIOptions(int file) {
  std::uint8_t bytes[AviOptions::kBlockSize];
  AviOptionsToBytes(CurrentAviOptions(), bytes);
  int done = 0;
  while (done < AviOptions::kBlockSize) {
    const ssize_t n = ::write(file, bytes + done, AviOptions::kBlockSize - done);
    // An interrupted call has moved no bytes and is repeated; other errors end the loop, and the
    // caller sees a short count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int ReadAVIOptions(int file) {
  std::uint8_t bytes[AviOptions::kBlockSize];
  int done = 0;
  while (done < AviOptions::kBlockSize) {
    const ssize_t n = ::read(file, bytes + done, AviOptions::kBlockSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  CurrentAviOptions() = AviOptionsFromBytes(bytes, done);
  return done;
}
