#pragma once
// The value of one layer of a function at a point: rotation, then the picture
// projection or the procedural template (local point, turbulence, scale,
// pattern, fractal octaves, clamp and filter, amplitude).
#include <cmath>

#include "engine/foundation/vecteur.h"

class BasicObject;
class Fonction3D;
struct FNCT;

// layer counts from 0; an index outside the function reads a null layer (0).
// normal, object and centredOnObject serve picture layers only: with
// centredOnObject a picture is laid about the object's centre.
float ExtraireFNCT(float x, float y, float z, VECTEUR normal, const Fonction3D* function, int layer,
                   BasicObject* object, bool centredOnObject);
// The same for a layer l of function already at hand (function serves
// picture layers only).
float LayerValue(const FNCT& l, float x, float y, float z, const VECTEUR& normal, const Fonction3D* function,
                 BasicObject* object, bool centredOnObject);

// One fractal octave t = w x n combined into v by a fractal mode code.
// Inline, as the two below: once per octave and per layer of every sample.
inline float CombineOctave(int mode, float v, float t) {
  switch (mode) {
    case 2: return (t + 1) * v;  // v carries the +1 of "Multiply" inside the loop
    case 4: return v > t ? v : t;
    case 5: return v < t ? v : t;
    case 6: return std::fabs(v) < std::fabs(t) ? t : v;
    case 7: return std::fabs(v) > std::fabs(t) ? t : v;
    case 8: return static_cast<float>(v + ((v + 1) * 0.15 + 0.7) * t);
    case 9: return static_cast<float>(v + ((1 - std::fabs(v)) * 0.3 + 0.7) * t);
    default: return v + t;
  }
}

// The modes CombineOctave's default case sums: v + t.
inline bool PlainSumOctaves(int mode) { return mode < 2 || mode == 3 || mode > 9; }

// A scale of magnitude below 1e-8 (a zero read from a file) divides as 1e19,
// the value the editor stores for it.
inline float UsableScale(float scale) { return std::fabs(scale) < 1e-8f ? 1e19f : scale; }

// The clamp to -1..1 (NaN to -1) and the filter, unless the filter is the identity.
float ClampAndFilter(float v, const FNCT& layer);
