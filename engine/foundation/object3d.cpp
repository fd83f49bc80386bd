/*
 * Holds the position, material and flag bits of a scene object. Moving changes only the center, so
 * no matrix has to be rebuilt after it.
 */
#include "engine/foundation/object3d.h"

TObject3D::TObject3D(unsigned int material) : material(static_cast<std::uint16_t>(material)) { flags = 0; }

TObject3D& TObject3D::operator=(const TObject3D& o) {
  if (this == &o) return *this;
  BasicObject::operator=(o);
  material = o.material;
  center = o.center;
  return *this;
}

void TObject3D::MoveOf(float dx, float dy, float dz, TDrawInfo*) {
  center.x += dx;
  center.y += dy;
  center.z += dz;
}

void TObject3D::MoveTo(float x, float y, float z, TDrawInfo*) { center = {x, y, z}; }
VECTEUR TObject3D::GetCenter() { return center; }
int TObject3D::GetNumberOfChildren() { return 1; }
void TObject3D::SetTexture(unsigned int index) { material = static_cast<std::uint16_t>(index); }

void TObject3D::DecrementTextureIfGT(unsigned int index) {
  // Closes the gap left by an index: with index 3, material 5 becomes 4 while 3 stays.
  if (index < material) --material;
}

unsigned int TObject3D::GetTexture() { return material; }

void TObject3D::Select(bool selected) {
  if (selected)
    flags |= kSelectedBit;
  else
    flags &= ~kSelectedBit;
}

// Bits outside kColourMask are dropped from colour, so the other flags keep their values.
void TObject3D::SetWireFrameColor(unsigned char colour) { flags = (flags & ~kColourMask) | (colour & kColourMask); }
