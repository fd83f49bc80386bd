#pragma once
// The anti-aliasing of one pixel of a render from its four neighbours (the
// pixel itself at the area's edges), as the render loop hands it over. The
// default leaves the pixel as sampled.
#include <cstdint>

#include "engine/foundation/colour.h"

class PixelAntiAliaser {
 public:
  virtual ~PixelAntiAliaser() = default;
  virtual void AntiAliasPixel(CLR& pixel, const CLR& left, const CLR& right, const CLR& below, const CLR& above,
                              std::int32_t row, std::int32_t column);
};
