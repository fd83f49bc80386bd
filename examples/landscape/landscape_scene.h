#pragma once
// The demo landscape, built through the engine's API: a procedural terrain,
// a sea, a few primitives with procedural materials, a sun, cloud layers, the
// sky and the new-scene atmosphere, and a camera. It is the scene window the
// engine reads while it prepares and renders, and it renders itself into a
// picture pixel by pixel.
#include <cstdint>
#include <functional>

#include "engine/foundation/image.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"
#include "runtime/kor_array.h"

class CloudLayer;
class Texture;

class LandscapeScene : public SceneWindow {
 public:
  // Seeds the shared random sequence after the noise tables, so that every
  // build of the scene and every picture of it are the same.
  LandscapeScene();
  ~LandscapeScene() override;
  LandscapeScene(const LandscapeScene&) = delete;
  LandscapeScene& operator=(const LandscapeScene&) = delete;

  float GetFrameRate() const override { return scene.frameRate; }
  TPaysage* GetScene() override { return &scene; }
  ObjectsList* GetSelectedObjects() override { return &selection_; }

  TPaysage scene;

 private:
  void Build();

  // The scene's own lists, which it releases.
  ObjectsList& objects_ = *scene.objects;
  TArray<Texture*>& materials_ = *scene.materials;
  TArray<CloudLayer*>& cloudLayers_ = *scene.cloudLayers;
  ObjectsList selection_;
};

// What one render measured.
struct RenderStats {
  double seconds = 0;
  std::uint64_t rays = 0;  // traced rays, secondary and shadow rays included
};

// Called after each band of rows: rows done so far (from the bottom) and
// seconds since the start.
using RenderProgress = std::function<void(int rowsDone, double seconds)>;

// Renders the scene at the output size and quality of the engine's settings
// (EngineEnvironment()) into picture, a 24-bit picture made to that size:
// PreparerRender, SampleRect for every pixel, rows counted from the bottom,
// channels clamped to 255, then the materials given back. The samples per
// pass are at least 2 and a threshold at or below 0 becomes 1, as the render
// dialog sets them. False when the picture cannot be had.
bool RenderLandscape(LandscapeScene& landscape, Image& picture, const RenderProgress& progress, RenderStats& stats);
