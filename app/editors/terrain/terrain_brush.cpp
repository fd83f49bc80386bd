/*
 * Paints a round brush along a stroke on a terrain. BuildBrushProfile tabulates coverage by
 * squared distance, BrushStrengthFactor turns the strength into a factor, and BrushEffectValue
 * computes a cell's new altitude from both. BrushStroke::Begin must come first, to size and clear
 * the coverage map; each Move then raises coverage and recomputes the touched cells. It computes
 * from the start grid, not from the painted terrain, so passing over a cell again does not pile
 * the effect up.
 */
#include "app/editors/terrain/terrain_brush.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/editors/terrain/altitude_store.h"

namespace {

constexpr int kMaxRadius = 51;

int HeldRadius(int radius) { return std::clamp(radius, 1, kMaxRadius); }

// The three grids a move reads and writes, locked for its life.
struct Grids {
  AltitudeGrid terrain, start, undo;
  Grids(Terrain& t, Terrain& s, Terrain& u) : terrain(t), start(s), undo(u) {}
};

}  // namespace

// Entry i stands for a squared distance of i / 10, so the edge lies at 10 x r2 and the entries
// beyond stay 0. Softness 0 gives p = 0.5, a straight cone: with radius 10 at distance 5, i is
// 250, the root of 0.25 is 0.5, and the coverage is 127. Softness 1 gives p = 25.5, almost flat up
// to a steep edge.
std::vector<std::uint8_t> BuildBrushProfile(int radius, float softness) {
  const int r = HeldRadius(radius);
  const double s = std::isfinite(softness) ? std::clamp(static_cast<double>(softness), 0.0, 1.0) : 0.0;
  const double p = (50 * s * s * s + 1) * 0.5;
  const int r2 = r * r;
  std::vector<std::uint8_t> profile(static_cast<std::size_t>(15 * r2 + 2), 0);
  for (int i = 0; i <= 15 * r2; ++i) {
    if (i > 10 * r2) continue;
    const double v = (1 - std::pow(0.1 * i / r2, p)) * 255;
    profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
  }
  return profile;
}

int BrushProfileAt(const std::vector<std::uint8_t>& profile, float squaredDistance) {
  const float index = 10 * squaredDistance;
  // Written as a negation so that NaN also gives 0; distances past the table count as uncovered.
  if (!(index >= 0) || index >= static_cast<float>(profile.size())) return 0;
  return profile[static_cast<std::size_t>(index)];
}

// The factor is scaled so that its product with full coverage, 255, is the whole effect. Raising
// with strength 10 and unit 0.04 moves by 10 x 0.5 / 0.04 = 125 steps. For undo, strength 100
// gives 1, a full return. Otherwise strength is a percentage of maximum: 50 with 4000 aims at
// 2000.
float BrushStrengthFactor(int effect, int strength, float unit, int maximum) {
  const float s = static_cast<float>(strength);
  switch (effect) {
    case kBrushRaise:
    case kBrushDig:
      return s * 0.5f / unit * (1.0f / 255);
    case kBrushUndo:
      return s * 0.01f;
    default:
      return s * 0.000039215686274509805f * static_cast<float>(maximum);
  }
}

int BrushEffectValue(int effect, int c, float o, int a, int u) {
  const float fc = static_cast<float>(c), fa = static_cast<float>(a);
  float v;
  switch (effect) {
    case kBrushRaise:
      v = fa + fc * o;
      break;
    case kBrushDig:
      v = fa - fc * o;
      break;
    case kBrushAltitude:
      v = fc * o + static_cast<float>((255 - c) * a) / 255;
      break;
    case kBrushUndo:
      v = (static_cast<float>(u * c) * o + (255 - fc * o) * fa) / 255;
      break;
    default: {
      // The blend is the one used for kBrushAltitude, but it may move the cell one way only. With
      // a = 1000, c = 51 and a target of 2000 at full coverage, it is 800 + 400 = 1200: the
      // maximum brush takes 1200, the minimum brush keeps 1000.
      const int t = TruncAltitude(static_cast<float>((255 - c) * a) / 255 + fc * o);
      v = static_cast<float>(effect == kBrushMaximum ? std::max(a, t) : std::min(a, t));
      break;
    }
  }
  return std::max(TruncAltitude(v), 0);
}

