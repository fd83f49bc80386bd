// The wireframes of the primitives and of the infinite plane. Round outlines
// come from the two 17-entry angle tables, so drawing calls no trigonometry.
#include "engine/foundation/draw_info.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/rotation.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/primitive_queries.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/wireframe_pen.h"

namespace {
// Draws the object's segments in scene space.
class Pencil {
 public:
  Pencil(Obj* object, TDrawInfo* info) : object_(object), info_(info) {}
  VECTEUR World(const VECTEUR& p) const { return object_->forward * p + object_->center; }
  void Line(const VECTEUR& a, const VECTEUR& b) const { DrawClippedLine3D(info_, World(a), World(b)); }
  void Box(const VECTEUR* corners) const {
    VECTEUR w[8];
    for (int i = 0; i < 8; ++i) w[i] = World(corners[i]);
    DrawBoxEdges(info_, w);
  }

 private:
  Obj* object_;
  TDrawInfo* info_;
};

// The object's own solid pen for the drawing, the caller's put back after it.
class ObjectPen : public PenScope {
 public:
  // Made as a named local ahead of the drawing calls, so that the scope lasts until the method
  // returns; a bare temporary would end at its own semicolon and the lines would come out in the
  // caller's pen.
  ObjectPen(Obj* object, TDrawInfo* info, bool ghost) : PenScope(info, WireframePenFor(object, ghost, false)) {}
};

// Whether the round shapes are to be drawn as boxes.
bool BoxOnly(Obj* object, TDrawInfo* info) { return object->IsBoxOnly() || !info || info->detailLevel <= 0; }

// The closed outline from azimuth -90 degrees round with step s sixteenths of
// a half turn: point(cos, sin) is called for each point after the start.
template <class Point>
void HalfCircleWalk(int s, Point&& point) {
  // m remembers the last index reached, because a step that does not divide 16 stops short of it.
  // With s = 4 the walk visits 4, 8, 12, 16 and then 12, 8, 4 mirrored, which makes 8 points with
  // the start; with s = 3 it turns back at 15.
  int m = 0;
  for (int i = s; i <= 16; i += s) {
    point(CosTable()[i], SinTable()[i]);
    m = i;
  }
  for (int i = m - s; i >= s; i -= s) point(-CosTable()[i], SinTable()[i]);
}
}  // namespace

void Sph::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil pen(this, info);
  if (BoxOnly(this, info)) return pen.Box(kCubeCorners);
  const int s = info->detailLevel;
  // side draws two opposite meridians for one azimuth, so j needs only half a turn: s = 4 gives 8
  // meridians. The inner loop stops before the pole, which is then joined by its exact
  // coordinates.
  for (int j = 0; j < 16; j += s) {
    for (double side : {1.0, -1.0}) {
      VECTEUR prev{0, 0, -1};
      for (int i = s; i < 16; i += s) {
        const VECTEUR p{side * CosTable()[j] * CosTable()[i], side * SinTable()[j] * CosTable()[i], SinTable()[i]};
        pen.Line(prev, p);
        prev = p;
      }
      pen.Line(prev, {0, 0, 1});
    }
  }
  // The circles of latitude start at j = s, since j = 0 is the pole, where the radius is 0.
  for (int j = s; j < 16; j += s) {
    const double r = CosTable()[j], z = SinTable()[j];
    const VECTEUR start{0, -r, z};
    VECTEUR prev = start;
    HalfCircleWalk(s, [&](double c, double sn) {
      const VECTEUR p{c * r, sn * r, z};
      pen.Line(prev, p);
      prev = p;
    });
    pen.Line(prev, start);
  }
}

void Cyl::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil pen(this, info);
  if (BoxOnly(this, info)) return pen.Box(kCubeCorners);
  const VECTEUR bottomStart{0, -1, -1}, topStart{0, -1, 1};
  pen.Line(bottomStart, topStart);
  VECTEUR bottom = bottomStart, top = topStart;
  HalfCircleWalk(info->detailLevel, [&](double c, double sn) {
    const VECTEUR newTop{c, sn, 1}, newBottom{c, sn, -1};
    pen.Line(top, newTop);
    pen.Line(bottom, newBottom);
    pen.Line(top, bottom);
    top = newTop;
    bottom = newBottom;
  });
  // The walk ends one step before it would return to the start, so both rims are closed here.
  pen.Line(top, topStart);
  pen.Line(bottom, bottomStart);
}

void TCone::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil pen(this, info);
  if (BoxOnly(this, info)) return pen.Box(kCubeCorners);
  const VECTEUR apex{0, 0, 1}, start{0, -1, -1};
  VECTEUR prev = start;
  HalfCircleWalk(info->detailLevel, [&](double c, double sn) {
    const VECTEUR p{c, sn, -1};
    pen.Line(prev, p);
    pen.Line(p, apex);
    prev = p;
  });
  // The walk does not visit the start point, so the closing base edge and the start's own edge to
  // the apex are drawn separately.
  pen.Line(prev, start);
  pen.Line(apex, start);
}

void TCube::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil(this, info).Box(kCubeCorners);
}

void TPyramide::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil pen(this, info);
  const VECTEUR b1{1, 1, -1}, b2{1, -1, -1}, b3{-1, 1, -1}, b4{-1, -1, -1}, a{0, 0, 1};
  // The base goes round as b1, b2, b4, b3, since b2 to b3 would cut across as a diagonal.
  pen.Line(b1, b2);
  pen.Line(b2, b4);
  pen.Line(b4, b3);
  pen.Line(b3, b1);
  for (const VECTEUR& b : {b1, b2, b3, b4}) pen.Line(a, b);
}

void TPlane::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  Pencil pen(this, info);
  const VECTEUR q0{22.5, 22.5, 0}, q1{-22.5, 22.5, 0}, q2{-22.5, -22.5, 0}, q3{22.5, -22.5, 0};
  pen.Line(q1, q2);
  pen.Line(q2, q3);
  pen.Line(q3, q0);
  pen.Line(q0, q1);
}

void InfinitePlane::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const ObjectPen chosen(this, info, ghost);
  const VECTEUR& m = center;
  const VECTEUR u{forward.m[0][0], forward.m[1][0], forward.m[2][0]};
  const VECTEUR v{forward.m[0][1], forward.m[1][1], forward.m[2][1]};
  DrawClippedLine3D(info, m, m + 15.0 * normal);
  // In (u, v) steps from the centre these are (-10, 10), (-20, -20) and (20, -20). Only h1-h2 and
  // h2-h3 are drawn, so the mark stays open.
  const VECTEUR h1 = m + 10.0 * (v - u), h2 = m - 20.0 * (u + v), h3 = m + 20.0 * (u - v);
  DrawClippedLine3D(info, h1, h2);
  DrawClippedLine3D(info, h2, h3);
  DrawCircle3D(info, m, u, v, 10000);
}
