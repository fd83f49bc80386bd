/*
 * Evaluates procedural 3D patterns at a point. The kernels shift the coordinates, split them into
 * integer cells and fractions, hash cell numbers into table entries and turn these into one value,
 * or three for the vector kernel. Some blend the eight corners of a cell, some shape the cell that
 * holds the point, and the cellular ones let a rule choose among the 27 cells around it. Pebbles
 * and fabric build on the gradient kernels. The table pointers are fetched anew in each call, and
 * the tests run InitNoise before they call a kernel.
 */
#include "engine/materials/noise_kernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/materials/noise_tables.h"

namespace {

// One shifted coordinate: its single-precision value, the truncated cell and
// the fraction inside the cell.
struct Axis {
  float shifted;
  int cell;
  // Has the sign of the coordinate, because the cell truncates toward zero: -3.25 gives cell -3
  // and fraction -0.25.
  float fraction;
};

// Always inline: returned out of line, the mixed float and int record goes
// back through the stack and stalls the load that reads it.
[[gnu::always_inline]] inline Axis FromShifted(float shifted) {
  // Within the int range TruncateLatticeCoordinate is the plain truncation:
  // one test instead of its three.
  if (std::fabs(shifted) < 2147483648.0f) {
    // The range test above makes this cast defined; NaN fails the comparison and takes the
    // fallback.
    const int cell = static_cast<int>(shifted);
    return {shifted, cell, shifted - static_cast<float>(cell)};
  }
  // Beyond the int range (or NaN) the cell saturates; such floats are whole
  // anyway, and a fraction of millions would blow the polynomials up to NaN.
  return {shifted, TruncateLatticeCoordinate(shifted), 0.0f};
}

// x + offset, computed in double and rounded once to single precision.
[[gnu::always_inline]] inline Axis Shift(float x, double offset) { return FromShifted(static_cast<float>(x + offset)); }
// The product is formed in double too, so scaling adds no single-precision rounding before the
// cell is chosen.
[[gnu::always_inline]] inline Axis Shift(float x, double scale, double offset) {
  return FromShifted(static_cast<float>(scale * x + offset));
}

// Neighbouring cells wrap instead of overflowing at the ends of the int range.
unsigned Cell(int i, int d) { return static_cast<unsigned>(i) + static_cast<unsigned>(d); }
// Goes back through int so that a cell wrapped below zero is negative again: 4294967295 becomes
// -1.0.
float CellPosition(unsigned i) { return static_cast<float>(static_cast<int>(i)); }

// Holds the table pointers as locals, so the loops index them directly instead of calling the
// accessors for each lookup.
struct Tables {
  const std::int16_t* p = NoisePermutation();
  const float* r = NoiseRTable();
  const float* halfR = NoiseHalfRTable();
  unsigned Hash(unsigned i, unsigned j, unsigned k) const { return LatticeHash(p, i, j, k); }
  float Value(unsigned i, unsigned j, unsigned k) const { return r[Hash(i, j, k)]; }
};

float Smoothstep(float f) { return f * f * (3.0f - 2.0f * f); }

// Limits how far a feature centre may move from the middle of its cell; Dots and the slabs rely on
// this to stay inside one cell.
float ClampQuarter(float t) {
  if (t <= -0.25f) return -0.25f;
  if (t >= 0.25f) return 0.25f;
  return t;
}

// Cell value shared by the squares and the cubelets.
float SquareValue(float r) { return r > -0.5f ? (r + 0.5f) * 0.6666666667f : r * 1.9f + 0.95f; }

// What both gradient kernels work out per axis: the cells, the point's
// offsets from a cell's two corners, their smoothed weights and the z cells'
// hash entries.
struct GradientCell {
  Axis ax, ay, az;
  // Index 0 belongs to the lower corner of the axis, index 1 to the upper one.
  float dx[2], dy[2], dz[2], wx[2], wy[2], wz[2];
  unsigned k[2];
  [[gnu::always_inline]] GradientCell(float x, float y, float z)
      : ax(Shift(x, 10010)), ay(Shift(y, 10010)), az(Shift(z, 10010)) {
    const float fx = ax.fraction, fy = ay.fraction, fz = az.fraction;
    const float sx = Smoothstep(fx), sy = Smoothstep(fy), sz = Smoothstep(fz);
    // A fraction of 0.25 gives offsets 0.25 and -0.75, and below it the weights 0.84375 and
    // 0.15625. Each pair of weights adds up to 1.
    dx[0] = fx - 0, dx[1] = fx - 1, dy[0] = fy - 0, dy[1] = fy - 1, dz[0] = fz - 0, dz[1] = fz - 1;
    wx[0] = 1 - sx, wx[1] = sx, wy[0] = 1 - sy, wy[1] = sy, wz[0] = 1 - sz, wz[1] = sz;
    // The mask makes the pattern repeat every 4096 cells. It works on the wrapped unsigned number,
    // so negative cells continue the same sequence.
    k[0] = Cell(az.cell, 0) & 4095u, k[1] = Cell(az.cell, 1) & 4095u;
  }
};

// The half moves whole-number inputs to the middle of a cell: 0 lands in cell 10010 with fraction
// 0.5.
constexpr double kCellularOffset = 10010.50001;

// Visits the 27 cells around the point, i outermost and k innermost, handing
// each cell's feature point and value to the rule.
template <bool kOneHash, typename Rule>
void ScanCells(const Axis& ax, const Axis& ay, const Axis& az, float jitter, Rule&& rule) {
  const Tables t;
  for (int di = -1; di <= 1; ++di) {
    const unsigned i = Cell(ax.cell, di);
    for (int dj = -1; dj <= 1; ++dj) {
      const unsigned j = Cell(ay.cell, dj);
      for (int dk = -1; dk <= 1; ++dk) {
        const unsigned k = Cell(az.cell, dk);
        float fx, fy, fz, v, extra = 0;
        // One hash supplies the value and the jitter from three neighbouring entries; the other
        // branch hashes four times. The rule gets a nonzero extra from the first branch alone.
        if constexpr (kOneHash) {
          const unsigned h = t.Hash(i, j, k);
          v = t.r[h];
          // The mask wraps at the end of the range: hash 255 takes its jitter from entries 255, 0
          // and 1.
          extra = t.r[(h + 1) & 255u];
          // Entries lie in -1..1, so a jitter of 0.35 keeps the feature point between 0.15 and
          // 0.85 of its cell.
          fx = CellPosition(i) + 0.5f + jitter * v;
          fy = CellPosition(j) + 0.5f + jitter * extra;
          fz = CellPosition(k) + 0.5f + jitter * t.r[(h + 2) & 255u];
        } else {
          v = t.Value(i, j, k);
          // Moving one index by 100 per axis reads other lattice entries, so the jitter is not
          // tied to the cell's own value.
          fx = CellPosition(i) + 0.5f + jitter * t.Value(i + 100u, j, k);
          fy = CellPosition(j) + 0.5f + jitter * t.Value(i, j + 100u, k);
          fz = CellPosition(k) + 0.5f + jitter * t.Value(i, j, k + 100u);
        }
        const float dx = ax.shifted - fx, dy = ay.shifted - fy, dz = az.shifted - fz;
        const float d2 = dx * dx + dy * dy + dz * dz;
        const float d1 = std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
        // The visiting order is part of the result: Drought and Cracks compare each cell with the
        // best so far, and on a tie the earlier cell stays.
        rule(v, d2, d1, extra);
      }
    }
  }
}

}  // namespace

