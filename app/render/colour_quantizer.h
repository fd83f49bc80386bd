#pragma once
// Reduces a 24-bit picture to at most 256 colours in two passes over its
// rows: a histogram of 32 x 64 x 32 cells (blue, green and red cut to 5, 6
// and 5 bits), from which median cut chooses the palette; then a mapping
// pass that turns each row into palette indices, plainly or with serpentine
// Floyd-Steinberg dithering. During the mapping pass the histogram's cells
// hold the inverse colour map (0: not yet known, else index + 1), filled a
// block of 4 x 8 x 4 cells at a time, the first time a block is needed.
//
// Pixels come as blue, green, red bytes, called c0, c1 and c2 here.
// Distances weigh the components 2 (c0), 3 (c1) and 1 (c2).
#include <cstdint>
#include <memory>

#include "app/render/picture_palette.h"

class ColourQuantizer {
 public:
  static constexpr int kCells0 = 32, kCells1 = 64, kCells2 = 32;
  static constexpr int kColoursWanted = 256;

  // The palette the selection fills and the mapping reads, rows of width
  // pixels; dithers when dither is exactly 1.
  ColourQuantizer(PicturePalette& palette, int width, std::uint8_t dither);
  ~ColourQuantizer();
  ColourQuantizer(const ColourQuantizer&) = delete;
  ColourQuantizer& operator=(const ColourQuantizer&) = delete;

  // Allocates the histogram (and the dithering's buffers); false with the
  // out-of-memory message when they cannot be had.
  bool Init();
  // Clears every cell; a mapping pass also zeroes the dithering's errors
  // and starts on a left-to-right row.
  void StartPass(bool histogram);
  // Handles one row in the current pass: counts it, or maps it into out
  // (width indices).
  void QuantizeRow(const std::uint8_t* row, std::uint8_t* out);
  // After the histogram pass: chooses the palette, leaving every cell 0.
  // After the mapping pass: frees the tables.
  void EndPass();

  // The histogram pass's steps on their own.
  void CountRow(const std::uint8_t* row);
  void SelectColours();
  void MapRowPlain(const std::uint8_t* row, std::uint8_t* out);
  void MapRowDithered(const std::uint8_t* row, std::uint8_t* out);
  // The palette index of a colour through the inverse map (a mapping pass).
  int MapColour(int c0, int c1, int c2);

  std::uint16_t Cell(int i0, int i1, int i2) const;
  bool Dithers() const { return dither_ == 1; }

 private:
  std::uint16_t& CellRef(int i0, int i1, int i2) const;
  void FillInverseMapBlock(int i0, int i1, int i2);
  int MapKnown(std::uint16_t* cells, int c0, int c1, int c2);
  void Free();

  PicturePalette& palette_;
  int width_;
  std::uint8_t dither_;
  bool histogramPass_ = true;
  std::unique_ptr<std::uint16_t[]> histogram_;
  std::unique_ptr<std::int16_t[]> errors_;  // (width + 2) x 3
  bool rightToLeft_ = false;
  bool cleared_ = false;  // every cell 0 since Init
};

// The error a dithered pixel carries on, in whole levels: e below 16, then
// half the excess, then at most 32 either way.
int DitherErrorLimit(int e);
