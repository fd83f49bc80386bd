/*
 * Turns a scene, a view kind and a picture rectangle into the context state that projection and
 * line drawing read later. The clip altitude is settled first, then the scale and the middle of
 * the picture, the camera fields, and last the projection with its shift of the centre.
 */
#include "engine/geometry/view_preparation.h"

#include <cmath>
#include <cstdint>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/geometry_utils.h"

namespace {
// Toward zero like a plain conversion, but a centre pushed out of range by a
// wild scene offset stays at the edge instead of overflowing.
std::int32_t TruncToInt(double v) {
  // NaN alone differs from itself; it would slip past both range checks and reach a cast that is
  // undefined for it.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

void PreparerAffichage(TDrawInfo* context, TPaysage* scene, EViewType view, TRect rect, int detail, float zoom) {
  if (!context) return;
  // FindClipPlane is handed only the context, so the scene must be stored before that call.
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
  // In the top view at scale 2, an o.x of 10 moves a middle of 201 to 221, so the point x = -10
  // lands back on 201. The camera view ignores the offset.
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
