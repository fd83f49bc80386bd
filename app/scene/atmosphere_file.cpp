/*
 * Stores a scene's atmosphere as one strictly ordered stream: header, picture, counted cloud
 * layers, settings around the two colour maps, a flag with an optional sun, more settings and a
 * closing '.'. The settings are cut from one fixed-size byte block, and both directions walk the
 * same slice tables. The reader gathers everything in locals and touches the scene only once the
 * closing byte has matched. A change to the order or size of a field has to be made in both
 * functions.
 */
#include "app/scene/atmosphere_file.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/material_codec.h"
#include "app/scene/object_records.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light_directional.h"
#include "engine/materials/texture.h"

namespace {

// Slices of the scene's atmosphere block, in the file's order, before and
// after the colour maps and the sun.
struct Slice {
  std::size_t at, size;
};
// Each pair is offset and size, so {59, 4} is bytes 59 to 62. Bytes in no slice, such as 20 and 87
// to 136, never reach the file.
constexpr Slice kBeforeMaps[] = {{0, 20}, {59, 4}, {137, 4}};
constexpr Slice kAfterMaps[] = {{21, 12}, {63, 24}};
constexpr Slice kAfterSun[] = {{33, 12}, {45, 4}, {49, 3}, {52, 4}, {56, 3}, {155, 8}};
constexpr std::size_t kFogThicknessAt = 45;

// Joins the slices first so that one length check covers them all; kBeforeMaps gives 20 + 4 + 4 =
// 28 bytes.
bool PutSlices(TDataStream& stream, const std::uint8_t* block, const Slice* slices, std::size_t count) {
  ByteWriter w;
  for (std::size_t i = 0; i < count; ++i) w.Bytes(block + slices[i].at, slices[i].size);
  const auto size = static_cast<std::int32_t>(w.Size());
  return stream.Write(w.Data().data(), size) == size;
}

// Fills only the listed ranges. A short read returns with block partly overwritten, so the caller
// passes a local copy.
bool GetSlices(TDataStream& stream, std::uint8_t* block, const Slice* slices, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (stream.Read(block + slices[i].at, static_cast<std::int32_t>(slices[i].size)) !=
        static_cast<std::int32_t>(slices[i].size))
      return false;
  return true;
}

// The float is moved as bytes because its offset, 45 for the fog thickness, is no multiple of 4.
void ScaleFloatAt(std::uint8_t* bytes, float factor) {
  float v = ByteReader(bytes, 4).F32();
  v *= factor;
  ByteWriter w;
  w.F32(v);
  std::memcpy(bytes, w.Data().data(), 4);
}

struct SunDeleter {
  void operator()(BasicObject* object) const { ReleaseObject(object); }
};

}  // namespace

