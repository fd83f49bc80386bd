#pragma once
#include <cstdint>

// Turbulence of a function layer; the records that embed it set its defaults.
struct TurbParams {
  float amplitude = 0;
  float frequency = 0;  // the dialog shows its inverse as the scale
  float gain = 0;       // the dialog's harmonics
  std::int16_t octaves = 0;
  std::int32_t noise = 0;
  std::int32_t combination = 0;

  bool operator==(const TurbParams& o) const;
};
