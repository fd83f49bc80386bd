#pragma once
// The point light (type 16): light from its centre in every direction,
// falling off as power / distance.
#include "engine/geometry/light.h"

class TPointLight : public TLight {
 public:
  float power = 50;

  TPointLight();
  TPointLight(const TPointLight& o) : TPointLight() { *this = o; }
  TPointLight& operator=(const TPointLight& o);

  // The sphere of radius 8 around the centre.
  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  bool GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) override;

  // The object-table Scale stays Planar's and leaves the power alone.
  using Planar::Scale;
  // power x= sqrt((sx^2 + sy^2 + sz^2) / 3), held to 0.01..1e8.
  virtual void Scale(float sx, float sy, float sz, bool flag = false);
};

// Sphere of radius 8 around centre, for picking the point and laser icons.
bool PickLightSphere(const Ray& ray, const VECTEUR& centre, double& t);
// power x= the mean scale factor, held to the range every light power keeps.
float ScaledLightPower(float power, float sx, float sy, float sz);
