#pragma once
// Truevision Targa pictures. The writer makes colour-mapped 8-bit files (the
// quantizer's palette as 24-bit entries), 16-bit (5-5-5, low byte first) and
// 24-bit files, rows bottom up (descriptor 0). The reader takes image types
// 1, 2, 3 and their run-length forms 9, 10, 11 into 24-bit pictures:
//   - pixels of 8 (mapped or grey), 15 or 16 (5-5-5), 24 and 32 bits (the
//     fourth byte dropped); 5-bit components expand as v * 255 / 31;
//   - colour maps starting at entry 0, at most 256 entries of 15 or 16, 24
//     or 32 bits (blue, green, red first) or 8 bits (grey); an index past the
//     map reads black;
//   - rows bottom up or, with descriptor bit 5, top down;
//   - run-length packets running on from one row into the next.
// It refuses interlaced files, other types and sizes, a width or height of
// 0, pictures beyond the size limit and files shorter than their pixels.
#include <cstdint>
#include <memory>

#include "app/render/byte_source.h"

class ByteSource;
class Image;
class PictureWriter;
struct PictureSlots;

// Installs BeginTarga (false unless the depth is 8, 16 or 24, or with more
// than 256 colours), the row writer and EndTarga.
bool InitTargaWriter(PictureWriter& writer);

class TargaReader {
 public:
  // Reads and checks the header, skips the image ID, reads the colour map
  // and leaves the source at the first pixel; when slots is given, installs
  // ReadRow as its readPictureRow.
  bool ReadHeader(ByteSource& source, int& width, int& height, PictureSlots* slots = nullptr);
  // The next row of the file as width pixels of blue, green, red.
  void ReadRow(std::uint8_t* row);
  // The file's rows run from the top down.
  bool TopDown() const { return topDown_; }
  // A row ran past the end of the file (its missing pixels are black).
  bool Short() const { return short_; }

 private:
  enum class Rows { kMapped, kSixteen, kTrueColour, kGrey };
  bool Pixel(std::uint8_t* bytes);

  std::unique_ptr<SequentialReader> in_;
  bool short_ = false;

  Rows rows_ = Rows::kTrueColour;
  int width_ = 0;
  int bytesPerPixel_ = 0;
  bool runLength_ = false, topDown_ = false;
  std::uint8_t last_[4] = {};
  int repeat_ = 0, literal_ = 0;
  std::uint8_t palette_[3 * 256] = {};  // blue, green, red; entries past the map black
};

// Reads the Targa file at path into a fresh picture named by the path,
// assigned to result; false, result unchanged, when the file cannot be read
// or is refused. progress: shows "Reading Targa picture".
bool ReadTargaPicture(Image& result, bool progress, const char* path);
// The same from bytes at hand, named name.
bool DecodeTargaPicture(ByteSource& source, Image& result, bool progress, const char* name);
