/*
 * Spreads a frame's cameras over time: one function turns an index and a random fraction into an
 * offset, the other applies it to each camera.
 */
#include "app/render/motion_blur.h"

#include <cmath>

#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "runtime/kor_random.h"

float MotionBlurOffset(int i, float r, float fps, bool cosine) {
  if (!(fps > 0)) return 0;
  const double t = i + r;
  if (cosine) return static_cast<float>((1 - std::cos(t * M_PI * 0.02)) * 0.5 / fps);
  return static_cast<float>(t / (50.0 * fps));
}

void SetMotionBlurCameras(TPaysage& scene, TDrawInfo& draw, TCamera** cameras, bool cosine) {
  if (!cameras) return;
  const float fps = scene.frameRate;
  for (int i = 0; i < kMotionBlurCameras; ++i) {
    // Drawn before the null check, so an empty slot still uses up one number and later cameras
    // keep theirs.
    const float r = fps > 0 ? static_cast<float>(KorRand() * 0.5 / 32767) : 0.0f;
    if (cameras[i]) cameras[i]->GetObjectAtTime(&draw, scene.currentTime + MotionBlurOffset(i, r, fps, cosine));
  }
}
