#pragma once
// A scene object with its own object-to-world matrix: primitives, terrains,
// meshes, plants, lights and the camera. `inverse` is kept the inverse of
// `forward` after every operation that changes it.
#include "engine/foundation/matrix.h"
#include "engine/foundation/object3d.h"

class Obj : public TObject3D {
 public:
  Matrix forward;  // object to world, without the translation `center`
  Matrix inverse;  // world (minus `center`) to object

  explicit Obj(unsigned int material = 0);
  Obj(const Obj& o) : Obj() { *this = o; }
  Obj& operator=(const Obj& o);

  void Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) override;
  void Scale(float a, float b, float c, TDrawInfo* info, bool inWorldAxes) override;
  void Slant(float a, float b, float c, TDrawInfo* info) override;
  void GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                              float& slantZ) override;
  bool IsValidTexture() override;
  void GetNumberOfObjects(int& objects, int& lights) override;
  void ComputeObjectSize() override;

  // 41-43, after the operations of BasicObject.
  virtual void AppliquerTransformationInverse(VECTEUR* v);
  // Origin and direction only; the caller sets the other fields of `out`.
  virtual void AppliquerTransformationInverse(Ray* out, Ray* in);
  virtual void AppliquerTransformation(VECTEUR* v);
  // World to object space as the ray overload maps a ray's two vectors, for
  // the per-ray queries: no Ray to build and clear, no virtual call.
  VECTEUR ToObjectPoint(const VECTEUR& p) const { return inverse * (p - center); }
  VECTEUR ToObjectDirection(const VECTEUR& d) const { return inverse * d; }

 protected:
  // inverse = forward inverted; a singular forward is copied unchanged.
  void RebuildInverse();
  // Rewrites both angle triples of forward from its elements.
  void RewriteAngles();
};
