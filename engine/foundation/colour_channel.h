#pragma once
// Storing a shading value into a 16-bit colour channel. Shading truncates
// toward zero at every store; a near light or a strong highlight can carry a
// sum past the channel or below 0, where a plain conversion is undefined, so
// the store saturates (NaN gives 0).
#include <cstdint>

inline std::uint16_t ChannelOf(double v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(v);
}
