#pragma once
// Pieces shared by the record codecs: the stored box and the bounded take of
// the next bytes of a stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/scene/data_stream.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/value_records.h"
#include "engine/geometry/bounding_box.h"

inline constexpr std::size_t kStoredBoxSize = 52;

// 4 reserved bytes (0 written, ignored read), then the two corners.
inline void WriteStoredBox(ByteWriter& w, const TBoundingBox& box) {
  w.U32(0);
  Write(w, box.min);
  Write(w, box.max);
}

inline void ReadStoredBox(ByteReader& r, TBoundingBox& box) {
  r.U32();
  Read(r, box.min);
  Read(r, box.max);
}

// True when the stream still holds count records of at least `each` bytes;
// counts beyond 2^31 never fit a stream.
inline bool CountFits(const TDataStream& stream, std::uint64_t count, std::uint64_t each) {
  if (count > 0x7fffffffu) return false;
  return count * each <= static_cast<std::uint64_t>(stream.BytesLeft() > 0 ? stream.BytesLeft() : 0);
}

// The next n bytes of the stream; false when fewer are left or the read
// falls short.
inline bool TakeBytes(TDataStream& stream, std::size_t n, std::vector<std::uint8_t>& bytes) {
  if (n > 0x7fffffffu || static_cast<std::int64_t>(n) > stream.BytesLeft()) return false;
  bytes.resize(n);
  return n == 0 || stream.Read(bytes.data(), static_cast<std::int32_t>(n)) == static_cast<std::int32_t>(n);
}
