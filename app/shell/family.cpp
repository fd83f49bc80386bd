/*
 * Converts a kind's collections between memory and their stored bytes. CollectionsToBytes and
 * CollectionsFromBytes know the layout, and the two descriptor functions move those bytes to and
 * from a file. Reading from a file takes the header first, checks its count against the bytes
 * left, then fetches the records and has the whole body decoded. Folder paths are changed on
 * copies, and a kind is touched only once everything has been read.
 */
#include "app/shell/family.h"

#include <cstring>
#include <string>

#include "app/shell/descriptor_io.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/paths.h"

namespace {

// Current collection, kind name, extension, count: 36 bytes, with the count at offset 32.
constexpr std::size_t kHeaderSize = 4 + 24 + 4 + 4;

// A text field of n bytes, always ending in its field.
template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
  // Clearing the whole field first keeps stale bytes out of the file. At most N - 1 bytes are
  // copied, so a 24-byte name keeps 23 characters and a closing zero.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Stops at the field's end when no zero is found, so a full field can be read too.
template <std::size_t N>
std::string GetText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

// Texts are compared up to their first zero; bytes behind it do not count.
bool TFamily::operator==(const TFamily& o) const {
  return verified == o.verified && GetText(folder) == GetText(o.folder) && firstVisible == o.firstVisible &&
         selected == o.selected && itemCount == o.itemCount && GetText(name) == GetText(o.name);
}

std::vector<std::uint8_t> CollectionsToBytes(const BrowserKind& kind) {
  ByteWriter out;
  out.I32(kind.currentCollection);
  char kindName[24] = {};
  // Copies 24 bytes whatever the name's length, so kindName must be at least that big.
  std::memcpy(kindName, kind.kindName, sizeof kindName);
  out.Bytes(kindName, sizeof kindName);
  out.Bytes(kind.extension, sizeof kind.extension);
  out.I32(static_cast<std::int32_t>(kind.collections.size()));
  for (const TFamily& family : kind.collections) {
    std::string folder = GetText(family.folder);
    MakeRelativePath(folder);
    char stored[260];
    PutText(stored, folder);
    out.U8(family.verified);
    out.Bytes(stored, sizeof stored);
    out.I32(family.firstVisible);
    out.I32(family.selected);
    out.I32(family.itemCount);
    char name[24];
    PutText(name, GetText(family.name));
    out.Bytes(name, sizeof name);
  }
  return out.Data();
}

std::optional<ReadFamilies> CollectionsFromBytes(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  ReadFamilies read;
  read.currentCollection = in.I32();
  char skipped[28];
  // Kind name and extension, 24 + 4 bytes, are passed over unchecked: the caller has to know which
  // kind comes next.
  in.Bytes(skipped, sizeof skipped);
  const std::int32_t count = in.I32();
  if (in.Failed() || count < 0) return std::nullopt;
  // Multiplied in 64 bits, as 2^31 - 1 records of 297 bytes would overflow 32. It has to come
  // before the resize, which would otherwise allocate on the word of a damaged count.
  if (static_cast<std::uint64_t>(count) * TFamily::kRecordSize > in.Remaining()) return std::nullopt;
  read.collections.resize(static_cast<std::size_t>(count));
  for (TFamily& family : read.collections) {
    in.U8();  // verified: never meaningful in the file
    char folder[260];
    in.Bytes(folder, sizeof folder);
    family.firstVisible = in.I32();
    family.selected = in.I32();
    family.itemCount = in.I32();
    char name[24];
    in.Bytes(name, sizeof name);
    std::string path = GetText(folder);
    MakeAbsolutePath(path);
    PutText(family.folder, path);
    PutText(family.name, GetText(name));
  }
  if (in.Failed()) return std::nullopt;
  // Bytes after the last record are allowed; size tells the caller where this body ends.
  read.size = in.Position();
  return read;
}

bool WriteCollections(const BrowserKind& kind, int file) {
  const std::vector<std::uint8_t> bytes = CollectionsToBytes(kind);
  return WriteAll(file, bytes.data(), bytes.size());
}

bool ReadCollections(BrowserKind& kind, int file) {
  std::uint8_t header[kHeaderSize];
  const std::int64_t left = BytesLeftIn(file);
  if (left < static_cast<std::int64_t>(kHeaderSize) || !ReadExact(file, header, sizeof header)) return false;
  std::int32_t count = 0;
  // The count is stored low byte first: 03 00 00 00 gives 3.
  for (int i = 0; i < 4; ++i) count |= static_cast<std::int32_t>(static_cast<std::uint32_t>(header[32 + i]) << (8 * i));
  if (count < 0 || static_cast<std::int64_t>(count) * TFamily::kRecordSize > left - static_cast<std::int64_t>(kHeaderSize))
    return false;
  std::vector<std::uint8_t> bytes(kHeaderSize + static_cast<std::size_t>(count) * TFamily::kRecordSize);
  std::memcpy(bytes.data(), header, kHeaderSize);
  if (!ReadExact(file, bytes.data() + kHeaderSize, bytes.size() - kHeaderSize)) return false;
  std::optional<ReadFamilies> read = CollectionsFromBytes(bytes.data(), bytes.size());
  if (!read) return false;
  // Nothing can fail from here on, so kind changes as a whole or not at all.
  kind.currentCollection = read->currentCollection;
  kind.collections = std::move(read->collections);
  return true;
}