float GradientNoise(float x, float y, float z) {
  const Tables t;
  // The eight corners in the order cx, cy, cz, each term as LatticeHash and
  // the corner's gradient and weight would give it: the hash's first two
  // levels and the per-axis factors are shared between corners.
  const GradientCell g(x, y, z);
  const float(&dx)[2] = g.dx, (&dy)[2] = g.dy, (&dz)[2] = g.dz;
  const float(&wx)[2] = g.wx, (&wy)[2] = g.wy, (&wz)[2] = g.wz;
  const Axis &ax = g.ax, &ay = g.ay;
  const unsigned(&k)[2] = g.k;
  float sum = 0;
#pragma GCC unroll 2
  for (int cx = 0; cx <= 1; ++cx) {
    // First of three hash levels: this entry is XORed with the y cell, and the entry found there
    // with the z cell.
    const unsigned px = static_cast<unsigned>(t.p[Cell(ax.cell, cx) & 4095u]);
#pragma GCC unroll 2
    for (int cy = 0; cy <= 1; ++cy) {
      // The index stays below 4096 as long as the permutation entries themselves are in 0..4095.
      const unsigned pxy = static_cast<unsigned>(t.p[px ^ (Cell(ay.cell, cy) & 4095u)]);
      const float wxy = wx[cx] * wy[cy];
#pragma GCC unroll 2
      for (int cz = 0; cz <= 1; ++cz) {
        // With h up to 255 the slopes reach r[258], so the value table must continue past its
        // first 256 entries.
        const unsigned h = static_cast<unsigned>(t.p[pxy ^ k[cz]]) & 255u;
        const float* r = t.r + h;
        // Half the corner's value plus a slope along each axis. At the corner itself the slopes
        // vanish, so a lattice point gives exactly half its entry.
        const float c = t.halfR[h] + r[1] * dx[cx] + r[2] * dy[cy] + r[3] * dz[cz];
        // The weights are grouped as (x * y) * z to round as in the corner-by-corner sum, which
        // the tests compare bit for bit.
        sum += c * (wxy * wz[cz]);
      }
    }
  }
  // The upper end alone is clamped; sums below -1 pass through unchanged.
  return sum >= 1 ? 1.0f : sum;
}

