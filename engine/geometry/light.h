#pragma once
// The base of the four light sources. A light is a scene object like the
// others (named, layered, moved, saved) whose direction is the Planar normal
// and whose in-plane axes u and v are the first two columns of the forward
// matrix. Render rays never hit a light; only picking in the views does.
#include "engine/foundation/vecteur.h"
#include "engine/geometry/planar.h"

class Texture;
struct TGlobalInfo;

class TLight : public Planar {
 public:
  VECFLOAT colour{1, 1, 1};  // each component nominally 0..1
  float size = 0;            // 0 sharp shadows; else the half-angle (radians) of the soft-shadow cone

  TLight();
  TLight(const TLight& o) : TLight() { *this = o; }
  // The Planar part, colour and size.
  TLight& operator=(const TLight& o);

  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  // The cube of half-size 15 turned by the matrix, around the centre (world)
  // or the origin.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  bool IsValidTexture() override;
  void GetNumberOfObjects(int& objects, int& lights) override;
  int GetNumberOfPolygons() override;

  // The light reaching a shaded point, with shadows; true when out is not
  // black. Comes after the operations Obj appends.
  virtual bool ComputeLightContribution(Texture* material, float mix, Ray* ray, bool clouds, VECTEUR& normal,
                                        float inverseDistance, VECFLOAT& out, TGlobalInfo* global,
                                        TDrawInfo* info, const BasicObject* object);
  // The colour of the light along a ray from the shaded point towards the
  // light; inverseDistance is 1 / the distance to the light. False when no
  // light arrives (out is then left alone or black).
  virtual bool GetLightColour(Ray* ray, float inverseDistance, VECFLOAT& out) = 0;

 protected:
  // The pens of an icon: solid and dotted, by ghost, selection and colour.
  void PickPens(bool ghost, int& solid, int& dotted) const;
  VECTEUR AxisU() const;
  VECTEUR AxisV() const;
};
