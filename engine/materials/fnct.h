#pragma once
// One layer of a procedural function: a procedural noise layer or a mapped
// picture layer, with its rotation, turbulence, filter, amplitude and offset.
// A plain value class: the editors set the fields and compare copies.
#include <cstdint>

#include "engine/foundation/filter.h"
#include "engine/foundation/image.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/turbulence.h"
#include "engine/foundation/vecteur.h"

struct FNCT {
  FNCT();

  std::int32_t kind = 0;  // 0 procedural, 1 picture
  std::int32_t mappingMode = 6;
  std::int32_t overSampling = 1;
  Image picture;  // shared with every copy through the pictures in use
  std::int32_t pictureOffsetX = 0;
  std::int32_t pictureOffsetY = 0;
  std::uint8_t mirrorX = 0;
  std::uint8_t mirrorY = 0;
  std::uint8_t noiseCode = 0;  // 0..44; 0 is no noise
  VECFLOAT origin;
  VECFLOAT scale{1, 1, 1};
  float amplitude = 1.0f;
  std::uint8_t fractalOn = 0;
  std::int32_t octaves = 2;  // octaves added to the first term
  std::int32_t fractalMode = 1;
  float frequencyFactor = 2.0f;
  float amplitudeFactor = 0.5f;
  std::uint8_t rotationOn = 0;
  Matrix rotation;
  std::uint8_t turbulenceOn = 0;
  TurbParams turbulence;
  FiltreNumerique filter;
  float extraA = 0;  // kept with the layer, never evaluated
  float extraB = 1.0f;
  float offset = 0;

  // Picture fields count only between picture layers, placement only when a
  // noise is chosen; rotation and turbulence count even while switched off.
  bool operator==(const FNCT& o) const;
  bool operator!=(const FNCT& o) const { return !(*this == o); }
};
