#pragma once
// Colours: CLR is stored blue, green, red (as pictures hold them); CLRINT
// accumulates red, green, blue on the 0..255 scale while tracing.
#include <cstdint>

struct CLR {
  std::uint8_t b = 0, g = 0, r = 0;
  bool operator==(const CLR& o) const { return b == o.b && g == o.g && r == o.r; }
};

struct CLRINT {
  std::uint16_t r = 0, g = 0, b = 0;
};

// A colour-map key: a position 0..10000 along the map and its colour.
struct VALCLR {
  std::int16_t position = 0;
  CLR colour;
  bool operator==(const VALCLR& o) const { return position == o.position && colour == o.colour; }
};
