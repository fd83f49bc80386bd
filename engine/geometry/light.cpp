/*
 * Gives lights their shared behaviour as scene objects: solid queries find them empty, while
 * counting, bounds and pen choice still treat them as items to show. The forward matrix inherited
 * from Planar turns the bounding cube and also supplies the in-plane axes.
 */
#include "engine/geometry/light.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/span.h"

TLight::TLight() : Planar(0) {}

TLight& TLight::operator=(const TLight& o) {
  if (this == &o) return *this;
  Planar::operator=(o);
  colour = o.colour;
  size = o.size;
  return *this;
}

SPANLIST* TLight::FindAllIntersections(Ray*, TDrawInfo*) { return new SPANLIST; }

bool TLight::IsInside(const VECTEUR&, TDrawInfo*) { return false; }

void TLight::IncludeObjectInBox(TBoundingBox& box, bool, bool world) {
  const VECTEUR m = world ? center : VECTEUR{};
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (15, -15, 15).
    const VECTEUR corner{i & 1 ? 15.0 : -15.0, i & 2 ? 15.0 : -15.0, i & 4 ? 15.0 : -15.0};
    box.Include(forward * corner + m);
  }
}

bool TLight::IsValidTexture() { return true; }

void TLight::GetNumberOfObjects(int& objects, int& lights) {
  objects = 0;
  lights = 1;
}

int TLight::GetNumberOfPolygons() { return 0; }

// Ghost takes precedence over selection, so a selected ghost still gets the ghost pens.
void TLight::PickPens(bool ghost, int& solid, int& dotted) const {
  if (ghost) {
    solid = PenGhost;
    dotted = PenGhostDotted;
  } else if (IsSelected()) {
    solid = PenSelected;
    dotted = PenSelectedDotted;
  } else {
    solid = SolidPenId(GetWireFrameColor());
    dotted = DottedPenId(GetWireFrameColor());
  }
}

VECTEUR TLight::AxisU() const { return {forward.m[0][0], forward.m[1][0], forward.m[2][0]}; }
VECTEUR TLight::AxisV() const { return {forward.m[0][1], forward.m[1][1], forward.m[2][1]}; }
