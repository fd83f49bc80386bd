/*
 * Moves objects and draws outlines in space: it turns an object about an outside point, and breaks
 * boxes and circles into straight lines that go through DrawClippedLine3D.
 */
#include "engine/foundation/placement.h"

#include <cmath>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/rotation.h"
#include "engine/foundation/view_projection.h"

void RotateObjectAroundPoint(BasicObject* object, VECTEUR& point, float a, float b, float c, TDrawInfo* info) {
  if (!object) return;
  Matrix r;
  BuildRotationMatrix(r, a, b, c);
  // The offset is taken before Rotate and MoveTo touch the object, and MoveTo then gets the
  // finished position, not a step.
  const VECTEUR turned = r * (object->GetCenter() - point);
  object->Rotate(a, b, c, info, false);
  const VECTEUR to = point + turned;
  object->MoveTo(static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.z), info);
}

void DrawBoxEdges(TDrawInfo* info, const VECTEUR corners[8]) {
  static constexpr int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                        {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
  if (!corners) return;
  for (const auto& e : kEdges) DrawClippedLine3D(info, corners[e[0]], corners[e[1]]);
}

void DrawCircle3D(TDrawInfo* info, VECTEUR centre, VECTEUR a, VECTEUR b, float r) {
  constexpr int kSegments = 20;
  auto at = [&](int k) {
    // 0.05 is one twentieth of a turn and must change with kSegments, or the circle no longer
    // closes; k = 5 gives a quarter turn, centre + r a.
    const double theta = k * 0.05 * 6.28318530718;
    return centre + (r * std::sin(theta)) * a + (r * std::cos(theta)) * b;
  };
  VECTEUR from = at(0);
  for (int k = 1; k <= kSegments; ++k) {
    const VECTEUR to = at(k);
    DrawClippedLine3D(info, from, to);
    from = to;
  }
}
