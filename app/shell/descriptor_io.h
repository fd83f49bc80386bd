#pragma once
// Whole reads and writes on an open descriptor at its current position, as
// the settings file's codecs share one position with the stream.
#include <cstddef>
#include <cstdint>

bool WriteAll(int file, const void* data, std::size_t size);
// True only when size bytes were read.
bool ReadExact(int file, void* buffer, std::size_t size);
// What a regular file still holds after the position; 0 when unknown.
std::int64_t BytesLeftIn(int file);
