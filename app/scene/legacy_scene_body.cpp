#include "app/scene/legacy_scene_body.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/progress.h"
#include "app/scene/data_stream.h"
#include "app/scene/legacy_bodies12.h"
#include "app/scene/legacy_preview12.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"

namespace {

using element_body::BodyReader;

constexpr int kTileStep = 128;
constexpr int kTileSamples = kTileStep + 1;
constexpr std::int64_t kTileBytes = 2 * kTileSamples * kTileSamples;
// (n + 1) x 128 samples must fit the terrain's 16-bit grid counts.
constexpr int kLargestTileIndex = 510;
// Terrain, water and clouds.
constexpr int kRoleMaterials = 3;
// Height, factor, four skipped floats and the closing byte; the material
// body comes on top.
constexpr std::int64_t kSmallestFogLayer = 25;
// The ground of the moves: far below anything. The context's own "no
// ground" value would have the camera look for a clip plane (the water) and
// stop there.
const float kGround = std::nextafter(TDrawInfo::kNoClipAltitude, 0.0f);

struct FractalOptions {
  std::int16_t seed = 0;
  std::int16_t amplitudes[kFractalAmplitudeCount] = {};
  FiltreNumerique distribution;
  FiltreNumerique altitude;
};

void Amplitudes(BodyReader& r, FractalOptions& options) {
  for (std::int16_t& a : options.amplitudes) a = r.I16();
}

void Skip(BodyReader& r, std::size_t n) { r.Take(n); }

VECTEUR Vector(BodyReader& r) {
  const VECFLOAT v = r.Vec();
  return {v.x, v.y, v.z};
}

void SetColumns(Matrix& m, const VECTEUR& a, const VECTEUR& b, const VECTEUR& c) {
  const VECTEUR* columns[3] = {&a, &b, &c};
  for (int j = 0; j < 3; ++j) {
    m.m[0][j] = static_cast<float>(columns[j]->x);
    m.m[1][j] = static_cast<float>(columns[j]->y);
    m.m[2][j] = static_cast<float>(columns[j]->z);
  }
}

template <class T>
T* Append(TPaysage& work, T* object) {
  work.objects->Add(object);
  return object;
}

// The terrain block; the terrain, when there is one, is returned unlinked.
bool ReadTerrainBlock(BodyReader& r, FractalOptions& options, std::unique_ptr<Terrain>& terrain, int& offset) {
  offset = r.I16();
  Skip(r, 4);
  const int nx = r.I16();
  const int ny = r.I16();
  options.seed = r.I16();
  Amplitudes(r, options);
  if (r.Failed() || !element_body::DecodeFilter12(r, options.distribution) ||
      !element_body::DecodeFilter12(r, options.altitude))
    return false;
  if (nx >= 0 && ny >= 0) {
    if (nx > kLargestTileIndex || ny > kLargestTileIndex) return false;
    const int tiles = (nx + 1) * (ny + 1);
    if (!r.CountFits(tiles, kTileBytes)) return false;
    terrain = std::make_unique<Terrain>((nx + 1) * kTileStep, (ny + 1) * kTileStep, 0);
    if (!terrain->HasGrid()) return false;
    terrain->Lock();
    TProgres progress(static_cast<float>(tiles), "Lecture du relief");
    int done = 0;
    for (int j = 0; j <= nx && !r.Failed(); ++j)
      for (int k = 0; k <= ny && !r.Failed(); ++k) {
        ByteReader tile = r.Take(kTileBytes);
        if (r.Failed()) break;
        for (int l = 0; l < kTileSamples; ++l)
          for (int m = 0; m < kTileSamples; ++m)
            terrain->SetAltitude(kTileStep * j + l, kTileStep * k + m, tile.I16());
        progress.SetProgress(static_cast<float>(++done));
      }
    terrain->Unlock();
    if (r.Failed()) return false;
    terrain->ZeroMinimumAltitudes();
    // The last tiles' samples 128 landed on the border; the engine needs the
    // border repeated from the edges before the terrain is drawn or traced.
    terrain->Lock();
    terrain->PrepareEdges();
    terrain->Unlock();
    terrain->PrepareClusters();
  }
  return r.Expect(element_body::kEnd);
}

// The 1.2 camera view value v as a focal; false when it gives none.
bool FocalOf(float v, float& focal) {
  if (!std::isfinite(v) || v <= 0) return false;
  const double f = 18.0 / (2.0 * std::tan(10.8165 / static_cast<double>(v)));
  if (!std::isfinite(f) || f <= 0 || !std::isfinite(static_cast<float>(f))) return false;
  focal = static_cast<float>(f);
  return true;
}

Texture* ReadMaterialWithPreview(BodyReader& r, TDataStream& stream) {
  auto material = std::make_unique<Texture>();
  if (r.Failed() || !ReadPreviewPicture12(material->preview, stream)) return nullptr;
  if (!element_body::DecodeMaterial12(r, *material, 0)) return nullptr;
  material->previewRows = -1;
  return material.release();
}

// What the body sets in the scene, copied at the commit.
void CopyBodyFields(const TPaysage& from, TPaysage& to) {
  to.SunColorMap = from.SunColorMap;
  to.ambientLightBalance = from.ambientLightBalance;
  to.exposure = from.exposure;
  to.lightBalance = from.lightBalance;
  to.SkyMapLowest = from.SkyMapLowest;
  to.SkyMapHeight = from.SkyMapHeight;
  to.SunDiscCosine = from.SunDiscCosine;
  to.SkyMapSunDistortion = from.SkyMapSunDistortion;
  to.SkyColorMap = from.SkyColorMap;
  to.FogDensity = from.FogDensity;
  to.AltitudeFogDensity = from.AltitudeFogDensity;
  to.AltitudeFogFalloff = from.AltitudeFogFalloff;
  to.AltitudeFogAltitude = from.AltitudeFogAltitude;
  to.FogColor = from.FogColor;
  to.lightColour = from.lightColour;
  to.ambientLightColour = from.ambientLightColour;
  to.HazeDensity = from.HazeDensity;
  to.HazeColor = from.HazeColor;
  to.SunGlowIntensity = from.SunGlowIntensity;
}

void Commit(TPaysage& work, TPaysage& scene, const FractalOptions& options) {
  for (int i = 0; i < work.objects->Count(); ++i) scene.objects->Add((*work.objects)[i]);
  for (int i = 0; i < scene.materials->Count(); ++i) ReleaseMaterial((*scene.materials)[i]);
  scene.materials->Flush();
  for (int i = 0; i < work.materials->Count(); ++i) scene.materials->Add((*work.materials)[i]);
  for (int i = 0; i < work.cloudLayers->Count(); ++i) scene.cloudLayers->Add((*work.cloudLayers)[i]);
  work.ForgetBorrowed();
  CopyBodyFields(work, scene);

  const int count = scene.objects->Count();
  for (int i = 0; i < count; ++i) (*scene.objects)[i]->SetLayer(0);
  scene.layerStart[0] = 0;
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = count;

  EngineEnvironment().FractalSeed = options.seed;
  for (int i = 0; i < kFractalAmplitudeCount; ++i) FractalAmplitudes()[i] = options.amplitudes[i];
  NoiseDistributionFilter() = options.distribution;
  TerrainAltitudeFilter() = options.altitude;
}

bool ReadBody(TPaysage& work, TDataStream& stream, FractalOptions& options) {
  BodyReader r(stream);
  TDrawInfo info;
  info.scene = &work;
  info.clipAltitude = kGround;

  // The fixed objects.
  auto* water = Append(work, new InfinitePlane(1));
  SetFixedName(water->name, "Water");
  auto* camera = Append(work, new TCamera());
  camera->MoveTo(15, 15, 26, &info);
  auto* sun = Append(work, new TDirectionLight());
  SetFixedName(sun->name, "Sun light");
  sun->Rotate(20, 10, 20, &info, true);
  sun->MoveTo(20, 20, 20, &info);

  // 2, 3. The terrain.
  std::unique_ptr<Terrain> terrainBlock;
  int offset = 0;
  if (!ReadTerrainBlock(r, options, terrainBlock, offset)) return false;
  const float unit = r.F32();
  if (r.Failed()) return false;
  Terrain* terrain = terrainBlock ? Append(work, terrainBlock.release()) : nullptr;
  if (terrain) {
    terrain->Scale(1, 1, 12.5f * unit, &info, false);
    terrain->MoveTo(terrain->width / 2.0f, terrain->height / 2.0f, static_cast<float>(offset * static_cast<double>(unit)),
                    &info);
  }

  // The camera's direction, turned level.
  const VECTEUR view = Vector(r);
  if (r.Failed()) return false;
  const bool keptLevel = camera->keepLevel;
  {
    camera->normal = view;
    VECTEUR u, w, d;
    BuildBase(view, u, w, d);
    Matrix m;
    SetColumns(m, u, w, view);
    float rx = 0, ry = 0, rz = 0, slx = 0, sly = 0, slz = 0;
    GetRotationMatrixAngles(m, rx, ry, rz, slx, sly, slz);
    camera->keepLevel = true;
    camera->Rotate(rx, ry, rz, &info, true);
  }

  // Position, height mode, height and view value.
  Skip(r, 4);
  const VECTEUR position = Vector(r);
  const std::int16_t heightMode = r.I16();
  Skip(r, 2);
  const float height = r.F32();
  const float viewValue = r.F32();
  float focal = 0;
  if (FocalOf(viewValue, focal)) camera->focal = focal;

  // The sun, pointing away from the stored direction.
  VECTEUR towardsSun = Vector(r);
  if (r.Failed()) return false;
  {
    const VECTEUR direction{-towardsSun.x, -towardsSun.y, -towardsSun.z};
    VECTEUR u, w, d;
    BuildBase(direction, u, w, d);
    SetColumns(sun->forward, u, w, direction);
    sun->normal = direction;
    sun->inverse = sun->forward;
    sun->inverse.Invert();
    const VECTEUR c = camera->GetCenter();
    sun->MoveTo(static_cast<float>(c.x - 100 * direction.x), static_cast<float>(c.y - 100 * direction.y),
                static_cast<float>(c.z - 100 * direction.z), &info);
  }

  // Sun colour map, light balances and the cloud layer.
  Skip(r, 4);
  {
    TableDeCouleurs map;
    if (r.Failed() || !element_body::DecodeColourMap12(r, map)) return false;
    work.SunColorMap = map;
  }
  work.ambientLightBalance = r.F32();
  work.exposure = r.F32();
  work.lightBalance = r.F32();
  auto cloud = std::make_unique<CloudLayer>();
  r.F32();
  cloud->altitude = 10000;
  work.SkyMapLowest = r.F32();
  work.SkyMapHeight = r.F32();
  r.F32();
  work.SunDiscCosine = 0.99f;
  work.SkyMapSunDistortion = r.F32();
  cloud->horizonThickness = r.F32() * 0.1f;
  cloud->boostGlobal = r.F32();
  cloud->boostNearSun = r.F32();
  const float flareSpan = r.F32();
  const float flareIntensity = r.F32();
  {
    TableDeCouleurs map;
    if (r.Failed() || !element_body::DecodeColourMap12(r, map)) return false;
    work.SkyColorMap = map;
  }

  // Water.
  const float waterLevel = r.F32();
  if (r.Failed()) return false;
  water->MoveTo(0, 0, waterLevel, &info);

  // 9, 10. The camera's height and position.
  float cameraZ = height;
  if (heightMode == 0 && terrain) {
    const int x = static_cast<int>(position.x), y = static_cast<int>(position.y);
    // Off the grid the height is taken as without a terrain.
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::fabs(position.x) < 65536 &&
        std::fabs(position.y) < 65536 && terrain->DansRelief(x, y)) {
      terrain->Lock();
      const int altitude = terrain->GetAltitude(x, y);
      terrain->Unlock();
      float ground = static_cast<float>((altitude + offset) * static_cast<double>(unit));
      if (waterLevel > ground) ground = waterLevel;
      cameraZ = height + ground;
    }
  }
  camera->MoveTo(static_cast<float>(position.x), static_cast<float>(position.y), cameraZ, &info);
  if (camera->forward.m[2][1] < 0) {
    for (auto& row : camera->forward.m) {
      row[0] = -row[0];
      row[1] = -row[1];
    }
    camera->inverse = camera->forward;
    camera->inverse.Invert();
  }
  camera->keepLevel = keptLevel;

