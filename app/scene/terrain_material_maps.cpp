/*
 * Turns a terrain's material into a colour map and a bump map by dropping one ray per pixel onto
 * the terrain. The first pass shades each hit, stores its colour in the picture and keeps the
 * normal's height in a list of samples; the second pass scales that list to greys and needs no
 * rays. Each map is written after its pass, once the overwrite question allows it. Escape ends a
 * pass but not the export, so the rows not reached stay black. The engine's shared render settings
 * are changed for the first pass and restored after it.
 */
#include "app/scene/terrain_material_maps.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/image.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "app/scene/list_expanders.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/world_normal.h"
#include "engine/materials/texture.h"
#include "engine/render/render_preparation.h"

namespace {

// Preparing and giving back the material must use the same factor.
constexpr float kPrepareFactor = 3.0f;

// The bake's render settings, and the user's back on every way out.
class BakeSettings {
 public:
  // The members are initialised in the order they are declared, so the reference must stay ahead
  // of the two copies read through it.
  BakeSettings() : env_(EngineEnvironment()), saved_(env_.quality), savedMode_(env_.BakeMode) {
    // Starts from zeros, so that no setting of the user's reaches the bake.
    TRenderQuality q{};
    q.applyMaterials = 1;
    q.samplesPerPass = 1;
    q.threshold = 1.0f;
    q.motionBlur = 0;
    env_.quality = q;
    env_.BakeMode = 1;
  }
  ~BakeSettings() { Restore(); }
  void Restore() {
    env_.quality = saved_;
    env_.BakeMode = savedMode_;
  }
  BakeSettings(const BakeSettings&) = delete;
  BakeSettings& operator=(const BakeSettings&) = delete;

 private:
  TEnvironment& env_;
  TRenderQuality saved_;
  std::uint8_t savedMode_;
};

// The material prepared for the scene's leaf objects, given back at the end.
class PreparedMaterial {
 public:
  PreparedMaterial(Texture* m, TPaysage* scene) : m_(m) {
    if (scene && scene->objects) ExpandListAllAggregates(&leaves_, scene->objects);
    if (m_) m_->Preparer(scene, &leaves_, kPrepareFactor);
  }
  ~PreparedMaterial() {
    // The list of leaves is a member, so it still exists while the material is given back.
    if (m_) m_->DePreparer(kPrepareFactor);
  }
  PreparedMaterial(const PreparedMaterial&) = delete;
  PreparedMaterial& operator=(const PreparedMaterial&) = delete;

 private:
  Texture* m_;
  TArray<TObject3D*> leaves_{8, 0, 8};
};

// The scene's material of the terrain; an index past the list takes the
// first material, as the tracer does, and an empty list none.
Texture* TerrainMaterial(TPaysage* scene, const Terrain& terrain) {
  if (!scene || !scene->materials || scene->materials->Count() == 0) return nullptr;
  const int index = terrain.material < scene->materials->Count() ? terrain.material : 0;
  return (*scene->materials)[index];
}

// Clears the picture, then sets its pixels row by row (grid row y in stored
// row y) until Escape is down, with the progress and the events after each
// row. False when the pixels cannot be had.
template <class SetPixel>
bool FillPicture(Image& picture, TProgres& progress, SetPixel&& set) {
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return false;
  // Clearing comes first because Escape may leave rows that are not set.
  for (int r = 0; r < picture.height; ++r) std::fill_n(pixels.Row(r), 3 * picture.width, std::uint8_t{0});
  for (int y = 0; y < picture.height && !IsKeyDown(Key::Escape); ++y) {
    std::uint8_t* row = pixels.Row(y);
    for (int x = 0; x < picture.width && !IsKeyDown(Key::Escape); ++x) set(x, y, row + 3 * x);
    progress.SetProgress(static_cast<float>(y + 1));
    PumpEvents();
  }
  // A pass stopped by Escape also returns true, and the caller goes on to write the picture.
  return true;
}

// The colour and bump value the bake mode gives at grid point (gx, gy):
// a ray straight down in the terrain's own axes, hit as a render hits it.
bool SampleAt(Terrain& terrain, Texture* m, double gx, double gy, TGlobalInfo& gi, TDrawInfo& draw, CLRINT& colour,
              float& bump) {
  VECTEUR top{gx - terrain.width / 2, gy - terrain.height / 2, 10000};
  // Both points go through the terrain's transformation and their difference gives the direction,
  // so a rotated terrain is still met along its own vertical.
  VECTEUR below{top.x, top.y, top.z - 1};
  terrain.AppliquerTransformation(&top);
  terrain.AppliquerTransformation(&below);
  Ray ray;
  ray.origin = top;
  ray.direction = below - top;
  const double length = Length(ray.direction);
  // A transformation that collapses the vertical leaves no direction, and the division below would
  // be by zero.
  if (length == 0) return false;
  ray.direction = ray.direction * (1.0 / length);
  ray.level = 0;
  ray.contribution = 1.0f;
  double t = 200000;
  VECTEUR p, n;
  if (!terrain.FindNearestIntersection(&ray, &draw, t, p, n)) return false;
  ImpactInfo hit;
  hit.worldPoint = ray.origin + t * ray.direction;
  HitVectorsOf(&terrain, p, n, hit.objectPoint, hit.worldNormal, hit.objectNormal);
  if (!m) return false;
  m->ExtraireAspect(hit, static_cast<float>(t), &ray, colour, &gi, &draw, &terrain, 0.01f);
  // Read after the material has been evaluated, because its bumps change the normal. Before that
  // call the value would describe the bare terrain.
  bump = static_cast<float>(hit.worldNormal.z);
  return true;
}

}  // namespace

