/*
 * Takes one engine sample at a point, first switching the camera when an index and cameras exist.
 */
#include "app/render/engine_subpixel_sampler.h"

#include "engine/foundation/draw_info.h"
#include "engine/render/pixel_sampling.h"

void EngineSubpixelSampler::SampleAt(float x, float y, CLRINT& colour, int camera, TCamera** table) {
  if (camera >= 0 && cameras_) draw_.camera = cameras_[camera];
  SampleRect(x, y, colour, &info_, &draw_, table);
}
