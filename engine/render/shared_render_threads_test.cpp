#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>
#include <vector>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/render/pixel_sampling.h"
#include "engine/render/render_preparation.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"

namespace {

constexpr int kFrameWidth = 40, kFrameHeight = 30;

Texture* NoiseMaterial(int noise, float scale, CLR low, CLR high) {
  auto* m = new Texture;
  m->colourMode = Texture::ColourProcedural;
  m->colourFunction[0].noiseCode = static_cast<std::uint8_t>(noise);
  m->colourFunction[0].scale = {scale, scale, scale};
  m->colourMap.Flush();
  m->colourMap.Add(VALCLR{0, low});
  m->colourMap.Add(VALCLR{10000, high});
  return m;
}

CloudLayer* Layer(float altitude, float exposure, Texture* material) {
  auto* layer = new CloudLayer;
  layer->altitude = altitude;
  layer->horizonThickness = 10;
  layer->exposure = exposure;
  layer->material = material;
  return layer;
}

// A marble sphere over a reflective sea under a sun and two cloud layers,
// one of them reflective (its reflection comes back into the sky), seen by a
// camera low over the sea: half the frame is sky. Prepared once, as a
// render prepares a frame.
class SharedFrame {
 public:
  SharedFrame() : saved_(EngineEnvironment()) {
    TEnvironment& env = EngineEnvironment();
    env.SetRenderSetting(RenderPreview);
    env.OutputWidth = kFrameWidth;
    env.OutputHeight = kFrameHeight;
    env.RenderIntoMainView = 0;
    env.RenderWhat = 3;

    Texture* marble = NoiseMaterial(9, 0.5f, Rgb(230, 225, 215), Rgb(110, 100, 130));
    marble->specular.SetSpecularParams(0.7f, 0.35f, false);
    Texture* sea = NoiseMaterial(5, 3, Rgb(20, 60, 90), Rgb(40, 90, 120));
    sea->reflection.reflectivity = 0.5f;
    window.scene.materials->Add(marble);
    window.scene.materials->Add(sea);
    Texture* shiny = NoiseMaterial(1, 0.4f, Rgb(230, 238, 255), Rgb(190, 200, 225));
    shiny->reflection.reflectivity = 0.3f;
    shiny->transparency.globalTransparency = 0.3f;
    window.scene.cloudLayers->Add(Layer(300, -0.5f, NoiseMaterial(1, 0.12f, Rgb(224, 232, 255), Rgb(150, 160, 200))));
    window.scene.cloudLayers->Add(Layer(900, 0.5f, shiny));

    auto* ball = new Sph(0);
    ball->Scale(3, 3, 3, nullptr, false);
    ball->center = {0, 0, 3};
    window.objects.Add(ball);
    window.objects.Add(new InfinitePlane(1));
    auto* sun = new TDirectionLight;
    sun->normal = Normalized(VECTEUR{-0.45, 0.65, -0.55});
    sun->colour = {1, 0.97f, 0.9f};
    window.objects.Add(sun);
    // Level, looking along y: the columns map side, up and view to -x, z and y.
    auto* camera = new TCamera(nullptr);
    camera->forward.m[0][0] = -1, camera->forward.m[1][1] = 0, camera->forward.m[2][2] = 0;
    camera->forward.m[1][2] = camera->forward.m[2][1] = 1;
    camera->inverse = camera->forward;  // its own inverse
    camera->normal = {0, 1, 0};
    camera->center = {0, -25, 5};
    camera->SetObjectAtTime(nullptr, 0, false);
    window.objects.Add(camera);
    window.scene.ambientLightColour = {0.9f, 0.9f, 1};

    global.scene = &window.scene;
    global.lights = &lights;
    PreparerRender(&window, &global, &draw, 1.0f);
  }
  ~SharedFrame() {
    for (Texture* m : *window.scene.materials) m->DePreparer(3.0f);
    for (CloudLayer* l : *window.scene.cloudLayers) l->material->DePreparer(1.0f);
    for (TLight* l : lights) ReleaseObject(l);
    EngineEnvironment() = saved_;
  }

  // Rows y with y % threads == t for each thread t, all over the one
  // prepared scene, started together.
  std::vector<CLRINT> Render(int threads) {
    std::vector<CLRINT> pixels(kFrameWidth * kFrameHeight);
    std::barrier start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int y = t; y < kFrameHeight; y += threads)
          for (int x = 0; x < kFrameWidth; ++x)
            SampleRect(static_cast<float>(x), static_cast<float>(y), pixels[y * kFrameWidth + x], &global, &draw,
                       nullptr);
      });
    for (std::thread& w : workers) w.join();
    return pixels;
  }

  SceneWindowFixture window;
  TArray<TLight*> lights{1, 0, 1};
  TGlobalInfo global;
  TDrawInfo draw;

 private:
  TEnvironment saved_;
};

std::uint64_t Packed(const CLRINT& c) {
  return std::uint64_t{c.r} << 32 | std::uint64_t{c.g} << 16 | c.b;
}

// A frame rendered on several threads over one prepared scene, each taking
// its own rows, is the frame one thread renders, and leaves the scene's
// lights as they were.
TEST(SharedRenderThreads, RowsOnSeveralThreadsGiveTheOneThreadFrame) {
  SharedFrame frame;
  ASSERT_NE(frame.global.sun, nullptr);
  const VECFLOAT sun = frame.global.sun->colour, ambient = frame.window.scene.ambientLightColour;
  const std::vector<CLRINT> alone = frame.Render(1);
  // Sky, clouds, sphere and sea: many colours, not one flat fill.
  std::set<std::uint64_t> colours;
  for (const CLRINT& c : alone) colours.insert(Packed(c));
  ASSERT_GT(colours.size(), 200u);

  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    const std::vector<CLRINT> shared = frame.Render(threads);
    int differing = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) differing += Packed(shared[i]) != Packed(alone[i]);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(frame.global.sun->colour, sun);
    EXPECT_EQ(frame.window.scene.ambientLightColour, ambient);
  }
}

}  // namespace