void GradientVectorNoise(VECTEUR& out, float x, float y, float z) {
  const Tables t;
  // As the scalar kernel: the corners in the order cx, cy, cz, the hash's
  // shared levels and the per-axis factors worked out once.
  const GradientCell g(x, y, z);
  const float(&dx)[2] = g.dx, (&dy)[2] = g.dy, (&dz)[2] = g.dz;
  const float(&wx)[2] = g.wx, (&wy)[2] = g.wy, (&wz)[2] = g.wz;
  const Axis &ax = g.ax, &ay = g.ay;
  const unsigned(&k)[2] = g.k;
  float sum[3] = {0, 0, 0};
#pragma GCC unroll 2
  for (int cx = 0; cx <= 1; ++cx) {
    const unsigned px = static_cast<unsigned>(t.p[Cell(ax.cell, cx) & 4095u]);
#pragma GCC unroll 2
    for (int cy = 0; cy <= 1; ++cy) {
      const unsigned pxy = static_cast<unsigned>(t.p[px ^ (Cell(ay.cell, cy) & 4095u)]);
      const float wxy = wx[cx] * wy[cy];
#pragma GCC unroll 2
      for (int cz = 0; cz <= 1; ++cz) {
        const unsigned h = static_cast<unsigned>(t.p[pxy ^ k[cz]]) & 255u;
        const float w = wxy * wz[cz];
#pragma GCC unroll 3
        for (int n = 0; n < 3; ++n) {
          // Each component uses its own four entries, 4 further on, so the last one reads up to
          // r[h + 11], which is r[266] at most. Component 0 uses the same entries as
          // GradientNoise.
          const float* q = t.r + h + 4 * n;
          sum[n] += w * (t.halfR[h + 4 * n] + q[1] * dx[cx] + q[2] * dy[cy] + q[3] * dz[cz]);
        }
      }
    }
  }
  // Not clamped, so x can exceed 1 where GradientNoise stops at 1.
  out = {sum[0], sum[1], sum[2]};
}

float LinearValueNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010), ay = Shift(y, 10010), az = Shift(z, 10010);
  const float fx = ax.fraction, fy = ay.fraction, fz = az.fraction;
  float sum = 0;
  for (int cx = 0; cx <= 1; ++cx)
    for (int cy = 0; cy <= 1; ++cy)
      for (int cz = 0; cz <= 1; ++cz) {
        // A fraction of 0.25 gives the lower corner 0.75 and the upper 0.25 on that axis.
        const float w = (cx ? fx : 1 - fx) * (cy ? fy : 1 - fy) * (cz ? fz : 1 - fz);
        sum += w * t.Value(Cell(ax.cell, cx), Cell(ay.cell, cy), Cell(az.cell, cz));
      }
  // Below a shifted coordinate of 0 the fraction is negative and the weights leave 0..1: -0.5
  // gives 1.5 and -0.5. The clamp keeps that extrapolation in range.
  return std::clamp(sum, -1.0f, 1.0f);
}

float FlatValueNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010.50001), ay = Shift(y, 10010.50001), az = Shift(z, 10010.50001);
  // The half in the offset centres each constant block on a lattice point. Negative cells convert
  // to unsigned modulo 2^32, as in Cell.
  return t.Value(ax.cell, ay.cell, az.cell);
}

// Returns one corner's value unblended. The border between two corners depends on their values, so
// the blocks differ in size.
float VaryBlockNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010), ay = Shift(y, 10010), az = Shift(z, 10010);
  float v[2][2][2];
  for (int cx = 0; cx <= 1; ++cx)
    for (int cy = 0; cy <= 1; ++cy)
      for (int cz = 0; cz <= 1; ++cz) v[cx][cy][cz] = t.Value(Cell(ax.cell, cx), Cell(ay.cell, cy), Cell(az.cell, cz));
  // Stretches the fraction from 0..1 to -2..2, the range of a sum of two table values. Corners 0.6
  // and -0.2 have their border at 0.4, which is fraction 0.6.
  const float u = 4 * ax.fraction - 2, w1 = 4 * ay.fraction - 2, w2 = 4 * az.fraction - 2;
  // The corners in circular order around the cell.
  static constexpr int kOrder[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                       {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
  // Gives 0 to 3: a value of 1 gives 3.998, cut to 3, and -1 gives -0.002, cut to 0. Several
  // corners can accept the point, so the start decides which one wins.
  const int start = static_cast<int>((v[1][1][1] + 0.999f) * 2);
  for (int n = 0; n < 8; ++n) {
    const int* c = kOrder[(start + n) & 7];
    const int cx = c[0], cy = c[1], cz = c[2];
    const float tx = v[0][cy][cz] + v[1][cy][cz];
    const float ty = v[cx][0][cz] + v[cx][1][cz];
    const float tz = v[cx][cy][0] + v[cx][cy][1];
    // The lower corner takes what lies under the border and the upper one the rest, so two corners
    // on one edge never both accept.
    const bool acceptsX = cx ? u >= tx : u < tx;
    const bool acceptsY = cy ? w1 >= ty : w1 < ty;
    const bool acceptsZ = cz ? w2 >= tz : w2 < tz;
    if (acceptsX && acceptsY && acceptsZ) return v[cx][cy][cz];
  }
  // Reached when the borders form a cycle in which every corner loses the point to a neighbour
  // along some axis.
  return 0;
}

float DotsNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010.50001), ay = Shift(y, 10010.50001), az = Shift(z, 10010.50001);
  const unsigned i = ax.cell, j = ay.cell, k = az.cell;
  const float r = t.Value(i, j, k);
  // Cells with a negative value hold no dot.
  if (r < 0) return -1;
  // The neighbour's value moves the centre: 0.3 moves it by 0.15, while 0.8 is held at 0.25.
  const float cx = static_cast<float>(ax.cell) + 0.5f + ClampQuarter(0.5f * t.Value(i + 1u, j, k));
  const float cy = static_cast<float>(ay.cell) + 0.5f + ClampQuarter(0.5f * t.Value(i, j + 1u, k));
  const float cz = static_cast<float>(az.cell) + 0.5f + ClampQuarter(0.5f * t.Value(i, j, k + 1u));
  const float dx = ax.shifted - cx, dy = ay.shifted - cy, dz = az.shifted - cz;
  // Reaches 0 at distance sqrt(r) / 4, at most 0.25. With the centre at 0.25..0.75 of the cell the
  // dot never crosses a border, so no neighbour has to be searched.
  const float g = 2 * r - 32 * (dx * dx + dy * dy + dz * dz);
  return g > 0 ? g - 1 : -1.0f;
}

float SquaresNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010.50001), ay = Shift(y, 10010.50001), az = Shift(z, 10010.50001);
  // SquareValue maps -1..1 to -0.95..1 and meets at 0 from both sides of -0.5.
  const float q = SquareValue(t.Value(ax.cell, ay.cell, az.cell));
  const float m = std::min({ax.fraction, ay.fraction, az.fraction, 1 - ax.fraction, 1 - ay.fraction, 1 - az.fraction});
  // Rises from -1 at the nearest face and flattens at the cell's value: with q = 0.5 the plateau
  // starts 0.25 inside the cell.
  return std::min(6 * m - 1, q);
}

float CubeletsNoise(float x, float y, float z) {
  const Tables t;
  // The scale of 2 makes the cells half a unit wide.
  const Axis ax = Shift(x, 2, 10010.1250001), ay = Shift(y, 2, 10010.1250001), az = Shift(z, 2, 10010.1250001);
  // What remains on each axis is 0.15..0.425 and 0.575..0.85, so a cell shows eight small cubes
  // that share one value.
  for (float f : {ax.fraction, ay.fraction, az.fraction})
    if (f < 0.15f || f > 0.85f || std::fabs(f - 0.5f) < 0.075f) return -1;
  return SquareValue(t.Value(ax.cell, ay.cell, az.cell));
}

namespace {
// The jittered plane of a slab: the signed distance along one axis.
float SlabDistance(const Axis& a, float m) {
  return a.shifted - (static_cast<float>(a.cell) + 0.5f + ClampQuarter(0.5f * m));
}
}  // namespace

float LinesNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010.50001), ay = Shift(y, 10010.30001), az = Shift(z, 10010.50001);
  // Two indices are fixed at 0, so a slab keeps the same value and position across the whole
  // pattern.
  const float mx = t.Value(ax.cell, 0, 0), my = t.Value(0, ay.cell, 0), mz = t.Value(0, 0, az.cell);
  const float ex = SlabDistance(ax, mx), ey = SlabDistance(ay, my), ez = SlabDistance(az, mz);
  // A slab falls to -1 at distance sqrt((m + 1) / 32), at most 0.25, so it ends inside its own
  // cell. Where slabs cross, the highest wins.
  return std::max({mx - 32 * ex * ex, my - 32 * ey * ey, mz - 32 * ez * ez, -1.0f});
}

float FabricNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010.50001), ay = Shift(y, 10010.30001), az = Shift(z, 10010.50001);
  const float ex = SlabDistance(ax, t.Value(ax.cell, 0, 0));
  const float ey = SlabDistance(ay, t.Value(0, ay.cell, 0));
  const float ez = SlabDistance(az, t.Value(0, 0, az.cell));
  const float fx = static_cast<float>(ax.cell), fy = static_cast<float>(ay.cell), fz = static_cast<float>(az.cell);
  // Works like LinesNoise, but the height varies over the slab. The coordinate across the slab is
  // its whole cell number, so the gradient stays constant through the thickness; GradientNoise
  // adds its own shift to these already shifted values.
  return std::max({GradientNoise(fx, ay.shifted, az.shifted) - 32 * ex * ex,
                   GradientNoise(ax.shifted, fy, az.shifted) - 32 * ey * ey,
                   GradientNoise(ax.shifted, ay.shifted, fz) - 32 * ez * ez, -1.0f});
}

