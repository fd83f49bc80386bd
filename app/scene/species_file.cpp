/*
 * Stores a plant species in a stream and reads it back, with the same field order on both sides.
 * The header and the preview go through their own helpers first; the writer then packs the body
 * into one buffer and sends it in a single write. The reader takes the body in pieces, builds a
 * fresh Species and two local strings, and moves them to the caller after the last check, which is
 * how a failure leaves the caller's objects untouched.
 */
#include "app/scene/species_file.h"

#include <cstring>

#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/dib24.h"

namespace {

// A 260-byte path field and three 4-byte floats: 272 bytes an entry.
constexpr std::size_t kMaterialSize = SpeciesMaterial::kPathSize + 12;
// Two angles, two segment counts and two radii, 4 bytes apiece.
constexpr std::size_t kParametersSize = 24;

}  // namespace

bool WriteSpeciesFile(const Species& species, TDataStream& stream, const TDib24& preview, std::string* description,
                      const std::string* name, int version) {
  if (WriteFileHeader(stream, "veg", description, name, version) < 0) return false;
  if (!WriteDibPreview(preview, stream)) return false;
  ByteWriter w;
  w.Bytes(species.reserved.data(), species.reserved.size());
  w.I32(species.speciesNumber);
  w.I32(static_cast<std::int32_t>(species.materials.size()));
  for (const SpeciesMaterial& material : species.materials) {
    char path[SpeciesMaterial::kPathSize] = {};
    // The buffer starts zeroed and takes at most 259 characters, so the last byte stays NUL.
    std::memcpy(path, material.path.data(), std::min(material.path.size(), sizeof path - 1));
    w.Bytes(path, sizeof path);
    for (float anchor : material.anchors) w.F32(anchor);
  }
  w.F32(species.smoothAngle1);
  w.F32(species.smoothAngle2);
  w.I32(species.curveSegments1);
  w.I32(species.curveSegments2);
  w.F32(species.curveRadius1);
  w.F32(species.curveRadius2);
  w.Bytes(species.turtleState.data(), species.turtleState.size());
  w.U8('.');
  const auto size = static_cast<std::int32_t>(w.Size());
  return stream.Write(w.Data().data(), size) == size;
}

bool ReadSpeciesFile(Species& species, TDataStream& stream, std::string* description, std::string* name) {
  std::string readDescription, readName;
  const int version = ReadFileHeader(stream, "veg", &readDescription, &readName);
  // No 1.2 form of species files is read.
  if (version != 20 && version != 25) return false;
  TDib24 preview(0, 0);
  if (!ReadDibPreview(preview, stream)) return false;

  Species fresh;
  std::uint8_t head[Species::kReservedSize + 8];
  if (stream.Read(head, sizeof head) != static_cast<std::int32_t>(sizeof head)) return false;
  std::memcpy(fresh.reserved.data(), head, Species::kReservedSize);
  ByteReader counts(head + Species::kReservedSize, 8);
  fresh.speciesNumber = counts.I32();
  const std::int32_t n = counts.I32();
  const std::int64_t tail = kParametersSize + Species::kTurtleStateSize + 1;
  // Checked before the resize, so a damaged count cannot ask for a huge table. The product is
  // taken in 64 bits because 0x7fffffff entries of 272 bytes overflow 32; the tail is 24 + 144 + 1
  // = 169 bytes.
  if (n < 0 || static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kMaterialSize) + tail > stream.BytesLeft())
    return false;
  fresh.materials.resize(static_cast<std::size_t>(n));
  for (SpeciesMaterial& material : fresh.materials) {
    std::uint8_t entry[kMaterialSize];
    if (stream.Read(entry, sizeof entry) != static_cast<std::int32_t>(sizeof entry)) return false;
    const char* path = reinterpret_cast<const char*>(entry);
    // The bound keeps a path field without a NUL from running on into the anchors.
    material.path.assign(path, strnlen(path, SpeciesMaterial::kPathSize - 1));
    ByteReader anchors(entry + SpeciesMaterial::kPathSize, 12);
    for (float& anchor : material.anchors) anchor = anchors.F32();
  }
  std::uint8_t rest[kParametersSize + Species::kTurtleStateSize + 1];
  if (stream.Read(rest, sizeof rest) != static_cast<std::int32_t>(sizeof rest)) return false;
  ByteReader r(rest, kParametersSize);
  fresh.smoothAngle1 = r.F32();
  fresh.smoothAngle2 = r.F32();
  fresh.curveSegments1 = r.I32();
  fresh.curveSegments2 = r.I32();
  fresh.curveRadius1 = r.F32();
  fresh.curveRadius2 = r.F32();
  std::memcpy(fresh.turtleState.data(), rest + kParametersSize, Species::kTurtleStateSize);
  // The closing full stop shows that the fields before it lined up.
  if (rest[sizeof rest - 1] != '.') return false;

  species = std::move(fresh);
  if (description) *description = std::move(readDescription);
  if (name) *name = std::move(readName);
  return true;
}
