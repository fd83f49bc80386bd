#include "app/scene/scene_body.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/platform/program_folder.h"
#include "app/render/last_render_state.h"
#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/list_expanders.h"
#include "app/scene/material_codec.h"
#include "app/scene/object_records.h"
#include "app/scene/output_names.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"
#include "engine/render/render_preparation.h"

namespace {

constexpr int kLayers = TPaysage::kLayers;
constexpr std::size_t kStoredPathSize = 144;
constexpr std::size_t kFogThicknessAt = 45;
constexpr std::size_t kAnimationBlockSize = 21;

bool Put(TDataStream& stream, const ByteWriter& w) {
  const auto size = static_cast<std::int32_t>(w.Size());
  return stream.Write(w.Data().data(), size) == size;
}

bool Get(TDataStream& stream, void* into, std::size_t size) {
  return stream.Read(into, static_cast<std::int32_t>(size)) == static_cast<std::int32_t>(size);
}

bool GetI32(TDataStream& stream, std::int32_t& value) {
  std::uint8_t b[4];
  if (!Get(stream, b, 4)) return false;
  value = ByteReader(b, 4).I32();
  return true;
}

void FloatAt(std::uint8_t* bytes, float value) {
  ByteWriter w;
  w.F32(value);
  std::memcpy(bytes, w.Data().data(), 4);
}
float FloatFrom(const std::uint8_t* bytes) { return ByteReader(bytes, 4).F32(); }

// A material as the body stores it: its 100 x 100 preview, then its body.
bool WriteStoredMaterial(Texture& material, TDataStream& stream) {
  return WriteDibPreview(material.preview, stream) && WriteMaterial(material, stream);
}

std::unique_ptr<Texture> ReadStoredMaterial(TDataStream& stream) {
  TDib24 preview(Texture::kPreviewSize, Texture::kPreviewSize);
  auto material = std::make_unique<Texture>();
  if (!ReadDibPreview(preview, stream) || !ReadMaterial(*material, stream)) return nullptr;
  material->preview = preview;
  return material;
}

void WriteLayerTable(ByteWriter& w, const TPaysage& scene) {
  for (std::int32_t start : scene.layerStart) w.I32(start);
}

// The owning forms of what a read builds, released when a read fails.
struct ObjectDeleter {
  void operator()(BasicObject* object) const { ReleaseObject(object); }
};
struct MaterialDeleter {
  void operator()(Texture* material) const { ReleaseMaterial(material); }
};
using OwnedObject = std::unique_ptr<BasicObject, ObjectDeleter>;
using OwnedMaterial = std::unique_ptr<Texture, MaterialDeleter>;

// Everything a body read gathers before it touches the scene.
struct StagedBody {
  std::int32_t status[kLayers] = {};
  std::int32_t activeLayer = -1;
  std::vector<OwnedObject> objects;
  std::vector<OwnedMaterial> materials;
  std::vector<std::unique_ptr<CloudLayer>> cloudLayers;
  std::uint8_t layerShown[kLayers] = {};
  char layerNames[kLayers][TPaysage::kNameSize] = {};
  std::uint8_t atmosphere[TPaysage::kAtmosphereSize] = {};
  TableDeCouleurs sunMap, skyMap, thirdMap;
  char scenePath[kStoredPathSize + 1] = {};
  char picturePath[kStoredPathSize + 1] = {};
  std::vector<std::unique_ptr<TCamera>> cameras;
  std::int32_t activeCamera = 0;