float WaterCressNoise(float x, float y, float z) {
  const Axis ax = Shift(x, kCellularOffset), ay = Shift(y, kCellularOffset), az = Shift(z, kCellularOffset);
  float result = -1;
  ScanCells<true>(ax, ay, az, 0.35f, [&](float v, float d2, float, float extra) {
    // Each cell is a ball of squared radius (extra + 1) / 2. Where balls overlap the largest value
    // shows, and outside all of them the result stays -1.
    if (d2 < (extra + 1) / 2 && v > result) result = v;
  });
  return result;
}

float DroughtNoise(float x, float y, float z) {
  // The scale of 0.4 makes the cells 2.5 units wide.
  const Axis ax = Shift(x, 0.4, kCellularOffset), ay = Shift(y, 0.4, kCellularOffset),
             az = Shift(z, 0.4, kCellularOffset);
  float best = -1, result = -1;
  ScanCells<false>(ax, ay, az, 0.35f, [&](float v, float d2, float, float) {
    const float s = (v + 1) / 2 - d2;
    // A cell that scores just under the best so far marks a border and sets -1, until a later cell
    // beats the best. With best = 0.5 and v = 0 the margin is 0.14: a score of 0.40 gives -1,
    // while 0.55 takes over.
    if (s > best - 0.07f * (v + 2)) {
      if (s > best) {
        best = s;
        result = (2 - v) * 0.5f * d2;
      } else {
        result = -1;
      }
    }
  });
  return result;
}

float CracksNoise(float x, float y, float z) {
  const Axis ax = Shift(x, 0.4, kCellularOffset), ay = Shift(y, 0.4, kCellularOffset),
             az = Shift(z, 0.4, kCellularOffset);
  float best = -1, result = -1;
  // Follows the scheme of DroughtNoise with the sum of axis distances, a fixed margin of 0.1 and a
  // flat 1 inside the cells.
  ScanCells<false>(ax, ay, az, 0.2f, [&](float v, float, float d1, float) {
    const float s = (v + 3) / 4 - d1;
    if (s > best - 0.1f) {
      if (s > best) {
        best = s;
        result = 1;
      } else {
        result = -1;
      }
    }
  });
  return result;
}

float ClumpsNoise(float x, float y, float z) {
  const Axis ax = Shift(x, kCellularOffset), ay = Shift(y, kCellularOffset), az = Shift(z, kCellularOffset);
  float best = -1, result = -1;
  ScanCells<false>(ax, ay, az, 0.4f, [&](float v, float, float d1, float) {
    const float s = v - d1;
    if (s > best) {
      best = s;
      // The winner's own value is returned, not its score, so each clump is one flat tone.
      result = v;
    }
  });
  return result;
}

float CrystalsNoise(float x, float y, float z) {
  const Axis ax = Shift(x, kCellularOffset), ay = Shift(y, kCellularOffset), az = Shift(z, kCellularOffset);
  float best = -1;
  ScanCells<false>(ax, ay, az, 0.4f, [&](float v, float, float d1, float) {
    // The score itself is the result. It falls linearly with the sum of axis distances, which
    // gives flat facets around each feature point.
    const float s = (v + 1) / 2 - d1;
    if (s > best) best = s;
  });
  return best;
}

