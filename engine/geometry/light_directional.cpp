/*
 * Colour, picking, icon and camera tracking of a light whose colour takes no account of distance.
 * When pointsAtCamera is set and the draw info carries a camera, moves and rotations settle the
 * pose in opposite ways: a move fixes the centre and derives the normal from it, a rotation fixes
 * the normal and derives the centre from it. Picking and the icon are both built on the axes u and
 * v around the centre.
 */
#include "engine/geometry/light_directional.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/sky_layer_light.h"
#include "engine/geometry/wireframe_pen.h"

TDirectionLight::TDirectionLight() : pointsAtCamera(EngineEnvironment().pointsAtCamera) {
  type = TypeDirectionalLight;
  SetName(ObjectNames(type));
}

TDirectionLight& TDirectionLight::operator=(const TDirectionLight& o) {
  if (this == &o) return *this;
  TLight::operator=(o);
  pointsAtCamera = o.pointsAtCamera;
  return *this;
}

// Tests three cubes of half size 8 and gives up at the first one missed. Each test gets its own
// copy of the caller's limit, so a near hit in one cube does not cut short the search in the next;
// t is written only once all three are hit.
BasicObject* TDirectionLight::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR&, VECTEUR&) {
  if (!ray || (info && info->rendering)) return nullptr;
  VECTEUR u = AxisU(), v = AxisV(), n = normal, c = center;
  VECTEUR lo{-8, -8, -8}, hi{8, 8, 8};
  double nearest = t;
  for (int arm = 0; arm < 3; ++arm) {
    double d = t;
    if (!RayHitsBoxFaces(ray, d, u, v, n, c, lo, hi)) return nullptr;
    nearest = std::min(nearest, d);
    const VECTEUR turnedU = 0.5 * u + 0.866 * v;  // the next cube, 60 degrees on about the normal
    // The old u is still needed here, hence turnedU: from (1, 0, 0) and (0, 1, 0) come (0.5,
    // 0.866, 0) and (-0.866, 0.5, 0).
    v = -0.866 * u + 0.5 * v;
    u = turnedU;
  }
  t = nearest;
  return this;
}

void TDirectionLight::AimAtCamera(TDrawInfo* info) {
  if (!pointsAtCamera || !info || !info->camera) return;
  normal = Normalized(info->camera->GetCenter() - center);
  VECTEUR a, b, w;
  BuildBase(normal, a, b, w);
  const VECTEUR columns[3] = {a, b, normal};
  for (int j = 0; j < 3; ++j) {
    forward.m[0][j] = static_cast<float>(columns[j].x);
    forward.m[1][j] = static_cast<float>(columns[j].y);
    forward.m[2][j] = static_cast<float>(columns[j].z);
  }
  RewriteAngles();
  RebuildInverse();
}

void TDirectionLight::MoveOf(float dx, float dy, float dz, TDrawInfo* info) {
  // The centre has to move first, since AimAtCamera takes the direction from it.
  TObject3D::MoveOf(dx, dy, dz, info);
  AimAtCamera(info);
}

void TDirectionLight::MoveTo(float x, float y, float z, TDrawInfo* info) {
  TObject3D::MoveTo(x, y, z, info);
  AimAtCamera(info);
}

void TDirectionLight::Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) {
  Planar::Rotate(a, b, c, info, absolute);
  if (!pointsAtCamera || !info || !info->camera) return;
  // Keep looking at the camera from the same distance, along the new normal.
  const VECTEUR k = info->camera->GetCenter();
  const double r = Length(center - k);
  normal = Normalized(normal);
  // The light sits r behind the camera along the normal: with the camera at the origin, r = 50 and
  // normal (0, 0, 1), the centre becomes (0, 0, -50).
  center = k - r * normal;
}

VECTEUR TDirectionLight::GetCenter() { return center; }

bool TDirectionLight::GetLightColour(Ray*, float, VECFLOAT& out) {
  out = ShiningColourOf(*this);
  return true;
}

void TDirectionLight::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info || !info->surface) return;
  int solid, dotted;
  PickPens(ghost, solid, dotted);
  const PenScope chosen(info, solid);
  const VECTEUR m = center, u = AxisU(), v = AxisV(), n = normal;
  const VECTEUR tip = m + 20.0 * n;
  DrawClippedLine3D(info, m, tip);
  // Each barb ends 8 back along the normal and 4 to one side.
  const VECTEUR head[4] = {2.0 * n + u, 2.0 * n - u, 2.0 * n + v, 2.0 * n - v};
  for (const VECTEUR& h : head) DrawClippedLine3D(info, tip, tip - 4.0 * h);
  VECTEUR corner[6], rayEnd[6];
  for (int k = 0; k < 6; ++k) {
    const double a = k * 60.0 * 3.14159265358979 / 180.0;
    const VECTEUR d = std::cos(a) * u + std::sin(a) * v;
    corner[k] = m + 8.0 * d;
    rayEnd[k] = m + 15.0 * d;
  }
  for (int k = 0; k < 6; ++k) DrawClippedLine3D(info, corner[k], corner[(k + 1) % 6]);
  for (int k = 0; k < 6; ++k) DrawClippedLine3D(info, corner[k], rayEnd[k]);
}
