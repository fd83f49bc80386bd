/*
 * Runs an object's wireframe drawing with a projection callback that keeps each world point it
 * receives, and with a surface that logs the pens. The callback reaches the current call's point
 * list through a thread-local pointer.
 */
#include "engine/test_support/wireframe_capture.h"

#include "engine/foundation/basic_object.h"
#include "engine/foundation/draw_info.h"
#include "engine/test_support/recording_surface.h"

#include <vector>

namespace {
// The world points handed to the projection, two per drawn segment.
thread_local std::vector<VECTEUR>* projected = nullptr;
void Record(TDrawInfo*, float& x, float& y, VECTEUR p) {
  if (projected) projected->push_back(p);
  // The screen position is a constant, as only the world points matter here.
  x = 10;
  y = 10;
}
}  // namespace

WireframeDrawing DrawWireframeForTest(BasicObject& o, int detail, bool ghost) {
  TDrawInfo info;
  info.viewType = ViewTop;
  info.detailLevel = detail;
  return DrawWireframeForTest(o, info, ghost);
}

WireframeDrawing DrawWireframeForTest(BasicObject& o, TDrawInfo& info, bool ghost) {
  std::vector<VECTEUR> points;
  projected = &points;
  RecordingSurface surface;
  DrawingSurface* const surfaceWas = info.surface;
  const ProjectionFunction projectWas = info.project;
  info.surface = &surface;
  info.project = Record;
  o.DrawWireFrame(&info, ghost);
  // The recording surface is local, so the caller's context must get its own back before
  // returning.
  info.surface = surfaceWas;
  info.project = projectWas;
  projected = nullptr;
  WireframeDrawing d;
  // An unpaired last point is dropped: five points give two segments.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) d.segments.push_back({points[i], points[i + 1]});
  for (const auto& c : surface.Calls())
    if (c.kind == RecordingSurface::Kind::Pen) d.pens.push_back(c.a);
  return d;
}
