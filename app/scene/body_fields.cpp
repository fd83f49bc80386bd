/*
 * Turns stored bytes into typed values for the element codecs, and sends finished bodies out. The
 * integer, float, text and record readers all reach the stream through Bytes, which keeps the one
 * failure flag, so a codec may read several fields in a row and test the flag once. Integers are
 * put together low byte first, whatever order the machine uses.
 */
#include "app/scene/body_fields.h"

#include <climits>
#include <cstring>

#include "app/scene/data_stream.h"
#include "engine/foundation/value_records.h"

namespace element_body {

bool Flush(const ByteWriter& w, TDataStream& stream) {
  const std::uint8_t* bytes = w.Data().data();
  std::size_t left = w.Size();
  while (left > 0) {
    // Write takes a 32-bit count, so a larger body goes out in pieces of at most INT32_MAX bytes.
    const auto chunk = static_cast<std::int32_t>(left < INT32_MAX ? left : INT32_MAX);
    if (stream.Write(bytes, chunk) != chunk) return false;
    bytes += chunk;
    left -= static_cast<std::size_t>(chunk);
  }
  return true;
}

void WriteText(ByteWriter& w, const char* text, std::size_t size) {
  std::size_t length = 0;
  // Null text gives a field of zeros. With size 24 at most 23 characters are kept, so a NUL always
  // follows them.
  if (text)
    while (length + 1 < size && text[length]) ++length;
  w.Bytes(text, length);
  for (std::size_t i = length; i < size; ++i) w.U8(0);
}

bool BodyReader::Bytes(void* out, std::size_t n) {
  if (!failed_ && n > 0 &&
      (n > INT32_MAX || stream_.Read(out, static_cast<std::int32_t>(n)) != static_cast<std::int32_t>(n)))
    failed_ = true;
  // Clears the whole field, including bytes a short read did deliver, so no caller sees half a
  // value.
  if (failed_) std::memset(out, 0, n);
  return !failed_;
}

std::uint8_t BodyReader::U8() {
  std::uint8_t b[1];
  Bytes(b, 1);
  return b[0];
}

std::int16_t BodyReader::I16() {
  std::uint8_t b[2];
  Bytes(b, 2);
  // The cast restores the sign: bytes ff ff make 65535, which becomes -1.
  return static_cast<std::int16_t>(b[0] | b[1] << 8);
}

std::int32_t BodyReader::I32() {
  std::uint8_t b[4];
  Bytes(b, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

float BodyReader::F32() {
  const auto u = static_cast<std::uint32_t>(I32());
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

VECFLOAT BodyReader::Vec() {
  VECFLOAT v;
  ByteReader r = Take(record::kVecFloatSize);
  Read(r, v);
  return v;
}

CLR BodyReader::Colour() {
  CLR c;
  ByteReader r = Take(record::kClrSize);
  Read(r, c);
  return c;
}

Matrix BodyReader::Rotation() {
  Matrix m;
  ByteReader r = Take(record::kMatrixSize);
  Read(r, m);
  return m;
}

void BodyReader::Text(char* out, std::size_t size) {
  Bytes(out, size);
  out[size - 1] = 0;
}

ByteReader BodyReader::Take(std::size_t n) {
  // One buffer serves every call, which is why a new Take ends the use of the earlier reader.
  buffer_.resize(n);
  Bytes(buffer_.data(), n);
  return ByteReader(buffer_.data(), n);
}

bool BodyReader::Expect(std::uint8_t expected) {
  if (U8() != expected) failed_ = true;
  return !failed_;
}

bool BodyReader::CountFits(std::int32_t count, std::int64_t smallest) {
  // The product is 64-bit and cannot wrap: 3 keys of 5 bytes need 15, so 14 bytes left fail.
  if (count < 0 || count * smallest > stream_.BytesLeft()) failed_ = true;
  return !failed_;
}

}  // namespace element_body
