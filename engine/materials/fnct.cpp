/*
 * Gives a new layer its turbulence defaults and compares two layers by the field groups that count
 * for their kind and noise code, stopping at the first group that differs.
 */
#include "engine/materials/fnct.h"

#include <cmath>

FNCT::FNCT() {
  turbulence.amplitude = 0.25f;
  turbulence.frequency = 0.5f;
  turbulence.gain = 0.5f;
  turbulence.octaves = 2;
  turbulence.noise = 1;
  turbulence.combination = 1;
}

namespace {
// Absolute tolerance: 1 and 1.000004 match, while a NaN on either side fails the test and so makes
// the layers unequal.
bool Near(float a, float b) { return std::fabs(a - b) < 0.00001f; }
}  // namespace

bool FNCT::operator==(const FNCT& o) const {
  if (kind != o.kind) return false;
  if (kind == 1 && (mappingMode != o.mappingMode || overSampling != o.overSampling || mirrorX != o.mirrorX ||
                    pictureOffsetX != o.pictureOffsetX || pictureOffsetY != o.pictureOffsetY ||
                    mirrorY != o.mirrorY || !(picture == o.picture)))
    return false;
  if (noiseCode != o.noiseCode) return false;
  if (noiseCode != 0 && (origin.x != o.origin.x || origin.y != o.origin.y || !Near(scale.x, o.scale.x) ||
                         !Near(scale.y, o.scale.y) || !Near(amplitude, o.amplitude)))
    return false;
  // This group counts even with noiseCode 0, so two procedural layers without a noise differ by
  // origin.z, though not by origin.x.
  if (kind == 0 && (origin.z != o.origin.z || !Near(scale.z, o.scale.z) || fractalOn != o.fractalOn ||
                    octaves != o.octaves || fractalMode != o.fractalMode ||
                    frequencyFactor != o.frequencyFactor || amplitudeFactor != o.amplitudeFactor))
    return false;
  return rotationOn == o.rotationOn && rotation == o.rotation && turbulenceOn == o.turbulenceOn &&
         turbulence == o.turbulence && filter == o.filter && extraA == o.extraA && extraB == o.extraB &&
         offset == o.offset;
}