float ChippedNoise(float x, float y, float z) {
  const Axis ax = Shift(x, kCellularOffset), ay = Shift(y, kCellularOffset), az = Shift(z, kCellularOffset);
  float best = -1;
  ScanCells<false>(ax, ay, az, 0.3f, [&](float v, float d2, float, float) {
    const float s = (v + 1) / 2 - d2;
    if (s > best) best = s;
  });
  // Negated, so feature points become hollows. The best score is at most 1, which keeps the result
  // at -1 or above.
  return -best;
}

float PebbleNoise(float x, float y, float z) {
  const Tables t;
  VECTEUR v;
  GradientVectorNoise(v, static_cast<float>(0.856789 * x), static_cast<float>(0.856789 * y),
                      static_cast<float>(0.856789 * z));
  // Unlike Shift this rounds twice, once before the offset is added and once after; merging the
  // two steps would change the result.
  const float X = static_cast<float>(x + 0.6 * v.x) + 10010.0f;
  const float Y = static_cast<float>(y + 0.6 * v.y) + 10010.0f;
  const float Z = static_cast<float>(z + 0.6 * v.z) + 10010.0f;
  // The nearest lattice point, not the cell below.
  const int i = TruncateLatticeCoordinate(X + 0.5f), j = TruncateLatticeCoordinate(Y + 0.5f),
            k = TruncateLatticeCoordinate(Z + 0.5f);
  const float dx = X - static_cast<float>(i), dy = Y - static_cast<float>(j), dz = Z - static_cast<float>(k);
  const float o = t.Value(i, j, k);
  // Gives o at the lattice point and fades to -1: at squared distance 0.1 with o = 1 it is 0.368 *
  // 2 - 1 = -0.264. Beyond the int range the differences become huge, exp goes to 0 and the result
  // is -1.
  return std::exp(-10 * (dx * dx + dy * dy + dz * dz)) * (o + 1) - 1;
}

float RadialSineNoise(float x, float y, float z, float azimuthPeriod, float elevationPeriod) {
  const double X = x, Y = y, Z = z;
  const double length = std::sqrt(X * X + Y * Y + Z * Z);
  // The origin has no direction; a factor of 1 avoids the division, and the test of m below then
  // returns 0.
  const double s = length == 0 ? 1 : 1 / length;
  // Rounding can push the sine a hair past 1.
  const double elevation = std::asin(std::clamp(-Z * s, -1.0, 1.0));
  // Runs from 0 on the negative z axis through 0.5 at the horizon to 1 on the positive z axis.
  const double t = 0.5 - elevation * (1 / 3.14159265358979323846);
  const double hx = X * s, hy = Y * s;
  const double m = std::sqrt(hx * hx + hy * hy);
  // On the z axis the azimuth is undefined.
  if (m == 0) return 0;
  double a;
  if (hy != 0) {
    a = std::acos(std::clamp(-hx / m, -1.0, 1.0));
    // acos covers half a turn; the side with negative hy is mirrored to fill the other half. The
    // angle counts from the negative x direction.
    if (hy < 0) a = 6.28318538 - a;
  } else {
    a = hx > 0 ? 3.1415927 : 0;
  }
  // The period is a fraction of a full turn: 0.5 gives two waves around. The ends of the turn meet
  // without a seam when 1 / period is whole.
  const double azimuth = azimuthPeriod == 0 ? 1 : std::cos(6.28318538 * (a * 0.15915494124733273) / azimuthPeriod);
  const double rise = elevationPeriod == 0 ? 1 : std::cos(6.28318538 * t / elevationPeriod);
  return static_cast<float>(azimuth * rise);
}

