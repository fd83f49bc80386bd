#pragma once
// A scene object with a material and a position: every scene object but the
// bare base.
#include <cstdint>

#include "engine/foundation/basic_object.h"

class TObject3D : public BasicObject {
 public:
  std::uint16_t material;  // index into the scene's material list
  VECTEUR center;

  explicit TObject3D(unsigned int material = 0);
  TObject3D(const TObject3D& o) : TObject3D() { *this = o; }
  TObject3D& operator=(const TObject3D& o);

  void MoveOf(float dx, float dy, float dz, TDrawInfo* info) override;
  void MoveTo(float x, float y, float z, TDrawInfo* info) override;
  VECTEUR GetCenter() override;
  int GetNumberOfChildren() override;
  void SetTexture(unsigned int index) override;
  void DecrementTextureIfGT(unsigned int index) override;
  unsigned int GetTexture() override;
  void Select(bool selected) override;
  void SetWireFrameColor(unsigned char colour) override;
};