  // Fog, colours, fractal options, haze and cloud exposure.
  work.FogDensity = r.F32();
  work.AltitudeFogDensity = r.F32();
  work.AltitudeFogFalloff = r.F32();
  work.AltitudeFogAltitude = r.F32();
  work.FogColor = r.Colour();
  work.lightColour = r.Vec();
  Skip(r, 4);
  work.ambientLightColour = r.Vec();
  Skip(r, 4);
  Skip(r, 1);
  options.seed = r.I16();
  Amplitudes(r, options);
  work.HazeDensity = r.F32();
  work.HazeColor = r.Colour();
  Skip(r, 2);
  cloud->exposure = r.F32();

  // The materials replace the scene's.
  const int materials = r.U8();
  if (r.Failed() || materials < kRoleMaterials) return false;
  for (int i = 0; i < materials; ++i) {
    Texture* material = ReadMaterialWithPreview(r, stream);
    if (!material) return false;
    work.materials->Add(material);
  }

  // Roles.
  (*work.materials)[0]->scale /= 3;
  Texture* clouds = (*work.materials)[2];
  clouds->transparency.flareSpan = flareSpan;
  clouds->transparency.flareIntensity = flareIntensity;
  clouds->transparency.refractionIndex = 1.0f;
  work.materials->Detach(2);
  cloud->material = clouds;
  work.cloudLayers->Add(cloud.release());

