/*
 * Replaces each nonzero channel by a weighted mean of itself and its neighbours in space and time.
 * The neighbours are read from newer and not from out, so the two must be separate buffers: a
 * pixel already smoothed must not feed the next one.
 */
#include "app/render/smooth_frame.h"

#include <cstdlib>
#include <cstring>

namespace {

inline void Add(int u, int v, int& sum, int& weight) {
  const int w = 60 - std::abs(u - v);
  if (w > 0) {
    sum += w * u;
    weight += w;
  }
}

}  // namespace

void SmoothFrame(const std::uint8_t* newer, const std::uint8_t* older, const std::uint8_t* next, int width, int height,
                 std::size_t stride, std::uint8_t* out) {
  if (!newer || !out || width <= 0 || height <= 0) return;
  for (int j = 0; j < height; ++j) {
    const std::size_t row = stride * static_cast<std::size_t>(j);
    // Padding bytes of the output stay as the frame's.
    std::memcpy(out + row, newer + row, stride);
    for (int i = 0; i < width; ++i) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = row + 3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c);
        const int v = newer[at];
        if (v == 0) continue;
        int sum = 0, weight = 0;
        // The pixel itself weighs 60, so the division below never meets a zero weight.
        Add(v, v, sum, weight);
        if (i > 0) Add(newer[at - 3], v, sum, weight);
        if (i + 1 < width) Add(newer[at + 3], v, sum, weight);
        if (j > 0) Add(newer[at - stride], v, sum, weight);
        if (j + 1 < height) Add(newer[at + stride], v, sum, weight);
        if (older) Add(older[at], v, sum, weight);
        if (next) Add(next[at], v, sum, weight);
        // The division rounds down; seven samples reach at most 7 * 60 * 255 = 107100, well within
        // int.
        out[at] = static_cast<std::uint8_t>(sum / weight);
      }
    }
  }
}
