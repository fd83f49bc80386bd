#include "app/render/dem_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/render/byte_source.h"
#include "app/render/picture_rows.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"

namespace {

constexpr std::size_t kRecordSize = 1024;
constexpr int kMostSide = 10000;
constexpr std::size_t kProfileEntries = 2048;
constexpr std::size_t kChunk = 65536;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A real in the C locale from text, its leading blanks skipped and a
// leading '+' allowed; what follows the number is ignored.
bool ParseReal(const char* begin, const char* end, double& value) {
  while (begin < end && IsBlank(*begin)) ++begin;
  if (begin < end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop != begin;
}

// A coordinate on a grid of step: the grid line at or below it. Corners
// written from binary fractions (GDAL gives -1776.0000000114 for -1776) are
// a millionth of a step at most from their line.
bool Snap(double coordinate, double step, long long& line) {
  const double v = std::floor(coordinate / step + 1e-6);
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;  // times a step of at most 1e9: no overflow
  line = static_cast<long long>(v);
  return true;
}

std::int16_t Clamped16(long long v) { return static_cast<std::int16_t>(std::clamp<long long>(v, -32768, 32767)); }

}  // namespace

bool DemReader::Fill() {
  if (at_ < buffer_.size()) return true;
  if (failed_ || !source_) return false;
  offset_ += buffer_.size();
  const std::uint64_t size = source_->Size();
  const std::size_t n = offset_ >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size - offset_, kChunk));
  buffer_.resize(n);
  at_ = 0;
  if (n == 0 || !source_->ReadAt(offset_, buffer_.data(), n)) {
    buffer_.clear();
    failed_ = true;
    return false;
  }
  return true;
}

bool DemReader::Peek(char& c) {
  if (!Fill()) return false;
  c = buffer_[at_];
  return true;
}

bool DemReader::Next(char& c) {
  if (!Peek(c)) return false;
  ++at_;
  return true;
}

void DemReader::SkipBlanks() {
  char c;
  while (Peek(c) && IsBlank(c)) ++at_;
}

bool DemReader::Chars(char* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!Next(out[i])) return false;
  return true;
}

bool DemReader::Real24(double& value) {
  char field[24];
  if (!Chars(field, 24)) return false;
  if (field[20] == 'D' || field[20] == 'd') field[20] = 'E';
  if (!ParseReal(field, field + 24, value)) value = 0;  // as strtod gives for no number
  return true;
}

// Like scanf's "%<width>le" (and D as an exponent letter, as Fortran writes
// it): blanks, then at most width characters of a number.
bool DemReader::Real(int width, double& value) {
  SkipBlanks();
  char text[32];
  int n = 0;
  bool digits = false, exponent = false;
  char c;
  while (n < width && Peek(c)) {
    const char prev = n ? text[n - 1] : '\0';
    const bool sign = (c == '+' || c == '-') && (n == 0 || prev == 'E');
    const bool digit = c >= '0' && c <= '9';
    const bool point = c == '.' && !exponent;
    const bool letter = (c == 'E' || c == 'e' || c == 'D' || c == 'd') && digits && !exponent;
    if (!sign && !digit && !point && !letter) break;
    if (letter) exponent = true;
    digits = digits || digit;
    text[n++] = letter ? 'E' : c;
    ++at_;
  }
  if (!digits || !ParseReal(text, text + n, value)) {
    failed_ = true;
    return false;
  }
  return true;
}

// Like scanf's "%<width>d": blanks, a sign, digits, at most width characters.
bool DemReader::Integer(int width, long long& value) {
  SkipBlanks();
  int n = 0;
  bool negative = false, digits = false;
  long long v = 0;
  char c;
  while (n < width && Peek(c)) {
    if (n == 0 && (c == '+' || c == '-')) {
      negative = c == '-';
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (v < 1000000000000LL) v = v * 10 + (c - '0');
    } else {
      break;
    }
    ++n;
    ++at_;
  }
  if (!digits) {
    failed_ = true;
    return false;
  }
  value = negative ? -v : v;
  return true;
}

