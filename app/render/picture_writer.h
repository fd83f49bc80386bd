#pragma once
// Every picture file is written through a PictureWriter: an engine that
// knows no format and drives the steps a format installs in its slots
// (header, rows, end), with the colour quantizer plugged in for 8-bit
// pictures. One writer serves one write: WritePicture, the render-to-file
// writer and the native files' preview each make their own, so no write
// sees another's settings.
//
// Rows handed to the writer are 24-bit rows of blue, green, red bytes padded
// to four bytes, bottom row first (an Image's layout); 8-bit rows are one
// palette index per pixel, width bytes.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/render/colour_quantizer.h"
#include "app/render/picture_palette.h"
#include "app/scene/data_stream.h"

class Image;
class TProgres;

// Format numbers, as scenes store them; any other number writes a BMP.
enum PictureFormat : int { kFormatBmp = 0, kFormatGif = 1, kFormatJpeg = 2, kFormatTarga = 3 };

// The picture format a file name asks for: the text after the last dot of
// the file's own name, without case ("bmp" 0, "gif" 1, "jpg" or "jpeg" 2,
// "tga" 3); no dot there is BMP; -1 for any other extension.
int PictureFormatOfName(const std::string& path);

struct PictureWriterParams {
  char gifSignature[8] = {'G', 'I', 'F', '8', '7', 'a', 0, 0};
  std::int32_t depth = 24;    // bits per pixel: 8, 16 or 24
  std::int32_t quality = 85;  // JPEG
  std::int32_t colourMode = 2;  // a palette
};

// Where a write's bytes go: a file descriptor with its stream and a "wb"
// standard-library stream on it, or a stream of the caller (the preview of
// a native file). Every write is checked; the first failure sticks.
class PictureOutput {
 public:
  PictureOutput() = default;
  ~PictureOutput();
  PictureOutput(const PictureOutput&) = delete;
  PictureOutput& operator=(const PictureOutput&) = delete;

  // Takes the descriptor: Close closes it. False (and the descriptor
  // closed) when the "wb" stream cannot be opened on it.
  bool Open(int descriptor);
  // Writes into the caller's stream, which stays the caller's.
  void UseStream(TDataStream* stream);

  // All of the bytes through the stream; false, and failed from then on,
  // when fewer pass.
  bool Write(const void* data, std::size_t size);
  // The "wb" stream of the formats that write through the standard library
  // (null over a caller's stream); they report a failed write with Fail.
  std::FILE* File() const { return file_; }
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

  // Flushes, syncs and closes the descriptor: false when any of that or an
  // earlier write failed (a full disk shows at the end as often as not).
  bool Close();

 private:
  TDataStream own_;
  TDataStream* stream_ = nullptr;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// The steps a format and the quantizer install.
struct PictureSlots {
  // Once before the first row: the header (and palette); false when the
  // format cannot take the depth.
  std::function<bool()> beginPicture;
  std::function<void(const std::uint8_t* row)> writePictureRow;
  // Once after the last row: finishes the file, frees the format's buffers.
  std::function<void()> endPicture;
  // Once per row in each quantizer pass: a 24-bit row in, an 8-bit row out.
  std::function<void(const std::uint8_t* row, std::uint8_t* out)> quantizeRow;
  std::function<void()> endQuantizerPass;
  // The readers that deliver rows one at a time (GIF): fills a 24-bit row.
  std::function<void(std::uint8_t* row)> readPictureRow;
};

class PictureWriter {
 public:
  PictureWriter() = default;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  int width = 0, height = 0;
  PictureWriterParams params;
  std::uint8_t dither = 0;  // dithers in the mapping pass when exactly 1
  PicturePalette palette;
  PictureOutput output;
  PictureSlots slots;
  int format = kFormatBmp;
  std::unique_ptr<ColourQuantizer> quantizer;
  // 8 bits without the quantizer: the 256 greys in index order, each pixel
  // the index of its blue channel (height fields, whose readers take the
  // index as the height).
  bool greyPalette = false;
  // Set by a step that ran out of memory (after its box): the write fails.
  bool outOfMemory = false;
  // Set by a step that failed after showing its own box (JPEG): the write
  // fails without another.
  bool failureShown = false;
};

// Installs the format's three slots; true for every number.
bool SelectPictureWriter(PictureWriter& writer, int format);

// The quantizer's part (8-bit output): QuantizeRow through the quantizer;
// InitQuantizer allocates its tables (false, after the out-of-memory box,
// when they cannot be had); StartQuantizerPass installs the pass's row
// handler and end.
void InstallQuantizer(PictureWriter& writer);
bool InitQuantizer(PictureWriter& writer);
void StartQuantizerPass(PictureWriter& writer, bool histogram);

// Runs a whole picture through the writer's slots into its output, which is
// ready: 8 bits through both quantizer passes (the mapping pass from the top
// down for GIF, bottom up for BMP and Targa), 16 and 24 bits as they are;
// JPEG takes the 24-bit rows at any depth, from the top down, in
// red-green-blue order. Progress, when
// given, has the height as maximum: 0.15 of it after the histogram pass,
// all of it at the end. The picture is never changed. Grey pictures go in as
// 24-bit grey. False when the picture has no rows, the format refuses the
// depth, memory runs out or a write fails; the output is left for the caller
// to close.
bool WritePictureRows(PictureWriter& writer, const Image& picture, TProgres* progress);

// Writes picture to path in the format at the depth (BMP 8 or 24, GIF 8,
// Targa 8, 16 or 24, JPEG any, written as 24-bit colour),
// dithering when dither is set. The file is written under a temporary name
// in the same folder and takes the path's place only when all of it is on
// the disk: a refused depth, a full disk or a lack of memory leaves what was
// at path as it was. A file that cannot be created or written shows message
// 50101 with the path; out of memory shows its own box; a refused depth or
// format answers false without a box.
// greyPalette: see PictureWriter.
bool WritePicture(const Image& picture, const char* path, int depth, int format, bool dither, int quality,
                  bool greyPalette = false);