  // How far the optional sections went: 0 none, then one per section read.
  int sections = 0;
  std::int32_t nameCounters[TPaysage::kNameCounters] = {};
  std::int32_t aspectPreset = 0;
  std::uint8_t renderAreaSet = 0;
  std::int32_t renderArea[4] = {};
  std::uint8_t useHierarchy = 0;
  bool freeSize = false;
  std::int32_t outputWidth = 0, outputHeight = 0;
  LastRenderState renderState;
  std::uint8_t motionBlur = 0;
  std::uint8_t animation[kAnimationBlockSize] = {};
  char animationPath[TPaysage::kPathSize] = {};
  bool defaultOutputNames = false;
};

enum Section { kCounters = 1, kHierarchy, kFreeSize, kRenderState, kTail };

// Sets every material number an object holds, its parts' too, to at most
// last.
void ClampMaterials(BasicObject* object, unsigned last) {
  auto* o = dynamic_cast<TObject3D*>(object);
  if (!o) return;
  if (o->material > last) o->material = static_cast<std::uint16_t>(last);
  if (auto* mesh = dynamic_cast<TMesh*>(object)) {
    MeshSections s = mesh->Lock();
    if (s.valid) {
      for (std::uint32_t f = 0; f < mesh->face3Count; ++f)
        s.faces3[f].material = static_cast<std::uint16_t>(std::min<unsigned>(s.faces3[f].material, last));
      for (std::uint32_t f = 0; f < mesh->face4Count; ++f)
        s.faces4[f].material = static_cast<std::uint16_t>(std::min<unsigned>(s.faces4[f].material, last));
    }
    mesh->Unlock();
  } else if (auto* plant = dynamic_cast<TPlant*>(object)) {
    if (plant->Lock()) {
      for (std::uint32_t i = 0; i < plant->cylinderCount; ++i)
        plant->cylinders[i].material = static_cast<std::uint16_t>(std::min<unsigned>(plant->cylinders[i].material, last));
      for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i)
        plant->paraboloids[i].material =
            static_cast<std::uint16_t>(std::min<unsigned>(plant->paraboloids[i].material, last));
      for (std::uint32_t i = 0; i < plant->sphereCount; ++i)
        plant->spheres[i].material = static_cast<std::uint16_t>(std::min<unsigned>(plant->spheres[i].material, last));
    }
    plant->Unlock();
  }
}

bool ReadFixedPart(StagedBody& body, TDataStream& stream, int version) {
  std::uint8_t head[(2 * kLayers + 1) * 4 + 4 + 4];
  if (!Get(stream, head, sizeof head)) return false;
  ByteReader r(head, sizeof head);
  for (int i = 0; i <= kLayers; ++i) r.I32();  // recomputed below
  for (std::int32_t& status : body.status) {
    status = r.I32();
    if (status < TPaysage::kLayerHidden || status > TPaysage::kLayerNormal) status = TPaysage::kLayerNormal;
  }
  body.activeLayer = r.I32();
  if (body.activeLayer < -1 || body.activeLayer >= kLayers) body.activeLayer = -1;
  const std::int32_t n = r.I32();
  // Every record takes more than four bytes.
  if (n < 0 || static_cast<std::int64_t>(n) * 4 > stream.BytesLeft()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::unique_ptr<BasicObject> object;
    if (!ReadObject(object, stream, version)) return false;
    body.objects.emplace_back(object.release());
  }

  std::int32_t m;
  if (!GetI32(stream, m) || m < 0 || static_cast<std::int64_t>(m) * 8 > stream.BytesLeft()) return false;
  for (std::int32_t i = 0; i < m; ++i) {
    std::unique_ptr<Texture> material = ReadStoredMaterial(stream);
    if (!material) return false;
    body.materials.emplace_back(material.release());
  }
  if (!body.objects.empty()) {
    if (body.materials.empty()) body.materials.emplace_back(new Texture());
    ObjectsList top;
    for (OwnedObject& o : body.objects) top.Add(o.get());
    TArray<TObject3D*> all;
    ExpandListAllAggregatesKeepingAggregates(&all, &top);
    const unsigned last = static_cast<unsigned>(body.materials.size() - 1);
    for (TObject3D* o : all) ClampMaterials(o, last);
    while (!top.IsEmpty()) top.Detach(0);
  }

  std::int32_t q;
  if (!GetI32(stream, q) || q < 0 || static_cast<std::int64_t>(q) * 28 > stream.BytesLeft()) return false;
  for (std::int32_t i = 0; i < q; ++i) {
    std::uint8_t floats[20];
    if (!Get(stream, floats, sizeof floats)) return false;
    auto layer = std::make_unique<CloudLayer>();
    ByteReader f(floats, sizeof floats);
    layer->exposure = f.F32();
    layer->altitude = f.F32();
    layer->boostGlobal = f.F32();
    layer->boostNearSun = f.F32();
    layer->horizonThickness = f.F32();
    std::unique_ptr<Texture> material = ReadStoredMaterial(stream);
    if (!material) return false;
    layer->material = material.release();
    body.cloudLayers.push_back(std::move(layer));
  }

  std::uint8_t middle[(kLayers + 1) * 4 + kLayers + kLayers * TPaysage::kNameSize + 4 + TPaysage::kAtmosphereSize];
  if (!Get(stream, middle, sizeof middle)) return false;
  std::size_t at = (kLayers + 1) * 4;
  std::memcpy(body.layerShown, middle + at, kLayers);
  at += kLayers;
  for (auto& name : body.layerNames) {
    std::memcpy(name, middle + at, TPaysage::kNameSize);
    name[TPaysage::kNameSize - 1] = 0;
    at += TPaysage::kNameSize;
  }
  at += 4;  // the active layer again
  std::memcpy(body.atmosphere, middle + at, TPaysage::kAtmosphereSize);
  FloatAt(body.atmosphere + kFogThicknessAt, FloatFrom(body.atmosphere + kFogThicknessAt) / 3);

  if (!ReadColorMap(body.sunMap, stream) || !ReadColorMap(body.skyMap, stream) || !ReadColorMap(body.thirdMap, stream))
    return false;
  if (!Get(stream, body.scenePath, kStoredPathSize) || !Get(stream, body.picturePath, kStoredPathSize)) return false;

  std::int32_t k;
  if (!GetI32(stream, k) || k < 0 || static_cast<std::int64_t>(k) * 4 > stream.BytesLeft()) return false;
  for (std::int32_t i = 0; i < k; ++i) {
    std::unique_ptr<BasicObject> object;
    if (!ReadObject(object, stream, version)) return false;
    auto* camera = dynamic_cast<TCamera*>(object.get());
    if (!camera || object->type != BasicObject::TypeCamera) {
      ReleaseObject(object.release());
      return false;
    }
    object.release();
    body.cameras.emplace_back(camera);
  }
  return GetI32(stream, body.activeCamera);
}

