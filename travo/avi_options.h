#pragma once
// The AVI compression options, kept by the library for the whole run and
// stored as the last item of the program's settings file: the block "TRVO",
// int32 version 1, int32 compression, int32 JPEG quality, little-endian.
// A block that is not exactly that (another tag or version, a compression
// we do not write, a quality outside 1..100, a short read) gives the
// defaults.
#include <cstdint>

enum class AviCompression : std::int32_t { Uncompressed = 0, MotionJpeg = 1 };

struct AviOptions {
  static constexpr std::int32_t kVersion = 1;
  static constexpr int kBlockSize = 16;

  AviCompression compression = AviCompression::MotionJpeg;
  std::int32_t jpegQuality = 85;

  bool operator==(const AviOptions&) const = default;
};

// The options in force.
AviOptions& CurrentAviOptions();

// Gives the options their defaults.
void InitAVIOptions();
// Writes the block at the descriptor's current position; the byte count
// written (kBlockSize when whole).
int WriteAVIOptions(int file);
// Reads the block from the descriptor's current position; the byte count
// read. Anything but a whole valid block leaves the defaults in force.
int ReadAVIOptions(int file);

// The block's bytes, and the options they hold (defaults when invalid).
void AviOptionsToBytes(const AviOptions& options, std::uint8_t (&out)[AviOptions::kBlockSize]);
AviOptions AviOptionsFromBytes(const std::uint8_t* data, int size);
