#pragma once
// The tracers of the material, function and object previews: rays against a
// small analytic shape (or one preview object) over a uniform background or a
// checkered floor lit from a fixed direction. No scene hierarchy is built.
#include "engine/foundation/colour.h"
#include "engine/foundation/vecteur.h"

class Fonction3D;
class Ray;
struct TDrawInfo;
struct TGlobalInfo;

// The preview shapes of TGlobalInfo::shape.
enum PreviewShape : int {
  PreviewCube = 0,
  PreviewSphere = 1,
  PreviewCylinder = 2,
  PreviewCone = 3,
  PreviewPlane = 4,
  PreviewMarble = 5,
  PreviewObjectShape = 6,  // 6 and 7: the preview object itself
};

// The half size of the cube and the half height of the cylinder and cone.
constexpr float kPreviewHalfSize = 0.6667f;

// The analytic shape tests, in the shape's unit space (z up). Each accepts
// t > 0.00001 only and keeps the nearest hit; the normal faces the ray (the
// XY plane's is (0, 0, 1) from both sides). size is the half size of the
// cube, or the squared radius of the others. The cone's side normal keeps
// its fixed slope components, so it is not of unit length (about 0.924).
bool HitPreviewCube(VECTEUR& point, VECTEUR& normal, const VECTEUR& origin, const VECTEUR& direction, double& t,
                    float halfSize);
bool HitPreviewSphere(VECTEUR& point, VECTEUR& normal, const VECTEUR& origin, const VECTEUR& direction, double& t,
                      float radius2);
bool HitPreviewCylinder(VECTEUR& point, VECTEUR& normal, const VECTEUR& origin, const VECTEUR& direction, double& t,
                        float radius2);
bool HitPreviewCone(VECTEUR& point, VECTEUR& normal, const VECTEUR& origin, const VECTEUR& direction, double& t,
                    float radius2);
bool HitPreviewPlane(VECTEUR& point, VECTEUR& normal, const VECTEUR& origin, const VECTEUR& direction, double& t);

// The floor's light direction, (0.6, 2, 3) / sqrt(13.36).
VECTEUR PreviewLightDirection();

// Tracing mode 1: the preview shape of info, shaded with info->material.
// A secondary ray (level above 1) of a scaled preview restarts from its
// parent level's unit-space hit point.
void ExtraireRay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info);
// Tracing mode 2: info->previewObject, shaded with the scene material of the
// object hit; the background is that of info->material.
void ExtraireRayObject(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info);
// A function preview ray: the function's value on the preview shape through
// its value colour map, lit from the floor's light direction.
void ExtraireFonc(VECTEUR origin, VECTEUR direction, Fonction3D* function, CLRINT& colour, TGlobalInfo* info,
                  TDrawInfo* draw);
