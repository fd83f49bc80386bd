#pragma once
// One limit for every picture reader: a file names its size in a few bytes,
// and a tiny damaged file must not make a reader ask for gigabytes. Checked
// in 64 bits before any allocation; a picture beyond it is refused quietly
// (false, no box), as a damaged file is.
#include <cstdint>

class Image;

inline constexpr std::uint64_t kDefaultPictureSizeLimit = std::uint64_t{1} << 28;  // pixels

std::uint64_t PictureSizeLimit();
// The fuzz targets lower it to keep their runs fast.
void SetPictureSizeLimit(std::uint64_t pixels);

// Width and height 1..65535 each, their product within the limit.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height);

// Gives picture (the reader's own, handed to the caller once it is filled)
// a fresh zeroed colour block of width x height, named name. False without a
// box beyond the limit; false with the out-of-memory box when the block
// cannot be had; the picture is unchanged then.
bool AllocatePicture(Image& picture, std::int64_t width, std::int64_t height, const char* name);
