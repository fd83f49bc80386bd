#pragma once
// GIF pictures. The writer makes GIF87a files of 8 bits per pixel from the
// quantizer's palette (a global table of 2^b colours, b the fewest bits for
// the palette, one image, LZW codes of at most 12 bits with a 5003-slot hash,
// a clear code once the table is full). The reader decodes the first image
// of any GIF file (extensions skipped, a local table over the global one) into
// a 24-bit picture of the image's own size; it refuses interlaced images,
// code sizes outside 2..11 and empty images. Damaged data never overruns:
// a prefix chain longer than the 4096-entry stack (or cyclic) ends the data,
// and every pixel after the data's end is colour 0; reading past the end of
// the file yields zeros.
//
// Both go through a TDataStream, so that the native files' preview (a GIF
// inside another file) uses the same code; the reader leaves the stream just
// after the GIF's ";".
#include <cstdint>
#include <memory>

class Image;
class PictureWriter;
class TDataStream;
struct PictureSlots;

// Installs BeginGif (false unless the depth is 8: writes everything up to
// the code size and starts the encoder), WriteGifRow and EndGif; allocates
// the hash table (false after the out-of-memory box when it cannot be had).
bool InitGifWriter(PictureWriter& writer);

class GifReader {
 public:
  static constexpr int kTableSize = 4096;

  GifReader();
  ~GifReader();
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  // Reads everything up to the first image's data and prepares the
  // decoder; when slots is given, installs ReadRow as its readPictureRow.
  bool ReadHeader(TDataStream& in, int& width, int& height, PictureSlots* slots = nullptr);
  // The next row of width pixels, as blue, green, red bytes.
  void ReadRow(std::uint8_t* row);
  // Reads up to and including the ";" that ends the GIF (or the data's end)
  // and frees the decoder's tables.
  void EndRead();
  // True once the stream gave out before the GIF's end.
  bool GaveOut() const { return atEnd_; }

 private:
  struct Tables;
  std::uint8_t Byte();
  void SkipSubBlocks();
  int Code();
  int Pixel();

  TDataStream* in_ = nullptr;
  bool atEnd_ = false;  // the stream gave out
  int width_ = 0;
  std::uint8_t palette_[3 * 256] = {};  // red, green, blue as stored
  // The decoder.
  std::unique_ptr<Tables> tables_;
  int codeSize_ = 0, clear_ = 0, end_ = 0, codeWidth_ = 0, limit_ = 0, next_ = 0, old_ = 0, first_ = 0;
  bool firstCall_ = true, finished_ = false, outOfBlocks_ = false;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  std::uint8_t block_[255] = {};
  int blockSize_ = 0, blockAt_ = 0;
  int stackSize_ = 0;
};

// Reads the first image of the GIF at path into a fresh picture named by the
// path, assigned to result; false, result unchanged, when the file cannot be
// read or is refused. progress: shows "Reading Gif picture".
bool ReadGifPicture(Image& result, bool progress, const char* path);
// The same from a stream at the GIF's first byte, named name.
bool DecodeGifPicture(TDataStream& in, Image& result, bool progress, const char* name);
