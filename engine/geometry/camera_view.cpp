/*
 * Copies the active camera's state into the drawing context, then projects world points from that
 * copy. GetActiveCamera has to run before ProjectPerspectiveView, which reads camera, position and
 * focal from the context and never looks at the scene.
 */
#include "engine/geometry/camera_view.h"

#include <cmath>
#include <memory>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"

TCamera* GetActiveCamera(TDrawInfo* info) {
  if (!info || !info->scene) return nullptr;
  TCamera* camera = nullptr;
  if (ObjectsList* objects = info->scene->objects) {
    for (BasicObject* o : *objects)
      if (o && o->type == BasicObject::TypeCamera) {
        camera = static_cast<TCamera*>(o);
        break;
      }
  }
  if (!camera) {
    // Built on first need and owned by the context, so later calls return the same camera.
    if (!info->defaultCamera) info->defaultCamera = std::make_unique<TCamera>(nullptr);
    camera = static_cast<TCamera*>(info->defaultCamera.get());
  }
  info->focal = camera->focal;
  info->viewDirection = camera->normal;
  info->cameraPosition = camera->GetCenter();
  info->rollOn = camera->keepLevel;
  // The roll angle is the switch's byte taken as degrees.
  const double roll = static_cast<signed char>(camera->keepLevel ? 1 : 0) * 3.141592654 / 180;
  info->rollCos = static_cast<float>(std::cos(roll));
  info->rollSin = static_cast<float>(std::sin(roll));
  info->blur = camera->blur;
  // Without blur the lens axes keep their previous values and viewDirection keeps the length of
  // the camera's normal, which need not be 1.
  if (info->blur != 0) {
    VECTEUR side, up, view;
    camera->BuildCameraBase(info->scene, CurrentSceneTime(info), info->viewDirection, side, up, view);
    const double lens = static_cast<double>(camera->focal) * camera->blur;
    info->lensV = side * lens;
    info->lensU = up * lens;
    info->viewDirection = view;
  }
  info->focusDistance = camera->focus;
  info->camera = camera;
  return camera;
}

void ProjectPerspectiveView(TDrawInfo* info, float& x, float& y, VECTEUR point) {
  x = y = kOffViewCoordinate;
  if (!info || !info->camera) return;
  const VECTEUR q = info->camera->inverse * (point - info->cameraPosition);
  // The negated test also rejects NaN. Depth loses its sign, so points behind the eye are
  // projected too.
  if (!(std::fabs(q.z) > 0)) return;
  const double cx = info->centreX, cy = info->centreY;
  // Pixels per world unit at this depth: centreX 201, focal 17.5, depth 100 and zoom 1.5 give
  // about 5.89.
  const double m = (2 * cx + 2) * info->focal / (18 * std::fabs(q.z)) * info->zoom;
  const double px = cx - m * q.x, py = cy - m * q.y - 1;
  // Far off-screen points stay far off-screen but finite.
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  x = static_cast<float>(std::fmax(-kOffViewCoordinate, std::fmin(kOffViewCoordinate, px)));
  y = static_cast<float>(std::fmax(-kOffViewCoordinate, std::fmin(kOffViewCoordinate, py)));
}
