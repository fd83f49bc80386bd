#pragma once
// Small geometric helpers shared by the views, the lights, the plants and the
// tracer.
#include "engine/foundation/vecteur.h"

class ObjectsList;
class Ray;
struct TDrawInfo;

// clipAltitude = the height of the scene's first infinite plane when it is
// exactly horizontal; otherwise no clipping.
void FindClipPlane(TDrawInfo* context);

// The box {centre + x X + y Y + z Z : lo <= (x, y, z) <= hi}: its faces are
// tried in a fixed order (z, x, then y faces) and the first face hit wins,
// not the nearest; t then holds its distance.
bool RayHitsBoxFaces(Ray* ray, double& t, VECTEUR& X, VECTEUR& Y, VECTEUR& Z, VECTEUR& centre, VECTEUR& lo,
                     VECTEUR& hi);
// One face through F with normal N, spanned by P and Q within the open bounds.
bool RayHitsBoxFace(Ray* ray, double& t, VECTEUR& P, VECTEUR& Q, VECTEUR& N, VECTEUR& F, float pMin, float qMin,
                    float pMax, float qMax);

// An orthonormal base (first, second, third) with third along direction.
void BuildBase(VECTEUR direction, VECTEUR& first, VECTEUR& second, VECTEUR& third);
// The mean of the listed objects' centres; (0, 0, 0) for a null or empty list.
void FindBarycenter(VECTEUR& centre, ObjectsList* list);
// The corners of the box of the listed objects (world positions, their
// detailed boxes when detailed is set); the empty corners (+100000, -100000)
// for a null or empty list.
void FindBoundingBox(VECTEUR& min, VECTEUR& max, ObjectsList* list, bool detailed);
