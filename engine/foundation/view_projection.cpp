#include "engine/foundation/view_projection.h"

#include <cmath>

#include "engine/foundation/drawing_surface.h"

namespace {
// Screen coordinates farther out than this are not drawn.
constexpr float kDrawableRange = 10000.0f;
// Segments with an end closer than this in front of the eye are dropped.
constexpr double kNearestDepth = 5.0;

bool Drawable(float x, float y) { return std::fabs(x) <= kDrawableRange && std::fabs(y) <= kDrawableRange; }

// The point of segment from-to at altitude z; x and y in single precision.
// The caller guarantees that z lies strictly between the two ends' altitudes
// or on `from`, so the altitudes differ.
VECTEUR AtAltitude(const VECTEUR& from, const VECTEUR& to, float z) {
  const float f = static_cast<float>((z - from.z) / (to.z - from.z));
  const float x = static_cast<float>(from.x) + f * static_cast<float>(to.x - from.x);
  const float y = static_cast<float>(from.y) + f * static_cast<float>(to.y - from.y);
  return {x, y, z};
}
}  // namespace

void ProjectOrthoViewTop(TDrawInfo* c, float& x, float& y, VECTEUR p) {
  x = static_cast<float>(c->centreX + c->viewScale * p.x);
  y = static_cast<float>(c->centreY - c->viewScale * p.y);
}

void ProjectOrthoViewFront(TDrawInfo* c, float& x, float& y, VECTEUR p) {
  x = static_cast<float>(c->centreX + c->viewScale * p.x);
  y = static_cast<float>(c->centreY - c->viewScale * p.z);
}

void ProjectOrthoViewSide(TDrawInfo* c, float& x, float& y, VECTEUR p) {
  x = static_cast<float>(c->centreX + c->viewScale * p.y);
  y = static_cast<float>(c->centreY - c->viewScale * p.z);
}

void TransformationEcranExterne(TDrawInfo* context, float& x, float& y, VECTEUR point) {
  if (context && context->project) context->project(context, x, y, point);
}

void DrawClippedLine3D(TDrawInfo* context, VECTEUR a, VECTEUR b) {
  if (!context || !context->surface || !context->project) return;

  const float zc = context->clipAltitude;
  if (a.z < zc) {
    if (b.z <= zc) return;
    a = AtAltitude(a, b, zc);
  }
  if (b.z < zc) b = AtAltitude(a, b, zc);

  if (context->viewType == ViewCamera) {
    const VECTEUR& eye = context->cameraPosition;
    const VECTEUR& dir = context->viewDirection;
    if (Dot(a - eye, dir) <= kNearestDepth || Dot(b - eye, dir) <= kNearestDepth) return;
  }

  float x = 0, y = 0;
  context->project(context, x, y, a);
  if (!Drawable(x, y)) return;
  context->surface->MoveTo(static_cast<int>(x), static_cast<int>(y));
  context->project(context, x, y, b);
  if (Drawable(x, y)) context->surface->LineTo(static_cast<int>(x), static_cast<int>(y));
}
