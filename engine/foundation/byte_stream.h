/*
 * Turns numbers into a growing byte vector and back, one fixed-width field at a time. Numeric
 * fields pass through a private shifting loop in each class, so the host's byte order does not
 * matter. Nothing in the data marks a field's width, so a reader must ask for fields in the order
 * they were written.
 */
#pragma once
// Little-endian field-by-field writing and reading of stored records. Never
// write a struct raw: the in-memory layout of this build differs from the
// files' packed one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  // The cast keeps the two's complement bits: -2 becomes FFFE and is stored as FE FF.
  void I16(std::int16_t v) { Unsigned(static_cast<std::uint16_t>(v), 2); }
  void U16(std::uint16_t v) { Unsigned(v, 2); }
  void I32(std::int32_t v) { Unsigned(static_cast<std::uint32_t>(v), 4); }
  void U32(std::uint32_t v) { Unsigned(v, 4); }
  void F32(float v) {
    std::uint32_t u;
    // Copies the bit pattern, since a numeric cast would drop the fraction.
    std::memcpy(&u, &v, 4);
    Unsigned(u, 4);
  }
  void F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    Unsigned(u, 8);
  }
  void Bytes(const void* p, std::size_t n) {
    auto* c = static_cast<const std::uint8_t*>(p);
    bytes_.insert(bytes_.end(), c, c + n);
  }
  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  void Unsigned(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// Reads from a bounded buffer. A read past the end yields zeros and sets the
// failed flag, so a damaged record is detected by the caller, never overrun.
class ByteReader {
 public:
  // The data is not copied, so the buffer must outlive the reader.
  ByteReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& v) : ByteReader(v.data(), v.size()) {}

  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::int16_t I16() { return static_cast<std::int16_t>(Unsigned(2)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::int32_t I32() { return static_cast<std::int32_t>(Unsigned(4)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  float F32() {
    auto u = static_cast<std::uint32_t>(Unsigned(4));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  double F64() {
    std::uint64_t u = Unsigned(8);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  bool Bytes(void* p, std::size_t n) {
    if (!Need(n)) {
      std::memset(p, 0, n);
      return false;
    }
    std::memcpy(p, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool Failed() const { return failed_; }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }

 private:
  bool Need(std::size_t n) {
    // Subtracting avoids the overflow that pos_ + n could hit with a huge n; pos_ stays at or
    // below size_. Failure is sticky: with 3 bytes left, U32 fails and a following U8 also yields
    // 0, so one check of Failed after a whole record is enough.
    if (failed_ || n > size_ - pos_) {
      failed_ = true;
      return false;
    }
    return true;
  }
  std::uint64_t Unsigned(int n) {
    if (!Need(static_cast<std::size_t>(n))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
