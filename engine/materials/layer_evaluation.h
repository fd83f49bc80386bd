#pragma once
// The value of one layer of a function at a point: rotation, then the picture
// projection or the procedural template (local point, turbulence, scale,
// pattern, fractal octaves, clamp and filter, amplitude).
#include "engine/foundation/vecteur.h"

class BasicObject;
class Fonction3D;
struct FNCT;

// layer counts from 0; an index outside the function reads a null layer (0).
// normal, object and centredOnObject serve picture layers only: with
// centredOnObject a picture is laid about the object's centre.
float ExtraireFNCT(float x, float y, float z, VECTEUR normal, const Fonction3D* function, int layer,
                   BasicObject* object, bool centredOnObject);

// One fractal octave t = w x n combined into v by a fractal mode code.
float CombineOctave(int mode, float v, float t);

// A scale of magnitude below 1e-8 (a zero read from a file) divides as 1e19,
// the value the editor stores for it.
float UsableScale(float scale);

// The clamp to -1..1 (NaN to -1) and the filter, unless the filter is the identity.
float ClampAndFilter(float v, const FNCT& layer);