bool BakeTerrainMaps(TerrainExportRequest& r, ExportAnswers& answers, int width, int height, bool quoted,
                     double& spread) {
  // Set before the first return, so the caller has a usable value after a failure too.
  spread = 1;
  Terrain& terrain = *r.terrain;
  Image picture;
  if (!AllocatePicture(picture, width, height, "None")) return false;
  std::vector<float> samples;
  try {
    samples.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    return false;
  }
  // Grid units per pixel: a width of 6 over 7 pixels gives 0.857, so the last column samples at
  // 5.14.
  const float sx = static_cast<float>(terrain.width) / static_cast<float>(width);
  const float sy = static_cast<float>(terrain.height) / static_cast<float>(height);
  Texture* m = TerrainMaterial(r.scene, terrain);
  {
    // Declared before the prepared material and thus destroyed after it. Both are undone at the
    // end of this block, before any question is asked or file written.
    BakeSettings settings;
    PreparedMaterial prepared(m, r.scene);
    // An Escape still held from before would otherwise end the pass at its first row.
    WaitForEscapeRelease();
    TProgres progress(static_cast<float>(height), "Generating material map");
    TGlobalInfo gi;
    gi.mode = 0;
    gi.scene = r.scene;
    TDrawInfo draw;
    draw.scene = r.scene;
    draw.rendering = true;
    draw.clipAltitude = TDrawInfo::kNoClipAltitude;
    InitVariables(&gi, &draw);
    const bool filled = FillPicture(picture, progress, [&](int x, int y, std::uint8_t* pixel) {
      CLRINT colour;
      float bump = 0;
      // A ray that misses, or a scene without materials, gives black and a bump of 0.
      if (!SampleAt(terrain, m, x * sx, y * sy, gi, draw, colour, bump)) colour = CLRINT{}, bump = 0;
      // Capped before it is narrowed to a byte: 300 becomes 255 instead of wrapping to 44. Pixels
      // are stored blue first.
      pixel[0] = static_cast<std::uint8_t>(std::min<int>(colour.b, 255));
      pixel[1] = static_cast<std::uint8_t>(std::min<int>(colour.g, 255));
      pixel[2] = static_cast<std::uint8_t>(std::min<int>(colour.r, 255));
      samples[static_cast<std::size_t>(y) * width + x] = bump;
    });
    if (!filled) return false;
  }
  if (!AskBeforeWriting(answers, ExportFile::kColourMap, r.paths.colourMap, &r.colourMap, quoted)) return false;
  WritePicture(picture, r.paths.colourMap.c_str(), r.colourMap.depth, r.colourMap.format, r.colourMap.dither != 0,
               r.colourMap.quality);

  float lowest = 1000000, highest = -1000000;
  for (float v : samples) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Equal samples would divide by zero below. This makes the range 1 and all greys 0.
  if (lowest == highest) highest = lowest + 1;
  const float scale = 255 / (highest - lowest);
  // The range of normal heights that the greys 0 to 255 stand for, handed back to the caller.
  spread = highest - lowest;
  {
    TProgres progress(static_cast<float>(height), "Generating bump map");
    // Nothing waits for Escape here, so a key still held from the first pass leaves the bump map
    // black.
    const bool filled = FillPicture(picture, progress, [&](int x, int y, std::uint8_t* pixel) {
      const float v = samples[static_cast<std::size_t>(y) * width + x];
      // With samples from 0 to 0.8 the scale is 318.75, and 0.4 becomes 127.
      pixel[0] = pixel[1] = pixel[2] =
          static_cast<std::uint8_t>(std::clamp(static_cast<int>((v - lowest) * scale), 0, 255));
    });
    if (!filled) return false;
  }
  // A refusal here returns false with the colour map already written.
  if (!AskBeforeWriting(answers, ExportFile::kBumpMap, r.paths.bumpMap, &r.bumpMap, quoted)) return false;
  // POV-Ray reads an 8-bit bump map's palette indices as the heights.
  WritePicture(picture, r.paths.bumpMap.c_str(), r.bumpMap.depth, r.bumpMap.format, r.bumpMap.dither != 0,
               r.bumpMap.quality, true);
  return true;
}
