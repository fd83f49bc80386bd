/*
 * Forwards frame preparation and pixel requests to the engine, passing references on as pointers
 * and pixel coordinates as floats. TheEngineSampler hands out one shared instance, created on its
 * first call.
 */
#include "app/render/render_sampler.h"

#include "engine/render/pixel_sampling.h"
#include "engine/render/render_preparation.h"

void EngineSampler::Prepare(SceneWindow* window, TGlobalInfo& info, TDrawInfo& draw, float zoom) {
  PreparerRender(window, &info, &draw, zoom);
}

void EngineSampler::Sample(int x, int y, CLRINT& colour, TGlobalInfo& info, TDrawInfo& draw, TCamera** cameras) {
  SampleRect(static_cast<float>(x), static_cast<float>(y), colour, &info, &draw, cameras);
}

EngineSampler& TheEngineSampler() {
  static EngineSampler sampler;
  return sampler;
}
