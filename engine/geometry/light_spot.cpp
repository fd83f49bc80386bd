/*
 * Colour, picking box and icon of a cone light, laid out along the normal from the centre.
 * GetLightColour and DrawWireFrame each work out the inner edge of the fade from coneCosine and
 * falloff, so a change to that formula has to be made in both. The box constants serve the pick
 * test and the dotted outline alike, which keeps what is drawn and what can be picked the same.
 */
#include "engine/geometry/light_spot.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/wireframe_pen.h"

namespace {
// The picking box in the frame (u, v, normal), ahead of the centre.
constexpr double kBoxOffset = 10.285714285714285;
const VECTEUR kBoxLow{-5, -5, -24};
const VECTEUR kBoxHigh{5, 5, 4};
}  // namespace

TSpotLight::TSpotLight() {
  type = TypeSpotLight;
  SetName(ObjectNames(type));
}

TSpotLight& TSpotLight::operator=(const TSpotLight& o) {
  if (this == &o) return *this;
  TLight::operator=(o);
  falloff = o.falloff;
  coneCosine = o.coneCosine;
  power = o.power;
  return *this;
}

BasicObject* TSpotLight::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR&, VECTEUR&) {
  if (!ray || (info && info->rendering)) return nullptr;
  VECTEUR u = AxisU(), v = AxisV(), n = normal;
  VECTEUR c = center + kBoxOffset * normal;
  VECTEUR lo = kBoxLow, hi = kBoxHigh;
  return RayHitsBoxFaces(ray, t, u, v, n, c, lo, hi) ? this : nullptr;
}

bool TSpotLight::GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) {
  if (!ray) return false;
  // The sign is flipped because a ray towards the light runs against the normal; 1 means on the
  // axis.
  const float cs = static_cast<float>(-Dot(ray->direction, normal));
  if (cs <= coneCosine) return false;
  const float inner = coneCosine + (1 - coneCosine) * falloff;
  float k = power * inverseDistance;
  // With the defaults inner is about 0.925, so a cosine of 0.9157, halfway there from 0.9063, gets
  // half the power. The divisor is not zero even for falloff 0, because cs lies strictly between
  // the two edges here.
  if (cs < inner) k = k * (cs - coneCosine) / (inner - coneCosine);
  out = {colour.x * k, colour.y * k, colour.z * k};
  return out.x != 0 || out.y != 0 || out.z != 0;
}

void TSpotLight::Scale(float sx, float sy, float sz, bool) { power = ScaledLightPower(power, sx, sy, sz); }

void TSpotLight::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info || !info->surface) return;
  int solid, dotted;
  PickPens(ghost, solid, dotted);
  PenScope chosen(info, solid);
  const VECTEUR m = center, u = AxisU(), v = AxisV(), n = normal;
  const double reach = 2.0 * power, cs = coneCosine;
  const double ci = cs + (1 - cs) * falloff / 2;
  const double s = std::sqrt(std::max(0.0, 1 - ci * ci));
  for (int k = 0; k < 6; ++k) {
    const double a = k * 60.0 * 3.14159265358979 / 180.0;
    // The sideways part uses the cosine halfway through the fade and the forward part that of the
    // cone's edge, so the spokes end in the plane of the rim: with the defaults about 80 out,
    // between circles of 84.5 and 76.
    DrawClippedLine3D(info, m, m + reach * (s * (std::cos(a) * u + std::sin(a) * v) + cs * n));
  }
  const VECTEUR rim = m + reach * cs * n;
  DrawCircle3D(info, rim, u, v, static_cast<float>(reach * std::sqrt(std::max(0.0, 1 - cs * cs))));
  const double ci2 = cs + (1 - cs) * falloff;
  if (ci2 < 0.99) DrawCircle3D(info, rim, u, v, static_cast<float>(reach * std::sqrt(std::max(0.0, 1 - ci2 * ci2))));
  // The picking box, dotted.
  chosen.Select(dotted);
  const VECTEUR c = m + kBoxOffset * n;
  VECTEUR corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the side in x, y and z; corner 5 is high x, low y, high z.
    const double x = i & 1 ? kBoxHigh.x : kBoxLow.x, y = i & 2 ? kBoxHigh.y : kBoxLow.y,
                 z = i & 4 ? kBoxHigh.z : kBoxLow.z;
    corner[i] = c + x * u + y * v + z * n;
  }
  // Corners one bit apart share an edge; starting from the end with that bit clear draws each of
  // the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) DrawClippedLine3D(info, corner[i], corner[i | bit]);
}
