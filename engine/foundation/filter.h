#pragma once
// Filter curves: key points in ascending x (0..10000), straight or smoothed by
// cubic segments.
#include <cstdint>

#include "runtime/kor_array.h"

struct FLTR {
  std::int16_t x = 0, y = 0;
  bool operator==(const FLTR& o) const { return x == o.x && y == o.y; }
};

// The editor's description of the segment ending at a key; the engine never reads it.
struct FLLISIBLE {
  std::int16_t xPrevious = 0;  // -1 while never set up
  std::int16_t xKey = 0;
  std::int16_t yPrevious = 0;
  std::int16_t yKey = 0;
  float slopePrevious = 0;
  float slopeKey = 0;
  std::uint8_t smoothJoint = 0;
  bool operator==(const FLLISIBLE& o) const;
};

// Carried by every key, stored and compared, read by nothing in the engine.
struct FLTRFLT {
  std::int16_t value = 0;
  float factor = 0;
  bool operator==(const FLTRFLT& o) const { return value == o.value && factor == o.factor; }
};

// Cubic segment: a t^3 + b t^2 + c t + d with t = (x - x0) * 0.0001.
struct FLTRLISSE {
  std::int16_t x0 = 0;
  float a = 0, b = 0, c = 0, d = 0;
  bool operator==(const FLTRLISSE& o) const {
    return x0 == o.x0 && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};

struct FILTRE {
  FLTR point;
  FLLISIBLE readable;
  FLTRFLT extra;
  FLTRLISSE smooth;
  // Only the point and the cubic segment count.
  bool operator==(const FILTRE& o) const { return point == o.point && smooth == o.smooth; }
};

class FiltreNumerique : public TArray<FILTRE> {
 public:
  // One key (10000, 10000), identity, not smoothed.
  FiltreNumerique();
  FiltreNumerique(const FiltreNumerique& o);
  FiltreNumerique& operator=(const FiltreNumerique& o);
  bool operator==(const FiltreNumerique& o) const;
  void RAZ();

  std::uint8_t smooth = 0;
  std::uint8_t identity = 1;
  std::uint8_t flag3 = 0;
};
