#pragma once
// For the shading and light tests: a render context and render-wide state
// over one scene, traced by a recording tracer, with the render settings of
// the engine's block set for the test and given back afterwards.
#include <gtest/gtest.h>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/materials/noise_tables.h"
#include "engine/test_support/recording_tracer.h"
#include "runtime/kor_array.h"

class ShadingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }

  ShadingTest() : saved_(EngineEnvironment()) {
    TRenderQuality& q = Quality();
    q = TRenderQuality{};
    q.subRays = q.castShadows = q.reflections = q.transparency = 1;
    q.superSampling = q.softShadows = q.applyMaterials = 1;
    q.samplesPerPass = 3;
    q.threshold = 0;
    EngineEnvironment().BakeMode = 0;
    info.scene = &scene;
    info.rendering = true;
    global.scene = &scene;
    global.lights = &lights;
    tracer.Attach(global);
    tracer.answer = {255, 255, 255};
  }
  ~ShadingTest() override {
    scene.ForgetBorrowed(TPaysage::kBorrowedObjects | TPaysage::kBorrowedMaterials);  // the tests' own
    EngineEnvironment() = saved_;
  }

  static TRenderQuality& Quality() { return EngineEnvironment().quality; }

  static Ray RayFrom(VECTEUR origin, VECTEUR direction, float contribution = 1) {
    Ray r;
    r.origin = origin;
    r.direction = direction;
    r.contribution = contribution;
    return r;
  }

  TPaysage scene;
  TArray<Texture*>& materials = *scene.materials;
  TArray<TLight*> lights{1, 0, 1};
  TDrawInfo info;
  TGlobalInfo global;
  RecordingTracer tracer;

 private:
  TEnvironment saved_;
};
