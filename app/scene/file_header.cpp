/*
 * Writes and checks the header at the start of a stream: a fixed title, a version text, a
 * three-letter kind, then one or two texts, each behind a 16-bit length. The writer gathers
 * everything and sends it in one write; the reader goes part by part and returns 0 at the first
 * that does not match. Version 12 has no name text, and both sides must skip it alike, or what
 * follows would be read out of step.
 */
#include "app/scene/file_header.h"

#include <cstring>

#include "app/scene/data_stream.h"
#include "engine/foundation/byte_stream.h"

namespace {

constexpr char kTitle[13] = "Korvandelmir";
constexpr std::size_t kVersionTextSize = 14;
struct VersionText {
  int version;
  const char* text;
};
constexpr VersionText kVersions[] = {{12, " Version 1.2  "}, {20, " Version 2.0  "}, {25, " Version 2.5  "}};

// Every version but 12 is settled by the kind: "psg" gets the 2.5 text even when 20 is passed,
// other kinds get 2.0.
const char* VersionTextFor(const char* kind, int version) {
  if (version == 12) return kVersions[0].text;
  return std::memcmp(kind, "psg", 3) == 0 ? kVersions[2].text : kVersions[1].text;
}

void WriteText(ByteWriter& out, const std::string* text, std::size_t limit) {
  if (!text) {
    out.U16(0);
    return;
  }
  const std::size_t length = std::min(text->size(), limit);
  out.U16(static_cast<std::uint16_t>(length));
  out.Bytes(text->data(), length);
}

bool ReadExactly(TDataStream& stream, void* buffer, std::int32_t size) { return stream.Read(buffer, size) == size; }

// A length, then its bytes; the text ends at the first NUL.
bool ReadText(TDataStream& stream, std::size_t limit, std::string& text) {
  std::uint8_t length[2];
  if (!ReadExactly(stream, length, 2)) return false;
  const std::size_t size = length[0] | (static_cast<std::size_t>(length[1]) << 8);
  if (size > limit) return false;
  // The size is checked against limit alone, so no caller may pass a limit above these 1000 bytes.
  char bytes[1000];
  if (!ReadExactly(stream, bytes, static_cast<std::int32_t>(size))) return false;
  text.assign(bytes, strnlen(bytes, size));
  return true;
}

}  // namespace

std::int32_t WriteFileHeader(TDataStream& stream, const char* kind, std::string* description, const std::string* name,
                             int version) {
  ByteWriter out;
  out.Bytes(kTitle, sizeof kTitle);
  out.Bytes(VersionTextFor(kind, version), kVersionTextSize);
  out.Bytes(kind, 3);
  if (description) {
    if (description->size() > kHeaderDescriptionLimit) description->resize(kHeaderDescriptionLimit);
    // Changes the caller's string: the first 0x14 becomes a NUL, where the reader will end the
    // text.
    const std::size_t cut = description->find('\x14');
    if (cut != std::string::npos) (*description)[cut] = '\0';
  }
  WriteText(out, description, kHeaderDescriptionLimit);
  if (version != 12) WriteText(out, name, kHeaderNameLimit);
  return stream.Write(out.Data().data(), static_cast<std::int32_t>(out.Size()));
}

int ReadFileHeader(TDataStream& stream, const char* kind, std::string* description, std::string* name) {
  char title[sizeof kTitle];
  if (!ReadExactly(stream, title, sizeof title) || std::memcmp(title, kTitle, sizeof kTitle) != 0) return 0;
  char versionText[kVersionTextSize];
  if (!ReadExactly(stream, versionText, kVersionTextSize)) return 0;
  int version = 0;
  for (const VersionText& v : kVersions)
    if (std::memcmp(versionText, v.text, kVersionTextSize) == 0) version = v.version;
  if (version == 0) return 0;
  char tag[3];
  if (!ReadExactly(stream, tag, 3) || std::memcmp(tag, kind, 3) != 0) return 0;
  std::string descriptionText, nameText;
  if (!ReadText(stream, kHeaderDescriptionLimit, descriptionText)) return 0;
  if (version != 12 && !ReadText(stream, kHeaderNameLimit, nameText)) return 0;
  // Set only now, so a header that fails midway leaves the caller's texts alone; version 12 gives
  // an empty name.
  if (description) *description = std::move(descriptionText);
  if (name) *name = std::move(nameText);
  return version;
}
