#include "view_projection.h"

#include "geometry_utils.h"

#include <cmath>
#include <cstdint>

#include "camera_view.h"
#include "drawing_surface.h"
#include "engine_link.h"
#include "environment.h"
#include "paysage.h"

namespace {
// Screen coordinates farther out than this are not drawn.
constexpr float kDrawableRange = 10000.0f;
// Segments with an end closer than this in front of the eye are dropped.
constexpr double kNearestDepth = 5.0;

// Toward zero like a plain conversion, but a centre pushed out of range by a
// wild scene offset stays at the edge instead of overflowing.
std::int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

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

void PreparerAffichage(TDrawInfo* context, TPaysage* scene, EViewType view, TRect rect, int detail, float zoom) {
  if (!context) return;
  context->scene = scene;

  const TEnvironment& env = EngineEnvironment();
  const bool clip = env.ClipUnderFirstPlane || (env.ClipMainViewOnly && view == ViewCamera);
  if (clip)
    FindClipPlane(context);
  else
    context->clipAltitude = TDrawInfo::kNoClipAltitude;

  context->zoom = zoom;
  context->rendering = false;
  context->viewType = view;
  context->detailLevel = detail;
  context->viewScale = scene ? scene->viewScale : 1.0f;
  // In 64 bits: an extreme rectangle must not overflow its width.
  context->centreX = TruncToInt(static_cast<double>((std::int64_t{rect.right} - rect.left) / 2 + 1));
  context->centreY = TruncToInt(static_cast<double>((std::int64_t{rect.bottom} - rect.top) / 2 + 1));

  GetActiveCamera(context);

  const double s = context->viewScale;
  const VECTEUR o = scene ? scene->viewOffset : VECTEUR{};
  switch (view) {
    case ViewTop:
      context->project = ProjectOrthoViewTop;
      context->centreX = TruncToInt(context->centreX + s * o.x);
      context->centreY = TruncToInt(context->centreY + s * o.y);
      break;
    case ViewFront:
      context->project = ProjectOrthoViewFront;
      context->centreX = TruncToInt(context->centreX + s * o.x);
      context->centreY = TruncToInt(context->centreY + s * o.z);
      break;
    case ViewSide:
      context->project = ProjectOrthoViewSide;
      context->centreX = TruncToInt(context->centreX - s * o.y);
      context->centreY = TruncToInt(context->centreY + s * o.z);
      break;
    default:
      context->project = ProjectPerspectiveView;
      break;
  }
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
