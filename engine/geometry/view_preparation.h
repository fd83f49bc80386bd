#pragma once
// Readies a view's drawing context: clipping, scale and centre, the camera
// fields and the projection of the view.
#include "engine/foundation/rect.h"
#include "engine/foundation/view_projection.h"

// Fills the context for one view whose picture is `rect`, the camera fields
// from the scene's active camera.
void PreparerAffichage(TDrawInfo* context, TPaysage* scene, EViewType view, TRect rect, int detail, float zoom);
