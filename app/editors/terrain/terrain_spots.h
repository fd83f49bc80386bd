#pragma once
// The grid of scattered spots the spot effects act at: about w x h x K /
// 16384 spots, in n bands across x by per bands across y, one random spot in
// each band pair.
#include <cstdint>

struct SpotGrid {
  int n = 1;    // bands across x (outer loop)
  int per = 1;  // bands across y (inner loop)
};

// count = trunc(w x h x density / 16384), at least 1 and at most maxCount;
// n = trunc(sqrt(count)), per = count div n.
SpotGrid SpotsFor(int width, int height, int density, std::int64_t maxCount = INT64_MAX);