void BrushStroke::Begin(int width, int height) {
  // Negative sizes become 0, which leaves the map empty and makes Move return at once.
  w_ = std::max(width, 0);
  h_ = std::max(height, 0);
  coverage_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
}

void BrushStroke::Move(const Brush& b, int cx, int cy, int lx, int ly) {
  if (coverage_.empty() || !b.terrain || !b.start || !b.undo || !b.profile) return;
  // All three grids must have the size given to Begin, because one cell position indexes them and
  // the coverage map alike.
  for (Terrain* t : {b.terrain, b.start, b.undo})
    if (!t->HasGrid() || t->width != w_ || t->height != h_) return;
  const int r = HeldRadius(b.radius);
  Grids grids(*b.terrain, *b.start, *b.undo);
  const auto apply = [&](int x, int y, float d2) {
    std::uint8_t& cover = coverage_[Index(x, y)];
    // Coverage only grows during a stroke: a cell at 200 that is brushed again at 90 stays at 200.
    cover = static_cast<std::uint8_t>(std::max<int>(cover, BrushProfileAt(*b.profile, d2)));
    grids.terrain.Set(x, y, BrushEffectValue(b.effect, cover, b.factor, grids.start.Get(x, y), grids.undo.Get(x, y)));
  };

  for (int dx = -r; dx <= r; ++dx) {
    if (cx + dx < 0 || cx + dx >= w_) continue;
    // Half the height of the disc in this column: radius 5 at dx = 3 gives 4.
    const int h = static_cast<int>(std::sqrt(static_cast<double>((r - dx) * (r + dx))));
    for (int dy = -h; dy <= h; ++dy)
      if (cy + dy >= 0 && cy + dy < h_) apply(cx + dx, cy + dy, static_cast<float>(dx * dx + dy * dy));
  }

  float ux = static_cast<float>(lx - cx), uy = static_cast<float>(ly - cy);
  const float length = std::sqrt(ux * ux + uy * uy);
  if (length > 0.5f) {
    ux /= length;
    uy /= length;
  } else {
    ux = uy = 0;
  }
  // The cells a step of the band paints, relative to the centre's cell:
  // within R across the segment and 1.5 along it, so that unit steps of
  // the centre leave no cell of the band out at any direction.
  std::vector<std::pair<int, int>> offsets;
  if (length > 0.5f) {
    offsets.reserve(static_cast<std::size_t>(4 * (2 * r + 1)));
    for (int ox = -r - 2; ox <= r + 2; ++ox)
      for (int oy = -r - 2; oy <= r + 2; ++oy) {
        const float along = static_cast<float>(ox) * ux + static_cast<float>(oy) * uy;
        const float across = static_cast<float>(oy) * ux - static_cast<float>(ox) * uy;
        if (std::fabs(along) <= 1.5f && std::fabs(across) <= static_cast<float>(r)) offsets.emplace_back(ox, oy);
      }
  }
  // Starts one step away from the centre, whose disc is already painted. When both points
  // coincide, the step is 0 and the loop below does not run.
  float px = cx + ux, py = cy + uy;
  // Unit steps reach within half a cell of the last point; the bound keeps
  // a rounding that steps past it from walking on.
  for (int steps = static_cast<int>(length) + 2;
       steps > 0 && (std::fabs(px - static_cast<float>(lx)) > 0.5f || std::fabs(py - static_cast<float>(ly)) > 0.5f);
       --steps) {
    // floor keeps the cell right for positions left of or above the grid, where a plain cast would
    // turn -0.5 into 0.
    const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
    for (auto [ox, oy] : offsets) {
      const int x = ix + ox, y = iy + oy;
      if (x < 0 || x >= w_ || y < 0 || y >= h_) continue;
      // Distance is measured from the exact point, not from its cell: at px = 10.6, cell 11 is 0.4
      // away along x.
      const float ex = static_cast<float>(ix + ox) - px, ey = static_cast<float>(iy + oy) - py;
      apply(x, y, ex * ex + ey * ey);
    }
    px += ux;
    py += uy;
  }
}
