#pragma once
// How a wireframe view maps the world onto its picture: the context a view
// fills before drawing or picking, its projections, and the one line routine
// every wireframe goes through.
#include "draw_info.h"
#include "rect.h"
#include "vecteur.h"

// Fills the context for one view whose picture is `rect`. The camera fields
// are left as they are.
void PreparerAffichage(TDrawInfo* context, TPaysage* scene, EViewType view, TRect rect, int detail, float zoom);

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
