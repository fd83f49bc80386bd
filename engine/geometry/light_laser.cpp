/*
 * Picks the laser light on the same sphere as the point light and otherwise leaves it inert: the
 * wireframe is empty, and GetLightColour returns false without touching out, so a caller must
 * check the result before reading the colour.
 */
#include "engine/geometry/light_laser.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/light_point.h"

TLaserLight::TLaserLight() {
  type = TypeLaserLight;
  SetName(ObjectNames(type));
}

TLaserLight& TLaserLight::operator=(const TLaserLight& o) {
  if (this == &o) return *this;
  TLight::operator=(o);
  firstSetting = o.firstSetting;
  secondSetting = o.secondSetting;
  return *this;
}

BasicObject* TLaserLight::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR&, VECTEUR&) {
  if (!ray || (info && info->rendering)) return nullptr;
  return PickLightSphere(*ray, center, t) ? this : nullptr;
}

void TLaserLight::DrawWireFrame(TDrawInfo*, bool) {}

bool TLaserLight::GetLightColour(Ray*, float, VECFLOAT&) { return false; }
