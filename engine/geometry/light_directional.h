#pragma once
// The directional light (type 15): parallel light along its normal, no
// fall-off. The first one of a scene is its sun.
#include <cstdint>

#include "engine/geometry/light.h"

class TDirectionLight : public TLight {
 public:
  // "Always point at camera": moving or rotating re-aims the light at the
  // active camera.
  std::uint8_t pointsAtCamera;

  TDirectionLight();
  TDirectionLight(const TDirectionLight& o) : TDirectionLight() { *this = o; }
  TDirectionLight& operator=(const TDirectionLight& o);

  // Hit only when the ray passes all three crossed cubes of the icon.
  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  void Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) override;
  void MoveOf(float dx, float dy, float dz, TDrawInfo* info) override;
  void MoveTo(float x, float y, float z, TDrawInfo* info) override;
  VECTEUR GetCenter() override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  bool GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) override;

 private:
  // Turns the light at the camera of info after a move.
  void AimAtCamera(TDrawInfo* info);
};
