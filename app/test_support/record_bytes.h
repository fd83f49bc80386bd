#pragma once
// Records and lists as bytes for the codecs' tests: what a writer put into a
// memory stream, a stream over given bytes, and little-endian fields at
// offsets. Header only: the scene tests link the stream themselves.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/object_records.h"
#include "engine/foundation/memory_block.h"
#include "app/test_support/test_paths.h"

namespace record_bytes {

using Bytes = std::vector<std::uint8_t>;

// The data a writer left in a stream made by CreateMemory.
inline Bytes Written(TDataStream& stream) {
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  if (!block) return {};
  BlockLock lock(*block);
  return Bytes(lock.As<std::uint8_t>(), lock.As<std::uint8_t>() + length);
}

// A stream reading exactly the given bytes (the block is their size).
class BytesStream {
 public:
  explicit BytesStream(const Bytes& bytes) : block_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(BlockLock(block_).Bytes(), bytes.data(), bytes.size());
    stream_.AttachMemory(&block_);
  }
  TDataStream& operator*() { return stream_; }
  TDataStream* operator->() { return &stream_; }

 private:
  MemoryBlock block_;
  TDataStream stream_;
};

inline Bytes Record(BasicObject* object, bool flat, const FlatChildIndices* indices = nullptr, int version = 25,
                    bool* ok = nullptr) {
  TDataStream stream;
  stream.CreateMemory();
  const bool written = WriteObjectRecord(stream, object, flat, version, indices);
  if (ok) *ok = written;
  return Written(stream);
}

inline bool ReadRecord(const Bytes& bytes, std::unique_ptr<BasicObject>& result, bool flat,
                       std::vector<std::int32_t>* indices = nullptr, std::int64_t* left = nullptr, int version = 25) {
  BytesStream stream(bytes);
  const bool ok = ReadObjectRecord(*stream, result, flat, version, indices);
  if (left) *left = stream->BytesLeft();
  return ok;
}

// The independent script of the records' tables and the interpreter that runs it.
inline const char* kRecordsPython = "/usr/bin/python3";
inline std::string RecordsScript() { return SourcePath("app/scene/testdata/records.py"); }

inline std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline std::uint16_t U16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
inline float F32At(const Bytes& b, std::size_t at) {
  const std::uint32_t u = U32At(b, at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline double F64At(const Bytes& b, std::size_t at) {
  std::uint64_t u = U32At(b, at) | static_cast<std::uint64_t>(U32At(b, at + 4)) << 32;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutF32(Bytes& b, std::size_t at, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  Put32(b, at, u);
}

}  // namespace record_bytes
