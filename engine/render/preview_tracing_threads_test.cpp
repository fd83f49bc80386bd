/*
 * Renders one small marble preview on the calling thread, then the same preview on four threads.
 * The lone render runs first because its pixels and its ray count are the reference for the
 * others. Each preview owns its scene, lights, material and pixel buffer, so the threads meet only
 * in engine-wide state such as the ray counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/materials/noise_tables.h"
#include "engine/materials/texture.h"
#include "engine/render/preview_tracing.h"
#include "engine/render/ray_shading.h"

namespace {

// One material preview on its own copies, as a preview thread renders it:
// a reflective marble sphere over the checkered floor.
struct Preview {
  TPaysage scene;
  TArray<TLight*> lights{1, 0, 1};
  Texture material;
  TGlobalInfo global;
  TDrawInfo draw;
  std::vector<CLRINT> pixels;

  Preview() {
    material.colourMode = Texture::ColourProcedural;
    material.colourFunction[0].noiseCode = 9;
    material.reflection.reflectivity = 0.4f;
    material.transparency.globalTransparency = 0.3f;
    material.Preparer(nullptr, nullptr, 1.0f);
    global.mode = 1;
    global.shape = PreviewSphere;
    global.floorAltitude = -1;
    global.previewScale = 1;
    // These pointers aim at this object's own members, so a copied or moved Preview would still
    // point into the old one.
    global.material = &material;
    global.scene = &scene;
    global.lights = &lights;
    draw.scene = &scene;
    draw.rendering = true;
  }
  void Render(int size) {
    pixels.clear();
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        Ray ray;
        ray.origin = {0, -4, 0.3};
        // With size 24, x = 0 gives -12 / 9.6 = -1.25 and x = 12 gives 0; y = 0 gives +1.25, so
        // rows run from the top down.
        ray.direction = Normalized({(x - size / 2.0) / (0.4 * size), 1.0, (size / 2.0 - y) / (0.4 * size)});
        ray.contribution = 1;
        CLRINT c;
        ExtraireRay(&ray, &draw, 200000, c, &global);
        pixels.push_back(c);
      }
  }
};

// Four previews at once give the pictures one alone gives, and the shared
// ray counter loses none of their rays.
TEST(PreviewTracingThreads, FourPreviewsAtOnceMatchOneAlone) {
  ASSERT_TRUE(InitNoise());
  constexpr int kSize = 24;
  Preview alone;
  const std::uint32_t before = TracedRayCount();
  alone.Render(kSize);
  const std::uint32_t perPreview = TracedRayCount() - before;
  // More than 576 rays means some pixels traced further rays beyond their first.
  ASSERT_GT(perPreview, std::uint32_t(kSize * kSize));

  std::vector<std::unique_ptr<Preview>> previews;
  for (int i = 0; i < 4; ++i) previews.push_back(std::make_unique<Preview>());
  const std::uint32_t start = TracedRayCount();
  std::vector<std::thread> threads;
  for (auto& p : previews) threads.emplace_back([&p] { p->Render(kSize); });
  // Joining first makes the pixels and each thread's final count visible here.
  for (std::thread& t : threads) t.join();
  // Unsigned subtraction keeps the difference right even if the counter wraps.
  EXPECT_EQ(TracedRayCount() - start, 4 * perPreview);
  for (auto& p : previews) {
    ASSERT_EQ(p->pixels.size(), alone.pixels.size());
    for (std::size_t i = 0; i < alone.pixels.size(); ++i) {
      ASSERT_EQ(p->pixels[i].r, alone.pixels[i].r) << i;
      ASSERT_EQ(p->pixels[i].g, alone.pixels[i].g) << i;
      ASSERT_EQ(p->pixels[i].b, alone.pixels[i].b) << i;
    }
  }
}

}  // namespace
