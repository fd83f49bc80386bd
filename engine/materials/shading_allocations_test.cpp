// Shading a hit allocates nothing once the per-thread pools have grown:
// shadow, reflected and transmitted rays copy their parent's inside list,
// which a camera in glass or fog carries on every ray.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/nearest_hit_tracer.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"

namespace {

class ShadingAllocationsTest : public ShadingTest {};

TEST_F(ShadingAllocationsTest, NoAllocationPerRayOnceWarm) {
  Texture glass, floor, fog;
  MakeOneColour(glass, Rgb(180, 200, 255));
  glass.transparency.globalTransparency = 0.6f;
  glass.transparency.refractionIndex = 1.5f;
  glass.reflection.reflectivity = 0.3f;
  glass.bumpFunction[glass.bumpFunction.LowerBound()].noiseCode = 1;
  MakeOneColour(floor, Rgb(90, 120, 60));
  MakeOneColour(fog, Rgb(200, 200, 200));
  fog.transparency.globalTransparency = 0.9f;
  fog.transparency.refractionIndex = 1;
  materials.Add(&glass);
  materials.Add(&floor);
  materials.Add(&fog);
  Sph ball(0);
  TPlane ground(1);
  ground.center = {0, 0, -2};

  TDirectionLight sun;
  sun.normal = Normalized({-0.3, 0.2, -1});
  sun.size = 0.05f;
  TPointLight lamp;
  lamp.center = {3, 2, 6};
  lights.Add(&sun);
  lights.Add(&lamp);
  global.sun = &sun;

  NearestHitTracer real;
  real.objects = {&ball, &ground};
  real.record = false;
  real.Attach(global);

  // Camera rays from inside a few (4) and many (6) enclosing volumes of fog.
  std::vector<std::unique_ptr<TestObj>> volumes;
  for (int i = 0; i < 6; ++i) volumes.push_back(std::make_unique<TestObj>(2));
  for (const int around : {0, 4, 6}) {
    SCOPED_TRACE(around);
    Ray camera = RayFrom({0.2, 0.1, 5}, Normalized({0.05, 0.02, -1}));
    for (int i = 0; i < around; ++i) InsideListAdd(camera, volumes[i].get());
    CLRINT colour;
    TraceRayByMode(&camera, &info, 200000, colour, &global);  // the pools grow here
    const int perTrace = real.traced;
    ASSERT_GT(perTrace, 10) << "reflection, transmission and shadow rays were traced";
    AllocationCounter counter;
    for (int i = 0; i < 20; ++i) TraceRayByMode(&camera, &info, 200000, colour, &global);
    EXPECT_EQ(counter.Count(), 0);
    real.traced = 0;
  }
}

}  // namespace
