#pragma once
// What the element codecs share: bodies are built whole in memory and
// handed to the stream in one checked write; they are read field by field
// straight from the stream (the caller goes on reading after the body, so
// nothing may be read ahead). A read failure sticks: every later field reads
// as zero and the body fails.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/byte_stream.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/vecteur.h"

class TDataStream;

namespace element_body {

inline constexpr std::uint8_t kEnd = '.';
inline constexpr std::uint8_t kMore = ',';

// Sub-functions, sub-materials and underlying materials nest at most this
// deep below the outermost body, in writing as in reading: a crafted body
// must not run the stack out.
inline constexpr int kMaxNesting = 16;

// The smallest stored sizes of the counted elements, against which a count
// is checked before anything is allocated.
inline constexpr std::int64_t kSmallestFilterPoint = 45;
inline constexpr std::int64_t kSmallestColourKey = 5;
inline constexpr std::int64_t kSmallestLayer = 203;

inline constexpr std::size_t kPathSize = 144;
inline constexpr std::size_t kNameSize = 24;

// Writes the whole of w to stream: false unless every byte passed.
bool Flush(const ByteWriter& w, TDataStream& stream);

// A fixed text field of size bytes: text up to its NUL, cut to size - 1
// bytes, the rest zeros.
void WriteText(ByteWriter& w, const char* text, std::size_t size);

class BodyReader {
 public:
  explicit BodyReader(TDataStream& stream) : stream_(stream) {}

  std::uint8_t U8();
  std::int16_t I16();
  std::int32_t I32();
  float F32();
  VECFLOAT Vec();
  CLR Colour();
  Matrix Rotation();
  // size bytes into out, out[size - 1] made a NUL.
  void Text(char* out, std::size_t size);
  // Reads n bytes for the value records' own readers; the reader is valid
  // until the next call.
  ByteReader Take(std::size_t n);
  // Reads one byte; fails unless it is expected.
  bool Expect(std::uint8_t expected);

  // A stored count of elements of at least smallest bytes each: fails (and
  // answers false) when it is negative or could not fit in what is left.
  bool CountFits(std::int32_t count, std::int64_t smallest);

  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  bool Bytes(void* out, std::size_t n);

  TDataStream& stream_;
  bool failed_ = false;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace element_body
