#pragma once
// A minimal PNG writer for pictures that tests leave for a person to look at
// (noise kernels, sampling modes). 8-bit grey or RGB, uncompressed deflate
// blocks, so it needs no compression library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG of width x height pixels, channels 1 (grey) or 3 (red,
// green, blue), rows top to bottom. Empty when the arguments do not describe
// a picture.
std::vector<std::uint8_t> EncodeDebugPng(int width, int height, int channels, const std::uint8_t* pixels);
// Writes the picture to path; false when it cannot be encoded or written.
bool WriteDebugPng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels);

// The checksums of the format, exposed for their tests.
std::uint32_t DebugPngCrc32(const std::uint8_t* bytes, std::size_t count);
std::uint32_t DebugPngAdler32(const std::uint8_t* bytes, std::size_t count);