// ',' goes on, '.' ends with success; anything else fails.
enum class Mark { More, End, Bad };
Mark ReadMark(TDataStream& stream) {
  std::uint8_t b;
  if (!Get(stream, &b, 1)) return Mark::Bad;
  return b == ',' ? Mark::More : b == '.' ? Mark::End : Mark::Bad;
}

bool ReadSections(StagedBody& body, TDataStream& stream) {
  Mark mark = ReadMark(stream);
  if (mark != Mark::More) return mark == Mark::End;
  {
    std::uint8_t b[TPaysage::kNameCounters * 4 + 4 + 1 + 16];
    if (!Get(stream, b, sizeof b)) return false;
    ByteReader r(b, sizeof b);
    for (std::int32_t& c : body.nameCounters) c = r.I32();
    body.aspectPreset = r.I32();
    body.renderAreaSet = r.U8();
    for (std::int32_t& v : body.renderArea) v = r.I32();
    body.sections = kCounters;
  }
  if ((mark = ReadMark(stream)) != Mark::More) return mark == Mark::End;
  if (!Get(stream, &body.useHierarchy, 1)) return false;
  body.sections = kHierarchy;
  if ((mark = ReadMark(stream)) != Mark::More) return mark == Mark::End;
  if (body.aspectPreset == 21) {
    body.freeSize = true;
    if (!GetI32(stream, body.outputWidth) || !GetI32(stream, body.outputHeight)) return false;
  }
  body.sections = kFreeSize;
  if ((mark = ReadMark(stream)) != Mark::More) return mark == Mark::End;
  {
    std::uint8_t b[LastRenderState::kSceneFormSize];
    if (!Get(stream, b, sizeof b)) return false;
    body.renderState = CurrentLastRenderState();
    body.renderState.FromSceneBytes(b);
    // A record that no stopped render of its picture could leave is kept
    // but cannot be resumed.
    if (!DescribesStoppedRender(body.renderState)) body.renderState.resumable = 0;
    body.sections = kRenderState;
  }
  if ((mark = ReadMark(stream)) == Mark::End) {
    body.defaultOutputNames = true;
    return true;
  }
  if (mark == Mark::Bad) return false;
  if (!Get(stream, &body.motionBlur, 1) || !Get(stream, body.animation, kAnimationBlockSize) ||
      !Get(stream, body.animationPath, TPaysage::kPathSize))
    return false;
  body.animationPath[TPaysage::kPathSize - 1] = 0;
  if (ReadMark(stream) != Mark::End) return false;
  body.sections = kTail;
  return true;
}

