/*
 * Point light picking, colour and icon, with two free functions that other lights share: the laser
 * picks through PickLightSphere, and the spot light scales through ScaledLightPower. The power
 * drives both the colour and the reach of the icon's dotted rays.
 */
#include "engine/geometry/light_point.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/wireframe_pen.h"

// Solves |o + s * direction| = 8 for s, which needs a direction of unit length. From (-100, 6, 0)
// along x, b = -100 and disc = 10000 - (10036 - 64) = 28, so the nearer hit is at about 94.7. t is
// the limit on entry and changes only on a hit.
bool PickLightSphere(const Ray& ray, const VECTEUR& centre, double& t) {
  const VECTEUR o = ray.origin - centre;
  const double b = Dot(ray.direction, o);
  const double disc = b * b - (Dot(o, o) - 64.0);
  if (disc < 0) return false;
  const double q = std::sqrt(disc);
  const double nearer = -b - q, farther = q - b;
  if (nearer < t && nearer > 0.00001) {
    t = nearer;
    return true;
  }
  // This root counts when the ray starts inside the sphere: from the centre the two are -8 and 8.
  if (farther < t && farther > 0.00001) {
    t = farther;
    return true;
  }
  return false;
}

float ScaledLightPower(float power, float sx, float sy, float sz) {
  // The factors are squared, so their signs do not matter; (2, 2, 2) gives sqrt(12 / 3) = 2.
  const float p = power * std::sqrt((sx * sx + sy * sy + sz * sz) / 3.0f);
  // A NaN factor would be saved with the light; it keeps its power instead.
  if (std::isnan(p)) return std::clamp(power, 0.01f, 1e8f);
  return std::clamp(p, 0.01f, 1e8f);
}

TPointLight::TPointLight() {
  type = TypePointLight;
  SetName(ObjectNames(type));
}

TPointLight& TPointLight::operator=(const TPointLight& o) {
  if (this == &o) return *this;
  TLight::operator=(o);
  power = o.power;
  return *this;
}

BasicObject* TPointLight::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR&, VECTEUR&) {
  if (!ray || (info && info->rendering)) return nullptr;
  return PickLightSphere(*ray, center, t) ? this : nullptr;
}

bool TPointLight::GetLightColour(Ray*, float inverseDistance, VECFLOAT& out) {
  const float k = power * inverseDistance;
  out = {colour.x * k, colour.y * k, colour.z * k};
  // Zero power or a black colour counts as unlit, though out has been written by then.
  return out.x != 0 || out.y != 0 || out.z != 0;
}

void TPointLight::Scale(float sx, float sy, float sz, bool) { power = ScaledLightPower(power, sx, sy, sz); }

void TPointLight::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info || !info->surface) return;
  int solid, dotted;
  PickPens(ghost, solid, dotted);
  PenScope chosen(info, solid);
  const VECTEUR m = center, u = AxisU();
  VECTEUR v = AxisV(), n = normal;
  const double reach = 2.0 * power;
  for (int star = 0; star < 3; ++star) {
    for (int k = 0; k < 6; ++k) {
      const double a = k * 60.0 * 3.14159265358979 / 180.0;
      const VECTEUR ray = std::cos(a) * u + std::sin(a) * v;
      chosen.Select(solid);
      DrawClippedLine3D(info, m, m + 15.0 * ray);
      chosen.Select(dotted);
      DrawClippedLine3D(info, m + 15.0 * ray, m + reach * ray);
    }
    // The next star: v (and n with it) turned by 60 degrees about u.
    const VECTEUR turnedV = 0.5 * v + 0.866 * n;
    // n needs the old v, so turnedV is held back until the next line.
    n = -0.866 * v + 0.5 * n;
    v = turnedV;
  }
}
