#pragma once
// Windows bitmap files. The writer takes 8-bit (the quantizer's palette) and
// 24-bit pictures: a 14-byte file header, the 40-byte information header, the
// palette, rows bottom up padded to four bytes. The reader turns these kinds
// into 24-bit pictures:
//   - 1, 4, 8 bits with a palette (entries past it read black), 24 bits;
//   - 16 bits (5-5-5 unless bit fields say otherwise) and 32 bits;
//   - bit fields after a 40-byte header or inside 108- and 124-byte headers;
//   - run-length 8 and 4 bits (skipped pixels black, runs cut at the row's end);
//   - rows top down (a negative height).
// It refuses everything else (OS/2 headers, JPEG or PNG inside, other
// compressions), and it checks every size and offset against the file before
// it allocates: width and height 1..65535, the picture size limit
// (picture_size_limit.h), colours used at most 2^bits and 256, the palette
// and every row inside the file.
#include <cstdint>

class ByteSource;
class Image;
class PictureWriter;

inline constexpr std::int32_t kBmpPixelsPerMetre = 2834;

// Installs BeginBmp (false unless the depth is 8 or 24), the row writer and
// an empty end.
bool InitBmpWriter(PictureWriter& writer);

// Reads the file at path into a fresh picture named by the path, assigned to
// result; false, result unchanged, when the file cannot be read or is not a
// bitmap of the kinds above. progress: shows "Reading BMP picture".
bool ReadBmpPicture(Image& result, bool progress, const char* path);
// The same from bytes already at hand, named name.
bool DecodeBmpPicture(ByteSource& source, Image& result, bool progress, const char* name);
