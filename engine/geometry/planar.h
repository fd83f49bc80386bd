#pragma once
// Objects defined by a position and one direction (lights, the camera, the
// infinite plane). Their matrix keeps unit columns: they cannot be enlarged
// and slanting does nothing. `normal` is always the matrix's z column.
#include "engine/foundation/obj.h"

class Planar : public Obj {
 public:
  VECTEUR normal{0, 0, 1};

  explicit Planar(unsigned int material = 0);
  Planar(const Planar& o) : Planar() { *this = o; }
  Planar& operator=(const Planar& o);
  ~Planar() override;

  void GetNormal();
  void Rotate(float ax, float ay, float az, TDrawInfo* info, bool absolute) override;
  void Scale(float sx, float sy, float sz, TDrawInfo* info, bool inWorldAxes) override;
  void Slant(float, float, float, TDrawInfo*) override;
  void GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                              float& slantZ) override;
  void ComputeObjectSize() override;
};
