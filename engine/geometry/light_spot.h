#pragma once
// The spot light (type 17): a cone of light around its normal that fades in
// over its outer part, falling off as power / distance.
#include "engine/geometry/light.h"

class TSpotLight : public TLight {
 public:
  float falloff = 0.2f;             // fraction of the cone, from the edge inwards, of the fade-in
  float coneCosine = 0.9063078f;    // cosine of the half-angle (25 degrees)
  float power = 100;

  TSpotLight();
  TSpotLight(const TSpotLight& o) : TSpotLight() { *this = o; }
  TSpotLight& operator=(const TSpotLight& o);

  // One box ahead of the centre along the normal.
  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  bool GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) override;

  using Planar::Scale;
  // As the point light's.
  virtual void Scale(float sx, float sy, float sz, bool flag = false);
};
