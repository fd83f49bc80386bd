#pragma once
// What the views and the renderer read of the active camera, and the
// projection of the camera view.
#include "engine/foundation/vecteur.h"

class TCamera;
struct TDrawInfo;

// The scene's first camera, or the context's own default camera when the
// scene has none; fills the camera fields of the context (focal, position,
// direction, roll, lens, focus). Null without a scene.
TCamera* GetActiveCamera(TDrawInfo* info);

// Perspective projection through the context's camera: a film 36 units wide
// spans the picture. A point in the camera's own plane (or a context without
// camera) lands beyond every view.
void ProjectPerspectiveView(TDrawInfo* info, float& x, float& y, VECTEUR point);

// Where ProjectPerspectiveView puts what it cannot project: past the
// +-10000 pixels beyond which nothing is drawn.
inline constexpr float kOffViewCoordinate = 1e6f;