void Replace(char (&field)[TPaysage::kPathSize], const char* text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

void ReleaseSceneLists(TPaysage& scene) {
  if (scene.objects)
    while (!scene.objects->IsEmpty()) ReleaseListEntry(scene.objects, scene.objects->Count() - 1);
  if (scene.materials) {
    for (Texture* material : *scene.materials) ReleaseMaterial(material);
    while (!scene.materials->IsEmpty()) scene.materials->Detach(scene.materials->Count() - 1);
  }
  if (scene.cloudLayers) {
    for (CloudLayer* layer : *scene.cloudLayers) delete layer;
    while (!scene.cloudLayers->IsEmpty()) scene.cloudLayers->Detach(scene.cloudLayers->Count() - 1);
  }
}

void Commit(StagedBody& body, TPaysage& scene) {
  ReleaseSceneLists(scene);
  for (int i = 0; i < kLayers; ++i) scene.SetLayerStatus(static_cast<unsigned>(i), body.status[i]);
  scene.activeLayer = body.activeLayer;
  // Objects out of layer order take the highest layer met before them.
  unsigned highest = 0;
  for (OwnedObject& object : body.objects) {
    const unsigned layer = object->OwnLayer();
    if (layer < highest)
      object->SetLayer(highest);
    else
      highest = layer;
    scene.objects->Add(object.release());
  }
  const int count = scene.objects->Count();
  for (int l = 0, i = 0; l <= kLayers; ++l) {
    while (i < count && (*scene.objects)[i]->OwnLayer() < static_cast<unsigned>(l)) ++i;
    scene.layerStart[l] = i;
  }
  for (OwnedMaterial& material : body.materials) scene.materials->Add(material.release());
  for (auto& layer : body.cloudLayers) scene.cloudLayers->Add(layer.release());
  std::memcpy(scene.layerShown, body.layerShown, sizeof scene.layerShown);
  std::memcpy(scene.layerNames, body.layerNames, sizeof scene.layerNames);
  scene.AtmosphereFromBytes(body.atmosphere);
  scene.SunColorMap = body.sunMap;
  scene.SkyColorMap = body.skyMap;
  scene.thirdColourMap = body.thirdMap;
  Replace(scene.sceneFileName, body.scenePath);
  Replace(scene.outputPicturePath, body.picturePath);
  while (!scene.storedCameras->IsEmpty()) scene.storedCameras->Detach(scene.storedCameras->Count() - 1);
  for (auto& camera : body.cameras) {
    scene.storedCameras->Add(*camera);
    // A camera's copy leaves the vehicle and its thresholds at the defaults.
    TCamera& stored = (*scene.storedCameras)[scene.storedCameras->Count() - 1];
    stored.vehicle = camera->vehicle;
    stored.liftStartAngle = camera->liftStartAngle;
    stored.liftFullAngle = camera->liftFullAngle;
  }
  body.cameras.clear();
  scene.activeStoredCamera = body.activeCamera;

  TEnvironment& environment = EngineEnvironment();
  if (body.sections >= kCounters) {
    std::memcpy(scene.nameCounters, body.nameCounters, sizeof scene.nameCounters);
    scene.aspectPreset = body.aspectPreset;
    scene.renderAreaSet = body.renderAreaSet;
    std::memcpy(scene.renderArea, body.renderArea, sizeof scene.renderArea);
  }
  if (body.sections >= kHierarchy) environment.UseBoundingVolumeHierarchy = body.useHierarchy;
  if (body.sections >= kFreeSize && body.freeSize) {
    // Sizes below 1 take the environment's own defaults.
    TEnvironment repaired = environment;
    repaired.OutputWidth = body.outputWidth;
    repaired.OutputHeight = body.outputHeight;
    repaired.Repair();
    environment.OutputWidth = repaired.OutputWidth;
    environment.OutputHeight = repaired.OutputHeight;
  }
  if (body.sections >= kRenderState) {
    LastRenderState& state = CurrentLastRenderState();
    const std::uint8_t motionBlur = state.quality.motionBlur;
    state = body.renderState;
    state.quality.motionBlur = body.sections >= kTail ? body.motionBlur : motionBlur;
  }
  if (body.sections >= kTail) {
    ByteReader r(body.animation, kAnimationBlockSize);
    scene.currentTime = r.F32();
    scene.animationReserved = r.F32();
    scene.sequenceEndTime = r.F32();
    scene.frameRate = r.F32();
    scene.animationValue = r.F32();
    scene.animationFlag = r.U8();
    Replace(scene.animationPath, body.animationPath);
  }
  if (body.defaultOutputNames) {
    scene.animationPath[0] = 0;
    SetDefaultOutputNames(scene);
  }
}

}  // namespace