namespace {
// Cells split into halves where the cell value passes each level's threshold;
// returns the level reached and leaves the finest axes in a.
int RefineStones(float x, float y, float z, Axis a[3]) {
  const Tables t;
  float p[3] = {static_cast<float>(0.333 * x + 10010 - 0.3125), static_cast<float>(0.333 * y + 10010 - 0.3125),
                static_cast<float>(0.333 * z + 10010 - 0.3125)};
  auto take = [&] {
    for (int n = 0; n < 3; ++n) a[n] = FromShifted(p[n]);
  };
  auto value = [&] { return t.Value(a[0].cell, a[1].cell, a[2].cell); };
  auto halve = [&] {
    // Doubling the coordinates halves the cells in noise space. It is exact in floating point, so
    // the new cells nest inside the old ones.
    for (float& c : p) c *= 2;
    take();
  };
  take();
  static constexpr float kThresholds[2] = {-0.75f, 0};
  int level = 0;
  for (; level < 2; ++level) {
    // Returns before halving, so a still describes the cell that failed. A value of -0.5 at level
    // 0 passes -0.75 and splits; -0.2 at level 1 fails 0 and returns 1.
    if (!(value() > kThresholds[level])) return level;
    halve();
  }
  // The last split stands apart because level 3 is not tested again.
  if (value() > 0.7f) {
    halve();
    level = 3;
  }
  return level;
}
}  // namespace

float StonesNoise(float x, float y, float z) {
  static constexpr float kFactor[4] = {0.5f, 0.525f, 0.55125f, 0.5788125f};
  Axis a[3];
  const int level = RefineStones(x, y, z, a);
  const float ex = a[0].fraction - 0.5f, ey = a[1].fraction - 0.5f, ez = a[2].fraction - 0.5f;
  // Peaks at the cell centre with 9 * 0.5 - 4.25 = 0.25 at level 0 and about 0.96 at level 3, so
  // finer stones stand higher.
  const float g = std::exp(-(ex * ex + ey * ey + ez * ez)) * (9 * kFactor[level]) - 4.25f;
  return g > -1 ? g : -1.0f;
}

float SquareStonesNoise(float x, float y, float z) {
  static constexpr float kFactor[4] = {1.0f, 0.65f, 0.845f, 1.0985f};
  Axis a[3];
  const int level = RefineStones(x, y, z, a);
  // Distance to the nearest face, 0 to 0.5. A negative fraction makes it negative, and the floor
  // at the end then gives -1.
  float e = 0.5f - std::fabs(a[0].fraction - 0.5f);
  e = std::min(e, 0.5f - std::fabs(a[1].fraction - 0.5f));
  e = std::min(e, 0.5f - std::fabs(a[2].fraction - 0.5f));
  // At the centre level 0 gives 0.5 * 3.8 - 1 = 0.9 and level 1 gives 0.235; later levels rise
  // again.
  const float g = e * (3.8f * kFactor[level]) - 1;
  return g > -1 ? g : -1.0f;
}

float SquareBlobsNoise(float x, float y, float z) {
  const Tables t;
  const Axis ax = Shift(x, 10010), ay = Shift(y, 10010), az = Shift(z, 10010);
  // In double, so that a lattice point gives its corner's value exactly
  // (w * v / w need not round back to v in single precision).
  double sum = 0, weights = 0;
  for (int cx = 0; cx <= 1; ++cx)
    for (int cy = 0; cy <= 1; ++cy)
      for (int cz = 0; cz <= 1; ++cz) {
        const float dx = ax.fraction - cx, dy = ay.fraction - cy, dz = az.fraction - cz;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // 1e19 stands in for the infinite weight at a corner. The other corners are then at least
        // 1 away and get weight 0.
        const float w = d2 == 0 ? 1e19f : 1 / d2;
        // Only corners closer than 1 count.
        const float weight = w >= 1 ? w - 1 : 0.0f;
        sum += static_cast<double>(weight) * t.Value(Cell(ax.cell, cx), Cell(ay.cell, cy), Cell(az.cell, cz));
        weights += weight;
      }
  // With negative fractions every corner can be 1 or more away: -0.9 on all axes puts the nearest
  // at a squared distance of 2.43. The sum is then 0 and is returned without dividing by 0.
  return static_cast<float>(weights != 0 ? sum / weights : sum);
}