bool DemReader::ReadHeader(ByteSource& source, int& width, int& height, PictureSlots* slots) {
  source_ = &source;
  offset_ = 0;
  buffer_.clear();
  at_ = 0;
  failed_ = false;
  minimum_ = 50000;
  maximum_ = -50000;

  char name[144];
  long long codes[4];
  if (!Chars(name, 144)) return false;
  for (long long& code : codes)
    if (!Integer(6, code)) return false;
  double ignored;
  for (int i = 0; i < 15; ++i)
    if (!Real24(ignored)) return false;
  long long units[3];
  for (long long& unit : units)
    if (!Integer(6, unit)) return false;
  double corners[8];  // south-west, north-west, north-east, south-east; x then y
  for (double& corner : corners)
    if (!Real24(corner)) return false;
  for (int i = 0; i < 3; ++i)
    if (!Real24(ignored)) return false;
  long long accuracy, rows, columns;
  double resolutionX, resolutionY, resolutionZ;
  if (!Integer(1, accuracy) || !Real(12, resolutionX) || !Real(12, resolutionY) || !Real(12, resolutionZ) ||
      !Integer(6, rows) || !Integer(6, columns))
    return false;

  if (std::memcmp(name, "Vista DEM File", 15) == 0) return false;
  if (!(resolutionX >= 1) || !(resolutionY >= 1)) return false;  // below 1 the integer steps are 0
  rx_ = static_cast<long long>(std::min(resolutionX, 1e9));
  ry_ = static_cast<long long>(std::min(resolutionY, 1e9));
  const double q = resolutionX == 3 ? 2 : 0;
  const double maxX = std::max(corners[4], corners[6]), minX = std::min(corners[2], corners[0]);
  const double maxY = std::max(corners[5], corners[3]), minY = std::min(corners[1], corners[7]);
  long long x1, x0, y1, y0;
  if (!Snap(maxX, resolutionX, x1) || !Snap(minX + q, resolutionX, x0) || !Snap(maxY, resolutionY, y1) ||
      !Snap(minY + q, resolutionY, y0))
    return false;
  x1_ = x1 * rx_;
  x0_ = x0 * rx_;
  y1_ = y1 * ry_;
  y0_ = y0 * ry_;
  const long long profiles = std::min((x1_ - x0_) / rx_ + 1, columns);
  const long long points = (y1_ - y0_) / ry_ + 1;
  if (profiles < 1 || points < 1 || profiles > kMostSide || points > kMostSide) return false;
  if (!PictureSizeAllowed(points, profiles)) return false;
  width_ = static_cast<int>(points);
  height_ = static_cast<int>(profiles);

  // Files of 1024-byte records (USGS's, GDAL's) may carry more header
  // fields after these; their first profile starts the second record.
  const std::uint64_t position = offset_ + at_;
  if (position <= kRecordSize && source.Size() > kRecordSize) {
    char rest[kRecordSize];
    const std::size_t n = kRecordSize - static_cast<std::size_t>(position);
    if (source.ReadAt(position, rest, n) && !std::memchr(rest, '\n', n)) {
      offset_ = kRecordSize;
      buffer_.clear();
      at_ = 0;
    }
  }
  width = width_;
  height = height_;
  if (slots) slots->readPictureRow = [this](std::uint8_t* row) { ReadProfile(row); };
  return true;
}

void DemReader::ReadProfile(std::uint8_t* row) {
  std::memset(row, 0, 3 * static_cast<std::size_t>(width_));
  long long numbers[4];
  for (long long& n : numbers)
    if (failed_ || !Integer(6, n)) return;
  double point[5];  // x, y of the first point, datum, minimum, maximum
  for (double& p : point)
    if (!Real24(p)) return;
  const long long m = std::max(0LL, numbers[2]);
  long long first;
  if (!Snap(point[1] - static_cast<double>(y0_), static_cast<double>(ry_), first)) {
    failed_ = true;
    return;
  }
  // Every elevation is read, to stay in step with the file; only those
  // within the row and the profile buffer are kept.
  const long long limit = std::min<long long>(width_, static_cast<long long>(kProfileEntries));
  for (long long k = 0; k < m; ++k) {
    long long e;
    if (!Integer(6, e)) return;  // the data ends here
    const long long x = first + k;
    if (x < 0 || x >= limit) continue;
    const std::int16_t v = Clamped16(e);
    minimum_ = std::min<int>(minimum_, v);
    maximum_ = std::max<int>(maximum_, v);
    const auto u = static_cast<std::uint16_t>(v);
    row[3 * x] = static_cast<std::uint8_t>(u);
    row[3 * x + 1] = static_cast<std::uint8_t>(u >> 8);
  }
}

bool DecodeDemPicture(ByteSource& source, Image& result, bool progress, const char* name, bool raw) {
  DemReader reader;
  PictureSlots slots;
  int width = 0, height = 0;
  if (!reader.ReadHeader(source, width, height, &slots)) return false;
  Image fresh;
  // The first profile is the top row.
  if (!ReadPictureRows(fresh, width, height, name, true, progress ? "Reading DEM file" : nullptr, slots.readPictureRow))
    return false;
  {
    ImagePixels pixels(fresh);
    if (!pixels.Rows()) return false;
    const int minimum = reader.Minimum(), maximum = reader.Maximum();
    const double f = maximum > minimum ? 255.9 / (maximum - minimum) : 0;
    for (int r = 0; r < height; ++r) {
      std::uint8_t* p = pixels.Row(r);
      for (int x = 0; x < width; ++x, p += 3) {
        const int v = static_cast<std::int16_t>(p[0] | p[1] << 8);
        if (v == 0) continue;
        if (raw) {
          const auto u = static_cast<std::uint16_t>(v - minimum);
          p[0] = static_cast<std::uint8_t>(u);
          p[1] = static_cast<std::uint8_t>(u >> 8);
        } else {
          p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::trunc((v - minimum) * f));
        }
      }
    }
  }
  result = fresh;
  return true;
}

bool ReadDemPicture(Image& result, bool progress, const char* path, bool raw) {
  return DecodeFile(path, [&](ByteSource& source) { return DecodeDemPicture(source, result, progress, path, raw); });
}