bool WriteSceneBody(TPaysage& scene, TDataStream& stream, int version) {
  ByteWriter head;
  WriteLayerTable(head, scene);
  for (int i = 0; i < kLayers; ++i) head.I32(scene.GetLayerStatus(static_cast<unsigned>(i)));
  head.I32(scene.activeLayer);
  const int n = scene.objects ? scene.objects->Count() : 0;
  head.I32(n);
  if (!Put(stream, head)) return false;
  for (int i = 0; i < n; ++i) {
    BasicObject* object = (*scene.objects)[i];
    PrepareMeshesInObject(object);
    if (!WriteObject(object, stream, version)) return false;
  }
  const int m = scene.materials ? scene.materials->Count() : 0;
  ByteWriter count;
  count.I32(m);
  if (!Put(stream, count)) return false;
  for (int i = 0; i < m; ++i)
    if (!WriteStoredMaterial(*(*scene.materials)[i], stream)) return false;
  const int q = scene.cloudLayers ? scene.cloudLayers->Count() : 0;
  ByteWriter clouds;
  clouds.I32(q);
  if (!Put(stream, clouds)) return false;
  for (int i = 0; i < q; ++i) {
    CloudLayer& layer = *(*scene.cloudLayers)[i];
    ByteWriter w;
    for (float v : {layer.exposure, layer.altitude, layer.boostGlobal, layer.boostNearSun, layer.horizonThickness})
      w.F32(v);
    if (!Put(stream, w)) return false;
    // A layer without material is stored with a default one.
    Texture fallback;
    if (!WriteStoredMaterial(layer.material ? *layer.material : fallback, stream)) return false;
  }

  ByteWriter middle;
  WriteLayerTable(middle, scene);
  middle.Bytes(scene.layerShown, kLayers);
  for (const auto& name : scene.layerNames) {
    char stored[TPaysage::kNameSize] = {};
    std::memcpy(stored, name, strnlen(name, sizeof stored - 1));
    middle.Bytes(stored, sizeof stored);
  }
  middle.I32(scene.activeLayer);
  std::uint8_t atmosphere[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(atmosphere);
  FloatAt(atmosphere + kFogThicknessAt, FloatFrom(atmosphere + kFogThicknessAt) * 3);
  middle.Bytes(atmosphere, sizeof atmosphere);
  if (!Put(stream, middle)) return false;
  if (!WriteColorMap(scene.SunColorMap, stream) || !WriteColorMap(scene.SkyColorMap, stream) ||
      !WriteColorMap(scene.thirdColourMap, stream))
    return false;

  ByteWriter paths;
  for (const char* path : {scene.sceneFileName, scene.outputPicturePath}) {
    char stored[kStoredPathSize] = {};
    std::memcpy(stored, path, strnlen(path, kStoredPathSize - 1));
    paths.Bytes(stored, sizeof stored);
  }
  const int k = scene.storedCameras ? scene.storedCameras->Count() : 0;
  paths.I32(k);
  if (!Put(stream, paths)) return false;
  for (int i = 0; i < k; ++i)
    if (!WriteObject(&(*scene.storedCameras)[i], stream, version)) return false;

  const TEnvironment& environment = EngineEnvironment();
  ByteWriter tail;
  tail.I32(scene.activeStoredCamera);
  tail.U8(',');
  for (std::int32_t c : scene.nameCounters) tail.I32(c);
  tail.I32(scene.aspectPreset);
  tail.U8(scene.renderAreaSet);
  for (std::int32_t v : scene.renderArea) tail.I32(v);
  tail.U8(',');
  tail.U8(environment.UseBoundingVolumeHierarchy);
  tail.U8(',');
  if (scene.aspectPreset == 21) {
    tail.I32(environment.OutputWidth);
    tail.I32(environment.OutputHeight);
  }
  tail.U8(',');
  const LastRenderState& state = CurrentLastRenderState();
  std::uint8_t stateBytes[LastRenderState::kSceneFormSize];
  state.ToSceneBytes(stateBytes);
  tail.Bytes(stateBytes, sizeof stateBytes);
  tail.U8(',');
  tail.U8(state.quality.motionBlur);
  tail.F32(scene.currentTime);
  tail.F32(scene.animationReserved);
  tail.F32(scene.sequenceEndTime);
  tail.F32(scene.frameRate);
  tail.F32(scene.animationValue);
  tail.U8(scene.animationFlag);
  char animationPath[TPaysage::kPathSize] = {};
  std::memcpy(animationPath, scene.animationPath, strnlen(scene.animationPath, sizeof animationPath - 1));
  tail.Bytes(animationPath, sizeof animationPath);
  tail.U8('.');
  return Put(stream, tail);
}

bool ReadSceneBody(TPaysage& scene, TDataStream& stream, int version) {
  if (!scene.objects || !scene.materials || !scene.cloudLayers || !scene.storedCameras) return false;
  StagedBody body;
  if (!ReadFixedPart(body, stream, version) || !ReadSections(body, stream)) return false;
  Commit(body, scene);
  return true;
}
