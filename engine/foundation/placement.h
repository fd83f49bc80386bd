#pragma once
// Placement and drawing helpers shared by the objects, the camera and the
// program. Angles in degrees.
#include "engine/foundation/vecteur.h"

class BasicObject;
struct TDrawInfo;

// Turns the object by (a, b, c) about its own centre and carries that centre
// round `point` by the same rotation.
void RotateObjectAroundPoint(BasicObject* object, VECTEUR& point, float a, float b, float c, TDrawInfo* info);

// The twelve edges between corners whose indices differ in one bit, with the
// pen already selected. Each index bit must pick one side of the box along
// one axis.
void DrawBoxEdges(TDrawInfo* info, const VECTEUR corners[8]);

// A circle of radius r in the plane of the unit vectors a and b, as 20
// segments starting at centre + r b, with the pen already selected.
void DrawCircle3D(TDrawInfo* info, VECTEUR centre, VECTEUR a, VECTEUR b, float r);
