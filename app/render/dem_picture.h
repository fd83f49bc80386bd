#pragma once
// USGS DEM elevation files (a type A header record, then one type B record
// per profile) read into a picture for a terrain: width the points of a
// profile (south to north, left to right), height the profiles (west to
// east, the first on top). Each pixel holds a signed 16-bit elevation (low
// byte first, third byte 0), then scaled: grey mode puts
// (v - minimum) * 255.9 / (maximum - minimum) in all three bytes, raw mode
// v - minimum as an unsigned 16-bit value; an elevation of 0 means no data
// and stays 0, and a flat file gives 0 everywhere.
//
// The text is read field by field as fixed-width Fortran fields, in the C
// locale whatever the process's: 24-character reals whose exponent letter
// (21st character) may be D, 12-character reals (D or E), 6-digit integers
// after blanks. In files made of 1024-byte records the profiles start at the
// second record, whatever trails the header's fields in the first.
//
// Extents are snapped down to the grid (forgiving a millionth of a step of
// rounding in the corners); elevations outside signed 16 bits are clamped;
// elevations that fall outside the row are dropped. Refused: "Vista DEM
// File", resolutions below 1, a width or height outside 1..10000.
#include <cstdint>
#include <vector>

class ByteSource;
class Image;
struct PictureSlots;

class DemReader {
 public:
  // Reads and checks the type A record; when slots is given, installs
  // ReadProfile as its readPictureRow.
  bool ReadHeader(ByteSource& source, int& width, int& height, PictureSlots* slots = nullptr);
  // The next profile into a 24-bit row of width pixels: its elevations as
  // signed 16-bit values, every other pixel 0. Once the data gives out, every
  // row is 0.
  void ReadProfile(std::uint8_t* row);
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }

 private:
  bool Fill();
  bool Peek(char& c);
  bool Next(char& c);
  void SkipBlanks();
  bool Chars(char* out, int count);
  bool Real24(double& value);
  bool Real(int width, double& value);
  bool Integer(int width, long long& value);

  ByteSource* source_ = nullptr;
  std::uint64_t offset_ = 0;  // of the buffer's first byte
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  bool failed_ = false;  // the data gave out or a field did not match

  long long x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  long long rx_ = 0, ry_ = 0;
  int width_ = 0, height_ = 0;
  int minimum_ = 50000, maximum_ = -50000;
};

// Reads the DEM at path into a fresh picture named by the path, assigned to
// result; false, result unchanged, when the file cannot be read or is
// refused. progress: shows "Reading DEM file".
bool ReadDemPicture(Image& result, bool progress, const char* path, bool raw);
// The same from bytes at hand, named name.
bool DecodeDemPicture(ByteSource& source, Image& result, bool progress, const char* name, bool raw);
