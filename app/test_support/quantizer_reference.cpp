/*
 * Computes by exhaustive search and whole-row error buffers what the quantizer tests compare
 * against. ReferenceDither adds the carried errors to each pixel, looks up the palette through the
 * centre of the resulting cell, and passes the new error on.
 */
#include "app/test_support/quantizer_reference.h"

#include <algorithm>

#include "app/render/colour_quantizer.h"

QuantizerColour CellCentre(int i0, int i1, int i2) { return {8 * i0 + 4, 4 * i1 + 2, 8 * i2 + 4}; }

// {103, 51, 7} lies in cell (12, 12, 0), whose centre is {100, 50, 4}.
QuantizerColour CellCentreOf(const QuantizerColour& c) { return CellCentre(c[0] >> 3, c[1] >> 2, c[2] >> 3); }

int NearestPaletteColour(const PicturePalette& p, const QuantizerColour& c) {
  int best = 0;
  long long bestDistance = -1;
  for (int j = 0; j < p.count; ++j) {
    const long long d0 = 2 * (c[0] - p.blue[j]), d1 = 3 * (c[1] - p.green[j]), d2 = c[2] - p.red[j];
    const long long d = d0 * d0 + d1 * d1 + d2 * d2;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = j;
    }
  }
  return best;
}

std::vector<std::vector<int>> ReferenceDither(const std::vector<std::vector<QuantizerColour>>& rows, const PicturePalette& p) {
  std::vector<std::vector<int>> out;
  if (rows.empty()) return out;
  const int width = static_cast<int>(rows[0].size());
  // The spare column at each end takes errors spread past the edges, so no bounds test is needed.
  std::vector<std::array<int, 3>> below(static_cast<std::size_t>(width) + 2);  // column x at x + 1
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool forward = r % 2 == 0;
    std::vector<std::array<int, 3>> next(static_cast<std::size_t>(width) + 2);
    std::array<int, 3> ahead{};
    std::vector<int> indices(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
      const int x = forward ? i : width - 1 - i;
      const int d = forward ? 1 : -1;
      QuantizerColour value;
      for (int k = 0; k < 3; ++k) {
        const int sum = ahead[k] + below[static_cast<std::size_t>(x + 1)][k];
        // Adding 8 before the shift rounds sixteenths to the nearest level: a sum of 24 gives 2.
        value[k] = std::clamp(rows[r][static_cast<std::size_t>(x)][k] + DitherErrorLimit((sum + 8) >> 4), 0, 255);
      }
      const int index = NearestPaletteColour(p, CellCentreOf(value));
      indices[static_cast<std::size_t>(x)] = index;
      const QuantizerColour chosen = {p.blue[index], p.green[index], p.red[index]};
      for (int k = 0; k < 3; ++k) {
        // The error is measured from the value itself, not its cell's centre. An error of 10
        // spreads as 70, 30, 50 and 10 sixteenths, 160 in all, so nothing is lost in the split.
        const int e = value[k] - chosen[k];
        ahead[k] = 7 * e;
        next[static_cast<std::size_t>(x + 1 - d)][k] += 3 * e;
        next[static_cast<std::size_t>(x + 1)][k] += 5 * e;
        next[static_cast<std::size_t>(x + 1 + d)][k] += e;
      }
    }
    below = next;
    out.push_back(indices);
  }
  return out;
}
