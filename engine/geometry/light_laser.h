#pragma once
// The laser light (type 18): picked like a point light, lights nothing and
// draws nothing. Its two settings are only copied and saved.
#include "engine/geometry/light.h"

class TLaserLight : public TLight {
 public:
  float firstSetting = 0.1f;
  float secondSetting = 10;

  TLaserLight();
  TLaserLight(const TLaserLight& o) : TLaserLight() { *this = o; }
  TLaserLight& operator=(const TLaserLight& o);

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  bool GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) override;
};
