#include "engine/render/camera_rays.h"

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "runtime/kor_random.h"

namespace {

// The lens of a blurred camera: the stratified pattern walks the pixel's
// sub-positions, the random one is uniform over the disc.
constexpr double kFourPi = 12.566370616;
constexpr double kTwoPiOverRandMax = 0.00019175339082219803;
constexpr double kOverRandMax = 3.05185e-5;

inline VECTEUR UnitOrSame(const VECTEUR& v) {
  const double len = Length(v);
  return len != 0 ? v * (1.0 / len) : v;
}

// optique's body, inline in LaunchARay: called from it, it went through
// the engine's PLT for every camera ray.
[[gnu::always_inline]] inline void CameraRay(float x, float y, float width, Ray* ray, TDrawInfo* draw) {
  TPaysage* scene = draw->scene;
  if (scene) {
    x += scene->renderOffsetX;
    y += scene->renderOffsetY;
  }
  VECTEUR d;
  if (scene && scene->panoramicView && !EngineEnvironment().RenderIntoMainView && draw->rendering) {
    const float k = scene->panoramicAngle / width;
    const float a = -k * x, b = k * y;
    d = {std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b)};
  } else {
    d = UnitOrSame({-18.0 * x, 18.0 * y, static_cast<double>(draw->focal) * width * draw->zoom});
  }
  TCamera* camera = draw->camera ? draw->camera : GetActiveCamera(draw);
  ray->travelled = 0;
  ray->origin = camera ? camera->GetCenter() : VECTEUR{};
  ray->direction = camera ? camera->forward * d : d;
  ray->contribution = 1.0f;
  ray->weight = 1.0f;
  ray->level = 1;
  const TArray<TObject3D*>* around = draw->enclosingObjects;
  if (around && around->GetItemsInContainer() > 0)
    ray->skipList.CopyFrom(around);  // reuses the ray's own storage
  else
    ray->skipList = nullptr;
}

}  // namespace

void optique(float x, float y, float width, Ray* ray, TDrawInfo* draw) { CameraRay(x, y, width, ray, draw); }

void LaunchARay(Ray* ray, float px, float py, TDrawInfo* draw) {
  // A prepared context is already rendering: threads sharing it only read.
  if (!draw->rendering) draw->rendering = true;
  const TEnvironment& env = EngineEnvironment();
  const int w = env.OutputWidth, h = env.OutputHeight;
  CameraRay(px - static_cast<float>(w / 2) - 1, py - static_cast<float>(h / 2) - 1, static_cast<float>(w), ray,
            draw);
  // A focus at or behind the eye has no sharp plane in front of the lens.
  if (draw->blur == 0 || !(draw->focusDistance > 0)) return;

  double angle, radius;
  if (env.quality.antialiasSuperior || (env.quality.superSampling && env.quality.depthOfField)) {
    const float fx = px - std::floor(px), fy = py - std::floor(py);
    angle = fx * kFourPi;
    radius = std::sqrt(2.0 * fy);
  } else {
    angle = KorRand() * kTwoPiOverRandMax;
    radius = std::sqrt(KorRand() * kOverRandMax);
  }
  const float f = draw->focusDistance;
  const VECTEUR o = ray->origin, dir = ray->direction;
  const VECTEUR focusPoint{static_cast<float>(o.x) + f * static_cast<float>(dir.x),
                           static_cast<float>(o.y) + f * static_cast<float>(dir.y),
                           static_cast<float>(o.z) + f * static_cast<float>(dir.z)};
  const double c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  ray->origin = o + radius * (c * draw->lensU + s * draw->lensV);
  ray->direction = UnitOrSame(focusPoint - ray->origin);
}
