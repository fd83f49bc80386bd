#include "examples/landscape/landscape_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"
#include "engine/materials/texture.h"
#include "engine/render/pixel_sampling.h"
#include "engine/render/ray_shading.h"
#include "engine/render/render_preparation.h"
#include "runtime/kor_random.h"

namespace {

constexpr int kSeed = 1999;
// The materials' places in the scene's list.
enum : unsigned { kGround, kWater, kMarble, kWood, kStone, kCloud, kHighCloud };
// Grid cells per side of the terrain; one cell is one scene unit.
constexpr int kTerrainCells = 160;
constexpr double kWaterLevel = 10;
// The terrain generator's seed, and the height of the highest hill.
constexpr short kTerrainSeed = 31;
constexpr double kPeak = 75;

// The terrain as the terrain editor makes one: a fractal terrain, lowered
// toward the front so that the sea lies there and hills stand behind it,
// then weathered by thermal and run-off passes. The passes prepare neither
// border nor clusters; the caller does.
void ShapeTerrain(Terrain& terrain) {
  GenerateFractalTerrain(&terrain, nullptr, kTerrainSeed);
  terrain.Lock();
  int low = 32767, high = -32768;
  for (int y = 0; y < kTerrainCells; ++y)
    for (int x = 0; x < kTerrainCells; ++x) {
      low = std::min(low, terrain.GetAltitude(x, y));
      high = std::max(high, terrain.GetAltitude(x, y));
    }
  const double range = std::max(1, high - low);
  for (int y = 0; y < kTerrainCells; ++y)
    for (int x = 0; x < kTerrainCells; ++x) {
      const double back = static_cast<double>(y) / kTerrainCells;
      const double share = (terrain.GetAltitude(x, y) - low) / range;
      const double altitude = (0.12 + 0.88 * back * back) * share * kPeak / Terrain::kAltitudeScale;
      terrain.SetAltitude(x, y, static_cast<int>(altitude));
    }
  terrain.Unlock();
  for (int i = 0; i < 2; ++i) ErodeThermal(&terrain);
  TRuissellement runOff(&terrain);
  for (int i = 0; i < 3; ++i) runOff.Run(0);
}

CLR Rgb(int r, int g, int b) {
  return CLR{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

void SetMap(TableDeCouleurs& map, std::initializer_list<VALCLR> keys) {
  map.Flush();
  for (const VALCLR& k : keys) map.Add(k);
}

// A procedural material: one noise layer of the code at the scale through
// the colour map.
Texture* Procedural(int noise, float scale, bool fractal, std::initializer_list<VALCLR> colours) {
  auto* m = new Texture;
  m->colourMode = Texture::ColourProcedural;
  FNCT& layer = m->colourFunction[0];
  layer.noiseCode = static_cast<std::uint8_t>(noise);
  layer.scale = {scale, scale, scale};
  layer.fractalOn = fractal ? 1 : 0;
  layer.octaves = 4;
  SetMap(m->colourMap, colours);
  return m;
}

// Wavy veins for the marble's bands, ripples for the wood's rings: the
// layer's turbulence (the render divides its frequency by the preparation
// factor, as it multiplies the scale).
void Turbulent(Texture& m, float amplitude, float frequency, int octaves) {
  FNCT& layer = m.colourFunction[0];
  layer.turbulenceOn = 1;
  layer.turbulence.amplitude = amplitude;
  layer.turbulence.frequency = frequency;
  layer.turbulence.octaves = static_cast<std::int16_t>(octaves);
}

// A cloud layer's material. The sky adds a cloud's lit colour times its
// opacity, so the transparency, not the colour, opens the gaps: the same
// noise is clear below the function value clear, solid above solid.
Texture* Cloud(float scale, float clear, float solid, std::initializer_list<VALCLR> colours) {
  Texture* m = Procedural(1, scale, true, colours);
  TransparencyParams& t = m->transparency;
  t.variable = 1;
  t.globalTransparency = 1;
  t.function = m->colourFunction;
  t.transparencyFilter.Flush();
  for (auto [x, y] : {std::pair<float, int>{0, 10000}, {clear, 10000}, {solid, 0}, {1, 0}}) {
    FILTRE key;
    key.point = {static_cast<std::int16_t>(std::lround(x * 10000)), static_cast<std::int16_t>(y)};
    t.transparencyFilter.Add(key);
  }
  t.transparencyFilter.identity = 0;
  return m;
}

VECTEUR Unit(VECTEUR v) { return Normalized(v); }

// The camera at eye looking at target, level: its matrix maps (side, up,
// view) to the scene, the side pointing to the picture's left.
void Aim(TCamera& camera, const VECTEUR& eye, const VECTEUR& target) {
  const VECTEUR view = Unit(target - eye);
  const VECTEUR side = Unit(Cross({0, 0, 1}, view));
  const VECTEUR up = Cross(view, side);
  const VECTEUR axes[3] = {side, up, view};
  for (int c = 0; c < 3; ++c) {
    camera.forward.m[0][c] = static_cast<float>(axes[c].x);
    camera.forward.m[1][c] = static_cast<float>(axes[c].y);
    camera.forward.m[2][c] = static_cast<float>(axes[c].z);
  }
  camera.inverse = camera.forward;
  camera.inverse.Invert();
  camera.normal = view;
  camera.center = eye;
  // A camera is what its keys say at the scene's time: make this its key.
  camera.SetObjectAtTime(nullptr, 0, false);
}

void Place(Obj& object, VECTEUR at, float sx, float sy, float sz) {
  object.Scale(sx, sy, sz, nullptr, false);
  object.center = at;
}

}  // namespace

LandscapeScene::LandscapeScene() {
  InitNoise();
  KorSrand(kSeed);
  Build();
}

// The scene releases its objects, materials and cloud layers.
LandscapeScene::~LandscapeScene() = default;

void LandscapeScene::Build() {
  // Materials, in the order of their indices.
  materials_.Add(Procedural(1, 9, true,
                            {VALCLR{0, Rgb(120, 104, 70)}, VALCLR{3500, Rgb(84, 120, 48)},
                             VALCLR{6500, Rgb(60, 96, 40)}, VALCLR{10000, Rgb(150, 140, 120)}}));
  Texture* water = Procedural(5, 3, false, {VALCLR{0, Rgb(20, 60, 90)}, VALCLR{10000, Rgb(40, 90, 120)}});
  water->reflection.reflectivity = 0.55f;
  water->transparency.globalTransparency = 0.15f;
  materials_.Add(water);
  // A render scales a scene material's layers by 4.5 (1.5 times its factor
  // 3) and a cloud's by 1.5. The marble's bands repeat every 2 x 4.5 x 0.25
  // = 2.25 units, four across the sphere; the wood's rings lie 1 to 2 units
  // apart, several across the block.
  Texture* marble = Procedural(9, 0.25f, false,
                               {VALCLR{0, Rgb(235, 230, 220)}, VALCLR{3800, Rgb(228, 222, 214)},
                                VALCLR{5000, Rgb(120, 110, 130)}, VALCLR{6200, Rgb(225, 220, 215)},
                                VALCLR{10000, Rgb(235, 230, 220)}});
  Turbulent(*marble, 0.45f, 0.5f, 3);
  marble->specular.SetSpecularParams(0.7f, 0.35f, false);
  materials_.Add(marble);
  Texture* wood = Procedural(10, 0.15f, false,
                             {VALCLR{0, Rgb(170, 110, 55)}, VALCLR{6500, Rgb(150, 92, 45)},
                              VALCLR{9000, Rgb(95, 55, 25)}, VALCLR{10000, Rgb(170, 110, 55)}});
  Turbulent(*wood, 0.25f, 1.0f, 2);
  // Rings about the block's own vertical axis: end grain on top, grain on the sides.
  wood->worldCoordinates = 0;
  materials_.Add(wood);
  materials_.Add(Procedural(1, 0.7f, true, {VALCLR{0, Rgb(110, 110, 115)}, VALCLR{10000, Rgb(200, 195, 185)}}));
  // A cloud's point is 0.0005 of the scene's: the low layer, seen 1000 to
  // 6000 units away, lies 0.5 to 3 units off, where noise of scale 0.12
  // makes puffs; the high one, three times as far, thinner and wider. Both
  // are a little blue, so that the warm sun leaves them bluer than red.
  materials_.Add(Cloud(0.12f, 0.45f, 0.6f, {VALCLR{0, Rgb(224, 232, 255)}, VALCLR{10000, Rgb(190, 200, 225)}}));
  materials_.Add(Cloud(0.4f, 0.5f, 0.7f, {VALCLR{0, Rgb(230, 238, 255)}, VALCLR{10000, Rgb(212, 222, 245)}}));

  auto terrain = std::make_unique<Terrain>(kTerrainCells, kTerrainCells, kGround);
  ShapeTerrain(*terrain);
  terrain->PrepareEdges();
  terrain->PrepareClusters();
  terrain->center = {0, 0, 0};
  objects_.Add(terrain.release());

  auto sea = std::make_unique<InfinitePlane>(kWater);
  sea->center = {0, 0, kWaterLevel};
  objects_.Add(sea.release());

  auto sphere = std::make_unique<Sph>(kMarble);
  Place(*sphere, {-18, -48, kWaterLevel + 4}, 5, 5, 5);
  objects_.Add(sphere.release());
  auto cube = std::make_unique<TCube>(kWood);
  Place(*cube, {14, -52, kWaterLevel + 2}, 3.5f, 3.5f, 3.5f);
  objects_.Add(cube.release());
  auto column = std::make_unique<Cyl>(kStone);
  Place(*column, {2, -30, kWaterLevel + 5}, 1.6f, 1.6f, 8);
  objects_.Add(column.release());
  auto cone = std::make_unique<TCone>(kStone);
  Place(*cone, {-4, -58, kWaterLevel + 2}, 2, 2, 3);
  objects_.Add(cone.release());

  auto sun = std::make_unique<TDirectionLight>();
  sun->normal = Unit({-0.45, 0.65, -0.55});
  sun->colour = {1, 0.97f, 0.9f};
  objects_.Add(sun.release());

  auto camera = std::make_unique<TCamera>(nullptr);
  Aim(*camera, {0, -95, 24}, {0, 10, 14});
  objects_.Add(camera.release());

  // A layer fades with the square of horizonThickness x altitude / distance:
  // at 10 both stay dense down to some 6 degrees above the horizon.
  auto low = new CloudLayer;
  low->altitude = 300;
  low->horizonThickness = 10;
  low->exposure = -0.5f;  // lit at full strength the puffs clip to a flat white
  low->material = materials_[kCloud];
  auto highLayer = new CloudLayer;
  highLayer->altitude = 900;
  highLayer->horizonThickness = 10;
  highLayer->exposure = -0.5f;
  highLayer->material = materials_[kHighCloud];
  cloudLayers_.Add(low);
  cloudLayers_.Add(highLayer);
  // The layers own their materials; the list keeps none twice.
  materials_.Detach(kHighCloud);
  materials_.Detach(kCloud);

  // The sky: the new-scene sun colour, a gradient of our own toward the zenith.
  SetMap(scene.SunColorMap, {VALCLR{10000, Rgb(240, 255, 255)}});
  SetMap(scene.SkyColorMap, {VALCLR{0, Rgb(205, 222, 240)}, VALCLR{10000, Rgb(100, 160, 255)}});
  // A mist over the sea that thins with height. Its thickness is an exact
  // third of a float, so that the scene file, which stores it three times
  // over, gives it back unchanged.
  scene.AltitudeFogDensity = 0.004f;
  scene.AltitudeFogAltitude = static_cast<float>(kWaterLevel);
  scene.AltitudeFogFalloff = 0.125f;
}

bool RenderLandscape(LandscapeScene& landscape, Image& picture, const RenderProgress& progress, RenderStats& stats) {
  TEnvironment& env = EngineEnvironment();
  const int width = env.OutputWidth, height = env.OutputHeight;
  if (!picture.Allocate(width, height, kColourImage)) return false;
  // The render dialog's floors.
  if (env.quality.samplesPerPass < 2) env.quality.samplesPerPass = 2;
  if (!(env.quality.threshold > 0)) env.quality.threshold = 1.0f;

  TArray<TLight*> lights(4, 0, 4);
  TGlobalInfo info;
  info.scene = &landscape.scene;
  info.lights = &lights;
  TDrawInfo draw;
  PreparerRender(&landscape, &info, &draw, 1.0f);

  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t raysBefore = TracedRayCount();
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const int band = std::max(1, height / 16);
  bool done = false;
  if (ImagePixels pixels(picture); pixels.Rows()) {
    done = true;
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = pixels.Row(y);
      for (int x = 0; x < width; ++x) {
        CLRINT c;
        SampleRect(static_cast<float>(x), static_cast<float>(y), c, &info, &draw, nullptr);
        row[3 * x] = static_cast<std::uint8_t>(std::min<int>(c.b, 255));
        row[3 * x + 1] = static_cast<std::uint8_t>(std::min<int>(c.g, 255));
        row[3 * x + 2] = static_cast<std::uint8_t>(std::min<int>(c.r, 255));
      }
      if (progress && ((y + 1) % band == 0 || y + 1 == height)) progress(y + 1, seconds());
    }
  }
  stats.seconds = seconds();
  stats.rays = static_cast<std::uint32_t>(TracedRayCount() - raysBefore);

  for (Texture* m : *landscape.scene.materials)
    if (m) m->DePreparer(3.0f);
  for (CloudLayer* l : *landscape.scene.cloudLayers)
    if (l && l->material) l->material->DePreparer(1.0f);
  for (TLight* l : lights) ReleaseObject(l);
  return done;
}
