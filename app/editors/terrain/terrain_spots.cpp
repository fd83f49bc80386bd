/*
 * Turns a terrain's size and a spot density into a grid of bands, keeping both band counts at 1 or
 * more.
 */
#include "app/editors/terrain/terrain_spots.h"

#include <algorithm>
#include <climits>
#include <cmath>

SpotGrid SpotsFor(int width, int height, int density, std::int64_t maxCount) {
  // In double: w x h x K passes 2^31 on large terrains.
  const double spots = static_cast<double>(width) * height * density * 0.0078125 * 0.0078125;
  std::int64_t count = spots >= 1.0 ? static_cast<std::int64_t>(std::min(spots, 9.0e15)) : 1;
  count = std::clamp<std::int64_t>(count, 1, std::max<std::int64_t>(maxCount, 1));
  SpotGrid grid;
  grid.n = static_cast<int>(std::sqrt(static_cast<double>(count)));
  // 80 x 80 at density 6 is 2.34 spots: count 2, n 1, per 2.
  grid.per = static_cast<int>(std::min<std::int64_t>(count / grid.n, INT_MAX));
  return grid;
}