  // Fog layers, each with its own material at the list's end.
  const int fogLayers = static_cast<std::uint16_t>(r.I16());
  if (r.Failed() || !r.CountFits(fogLayers, kSmallestFogLayer)) return false;
  if (work.materials->Count() + fogLayers > TPaysage::kMaxMaterials) return false;
  for (int i = 0; i < fogLayers; ++i) {
    auto* plane = Append(work, new InfinitePlane());
    SetFixedName(plane->name, "Fog layer");
    plane->Rotate(180, 0, 0, &info, true);
    const float z = r.F32();
    const float factor = r.F32();
    Skip(r, 16);
    if (r.Failed()) return false;
    plane->MoveTo(0, 0, z, &info);
    auto material = std::make_unique<Texture>();
    if (!element_body::DecodeMaterial12(r, *material, 0)) return false;
    material->transparency.globalTransparency *= factor;
    material->transparency.clearness = 1e-8f;
    material->fuzzy = 1;
    material->transparency.refractionIndex = 1.0f;
    plane->material = static_cast<std::uint16_t>(work.materials->Count());
    work.materials->Add(material.release());
    if (!r.Expect(element_body::kEnd)) return false;
  }

  // 15, 16.
  work.SunGlowIntensity = 0;
  return r.Expect(element_body::kEnd);
}

}  // namespace

bool ReadLegacySceneBody(TPaysage& scene, TDataStream& stream) {
  // Holds only what the body makes: new-scene entries are let go first.
  TPaysage work;
  for (int i = 0; i < work.objects->Count(); ++i) ReleaseObject((*work.objects)[i]);
  for (int i = 0; i < work.materials->Count(); ++i) ReleaseMaterial((*work.materials)[i]);
  for (int i = 0; i < work.cloudLayers->Count(); ++i) delete (*work.cloudLayers)[i];
  work.ForgetBorrowed();
  FractalOptions options;
  if (!ReadBody(work, stream, options)) return false;
  Commit(work, scene, options);
  return true;
}
