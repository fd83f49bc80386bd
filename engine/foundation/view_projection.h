#pragma once
// How a wireframe view maps the world onto its picture: the projections of a
// prepared context (view_preparation.h fills it), and the one line routine
// every wireframe goes through.
#include "engine/foundation/draw_info.h"
#include "engine/foundation/vecteur.h"

// The orthographic projections: screen pixels from world units at the
// context's scale, about its centre, y growing downward.
void ProjectOrthoViewTop(TDrawInfo* context, float& x, float& y, VECTEUR point);    // x right, y up
void ProjectOrthoViewFront(TDrawInfo* context, float& x, float& y, VECTEUR point);  // x right, z up
void ProjectOrthoViewSide(TDrawInfo* context, float& x, float& y, VECTEUR point);   // y right, z up

// The context's own projection; x and y are left as they are when it has none.
void TransformationEcranExterne(TDrawInfo* context, float& x, float& y, VECTEUR point);

// Draws one segment onto the context's surface with the selected pen: the part
// under the clip altitude is cut off, a segment next to the eye of the camera
// view is dropped whole, and nothing is drawn from a first end that projects
// beyond the drawable range.
void DrawClippedLine3D(TDrawInfo* context, VECTEUR a, VECTEUR b);