bool WriteAtmosphereFile(TPaysage& scene, BasicObject* sun, TDataStream& stream, const TDib24& preview,
                         std::string* description, const std::string* name) {
  if (WriteFileHeader(stream, "atm", description, name, 20) < 0 || !WriteDibPreview(preview, stream)) return false;
  // A scene without a layer list is written as zero layers, though reading needs a list to fill.
  const int q = scene.cloudLayers ? scene.cloudLayers->Count() : 0;
  ByteWriter count;
  count.I32(q);
  if (stream.Write(count.Data().data(), 4) != 4) return false;
  for (int i = 0; i < q; ++i) {
    CloudLayer& layer = *(*scene.cloudLayers)[i];
    ByteWriter w;
    for (float v : {layer.exposure, layer.altitude, layer.boostGlobal, layer.boostNearSun, layer.horizonThickness})
      w.F32(v);
    Texture fallback;
    // Only the reference falls back; layer.material stays null in the scene.
    Texture& material = layer.material ? *layer.material : fallback;
    if (stream.Write(w.Data().data(), 20) != 20 || !WriteDibPreview(material.preview, stream) ||
        !WriteMaterial(material, stream))
      return false;
  }
  std::uint8_t block[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(block);
  // Scales the local copy, not the scene's value: -0.5 is stored as -1.5.
  ScaleFloatAt(block + kFogThicknessAt, 3);
  if (!PutSlices(stream, block, kBeforeMaps, std::size(kBeforeMaps)) || !WriteColorMap(scene.SunColorMap, stream) ||
      !WriteColorMap(scene.SkyColorMap, stream) || !PutSlices(stream, block, kAfterMaps, std::size(kAfterMaps)))
    return false;
  const std::uint8_t hasSun = sun ? 1 : 0;
  if (stream.Write(&hasSun, 1) != 1) return false;
  if (sun) {
    // The 25 must match the one the reader gives ReadObject; the header is written with 20.
    if (!WriteObject(sun, stream, 25)) return false;
    const VECTEUR centre = sun->GetCenter();
    ByteWriter w;
    w.F64(centre.x);
    w.F64(centre.y);
    w.F64(centre.z);
    if (stream.Write(w.Data().data(), 24) != 24) return false;
  }
  const std::uint8_t end = '.';
  return PutSlices(stream, block, kAfterSun, std::size(kAfterSun)) && stream.Write(&end, 1) == 1;
}

bool ReadAtmosphereFile(TPaysage& scene, const SunInserter& insert, TDataStream& stream, std::string* description,
                        std::string* name) {
  if (!scene.cloudLayers) return false;
  std::string readDescription, readName;
  const int version = ReadFileHeader(stream, "atm", &readDescription, &readName);
  if (version != 20 && version != 25) return false;
  TDib24 preview(0, 0);
  if (!ReadDibPreview(preview, stream)) return false;
  std::uint8_t countBytes[4];
  if (stream.Read(countBytes, 4) != 4) return false;
  const std::int32_t q = ByteReader(countBytes, 4).I32();
  // Refuses a count whose layers, at 28 bytes each, exceed what is left, before the loop allocates
  // them. The product is 64-bit because 100,000,000 layers would need 2,800,000,000 bytes, more
  // than a 32-bit int holds.
  if (q < 0 || static_cast<std::int64_t>(q) * 28 > stream.BytesLeft()) return false;
  std::vector<std::unique_ptr<CloudLayer>> layers;
  for (std::int32_t i = 0; i < q; ++i) {
    std::uint8_t floats[20];
    if (stream.Read(floats, 20) != 20) return false;
    auto layer = std::make_unique<CloudLayer>();
    ByteReader f(floats, 20);
    layer->exposure = f.F32();
    layer->altitude = f.F32();
    layer->boostGlobal = f.F32();
    layer->boostNearSun = f.F32();
    layer->horizonThickness = f.F32();
    TDib24 materialPreview(Texture::kPreviewSize, Texture::kPreviewSize);
    auto material = std::make_unique<Texture>();
    if (!ReadDibPreview(materialPreview, stream) || !ReadMaterial(*material, stream)) return false;
    material->preview = materialPreview;
    layer->material = material.release();
    layers.push_back(std::move(layer));
  }
  std::uint8_t block[TPaysage::kAtmosphereSize];
  // Starts from the scene's current bytes, so ranges that no slice covers go back with their
  // present values.
  scene.AtmosphereToBytes(block);
  TableDeCouleurs sunMap = scene.SunColorMap, skyMap = scene.SkyColorMap;
  if (!GetSlices(stream, block, kBeforeMaps, std::size(kBeforeMaps)) || !ReadColorMap(sunMap, stream) ||
      !ReadColorMap(skyMap, stream) || !GetSlices(stream, block, kAfterMaps, std::size(kAfterMaps)))
    return false;
  std::uint8_t hasSun;
  if (stream.Read(&hasSun, 1) != 1) return false;
  std::unique_ptr<BasicObject, SunDeleter> sun;
  if (hasSun == 1) {
    std::unique_ptr<BasicObject> read;
    if (!ReadObject(read, stream, 25)) return false;
    sun.reset(read.release());
    std::uint8_t centre[24];
    // The static_cast further down relies on this check. The centre's 24 bytes are consumed to
    // bring the stream to the last settings.
    if (sun->type != BasicObject::TypeDirectionalLight || !dynamic_cast<TDirectionLight*>(sun.get()) ||
        stream.Read(centre, 24) != 24)
      return false;
  }
  std::uint8_t end = 0;
  if (!GetSlices(stream, block, kAfterSun, std::size(kAfterSun)) || stream.Read(&end, 1) != 1 || end != '.')
    return false;
  ScaleFloatAt(block + kFogThicknessAt, 1.0f / 3);

  // No step from here on returns false. The list holds deleted pointers until the next loop
  // detaches them, last entry first.
  for (CloudLayer* layer : *scene.cloudLayers) delete layer;
  while (!scene.cloudLayers->IsEmpty()) scene.cloudLayers->Detach(scene.cloudLayers->Count() - 1);
  for (auto& layer : layers) scene.cloudLayers->Add(layer.release());
  scene.AtmosphereFromBytes(block);
  scene.SunColorMap = sunMap;
  scene.SkyColorMap = skyMap;
  if (sun) {
    static_cast<TDirectionLight*>(sun.get())->pointsAtCamera = EngineEnvironment().pointsAtCamera;
    // An inserter that returns true owns the sun, so the pointer lets go of it. On false, or
    // without an inserter, the sun is released on return and the read still succeeds.
    if (insert && insert(sun.get())) sun.release();
  }
  if (description) *description = std::move(readDescription);
  if (name) *name = std::move(readName);
  return true;
}
