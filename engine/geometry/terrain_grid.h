#pragma once
// Inside the terrain's queries: a read view of a locked terrain (the pointers
// come from the lock itself, so concurrent queries never write the terrain),
// and the cell test and ray walks that run on it without heap or virtual calls.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/foundation/vecteur.h"
#include "engine/geometry/terrain.h"

struct TerrainView {
  const std::int16_t* grid = nullptr;  // null: no grid
  const TerrainCluster* clusters = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  int clip = 0;
  int maxAltitude = 0;
  bool cubic = false;
  int columns1 = 0, rows1 = 0, columns2 = 0, rows2 = 0;
  std::ptrdiff_t start2 = 0;
  // The four tables ahead of level 2 (TerrainClusterLayout::ahead); null
  // leaves the walk from above without them.
  const TerrainCluster* ahead = nullptr;

  TerrainView() = default;
  // The first two levels of TerrainClusterLayout and the tables ahead, worked
  // alone: a view is made for every query.
  TerrainView(const Terrain& terrain, const std::int16_t* g, const TerrainCluster* c)
      : grid(g), clusters(c), width(terrain.width), height(terrain.height), stride(terrain.width + 3),
        clip(terrain.clipAltitude), maxAltitude(terrain.maxAltitude), cubic(terrain.cubicSurface != 0),
        columns1(terrain.width / 4 + 1), rows1(terrain.height / 4 + 1), columns2(columns1 / 4 + 1),
        rows2(rows1 / 4 + 1), start2(static_cast<std::ptrdiff_t>(columns1) * rows1),
        ahead(c ? c + start2 + static_cast<std::ptrdiff_t>(columns2) * rows2 +
                      static_cast<std::ptrdiff_t>(columns2 / 4 + 1) * (rows2 / 4 + 1)
                : nullptr) {}

  int A(int x, int y) const { return grid[(y + 1) * stride + (x + 1)]; }
  double Height(int x, int y) const { return A(x, y) * Terrain::kAltitudeScale; }
  // The cluster records of levels 1 and 2; null outside the table.
  const TerrainCluster* Level1(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns1 || row >= rows1) return nullptr;
    return clusters + static_cast<std::ptrdiff_t>(row) * columns1 + column;
  }
  const TerrainCluster* Level2(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns2 || row >= rows2) return nullptr;
    return clusters + start2 + static_cast<std::ptrdiff_t>(row) * columns2 + column;
  }
  double ClipHeight() const { return clip * Terrain::kAltitudeScale; }
  // A grid and a cluster table over at least one point.
  bool Traceable() const { return grid && clusters && width > 0 && height > 0; }
};

// Read-locks both blocks of a terrain for a scope, on the thread's own
// counters (queries run on every render thread at once).
class TerrainAccess {
 public:
  explicit TerrainAccess(Terrain& terrain)
      : terrain_(terrain),
        view_(terrain, static_cast<const std::int16_t*>(terrain.block.LockRead()),
              static_cast<const TerrainCluster*>(terrain.clusterBlock.LockRead())) {}
  ~TerrainAccess() {
    terrain_.block.UnlockRead();
    terrain_.clusterBlock.UnlockRead();
  }
  TerrainAccess(const TerrainAccess&) = delete;
  TerrainAccess& operator=(const TerrainAccess&) = delete;
  const TerrainView& View() const { return view_; }

 private:
  Terrain& terrain_;
  TerrainView view_;
};

// The integer part (towards zero) of v, saturated to the int range; NaN gives 0.
inline int TruncInt(double v) {
  if (v > 2.0e9) return 2000000000;
  if (v > -2.0e9) return static_cast<int>(v);
  return v != v ? 0 : -2000000000;
}
// The largest integer not above v, saturated likewise.
inline int FloorInt(double v) {
  const int i = TruncInt(v);
  return (static_cast<double>(i) > v) ? i - 1 : i;
}

// The cell test on a view; O, D the grid-space ray.
bool CellSurfaceHit(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, double& x, double& y, double& z,
                    double& t, double tmin, double tmax, VECTEUR& normal);
// The same for cell (X, Y) of the terrain proper, x and y holding X and Y:
// the walk from above knows its cell. Hidden, so the engine's own calls
// bypass its PLT.
[[gnu::visibility("hidden")]] bool CellSurfaceHitAt(const TerrainView& view, const VECTEUR& O, const VECTEUR& D,
                                                    int X, int Y, double& x, double& y, double& z, double& t,
                                                    double tmin, double tmax, VECTEUR& normal);
// The altitudes at the corners of cell (X, Y).
struct CornerAltitudes {
  int a00, a10, a01, a11;
  CornerAltitudes(const TerrainView& view, int X, int Y) {
    const std::int16_t* c = view.grid + (Y + 1) * view.stride + (X + 1);
    a00 = c[0], a10 = c[1], a01 = c[view.stride], a11 = c[view.stride + 1];
  }
  // By value: the reference forms made the compiler keep the corners in memory.
  int Lowest() const { return Min(Min(a00, a10), Min(a01, a11)); }
  int Highest() const { return Max(Max(a00, a10), Max(a01, a11)); }

 private:
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
};
// A ray over a flat-model cell that needs no cell test: wherever the line
// O + t D (t > 0) crosses the cell, widened by more than the cell test's
// margins, it stays above both triangles' planes by more than rounding can
// close, so the cell test would report no hit. inverse holds 1 / D.x and
// 1 / D.y (0 for a zero component).
struct FlatCellClearance {
  static constexpr double kWiden = 0.001;  // the cell test's bounds reach 0.0002 past the cell
  const VECTEUR& O;
  const VECTEUR& D;
  double inverseX, inverseY;
  // Both inverses finite and nonzero, O.x and O.y finite: then no slab end
  // is NaN and each slab's near side is known from the sign alone.
  bool ordered;
  bool descendingX, descendingY;
  FlatCellClearance(const VECTEUR& o, const VECTEUR& d) : O(o), D(d), descendingX(d.x < 0), descendingY(d.y < 0) {
#if defined(__SSE2__)
    // Both in one division, a zero's infinity masked to 0: every walk from
    // above builds one.
    const __m128d v = _mm_setr_pd(d.x, d.y), zero = _mm_setzero_pd();
    const __m128d q = _mm_and_pd(_mm_cmpneq_pd(v, zero), _mm_div_pd(_mm_set1_pd(1), v));
    inverseX = _mm_cvtsd_f64(q);
    inverseY = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
    // The same tests lane by lane: |value| < infinity is false for NaN too.
    const __m128d magnitude = _mm_set1_pd(-0.0), infinity = _mm_set1_pd(HUGE_VAL);
    const __m128d finiteInverses = _mm_cmplt_pd(_mm_andnot_pd(magnitude, q), infinity);
    const __m128d finiteOrigin = _mm_cmplt_pd(_mm_andnot_pd(magnitude, _mm_setr_pd(o.x, o.y)), infinity);
    ordered = _mm_movemask_pd(_mm_and_pd(_mm_and_pd(finiteInverses, _mm_cmpneq_pd(q, zero)), finiteOrigin)) == 3;
#else
    inverseX = d.x != 0 ? 1 / d.x : 0;
    inverseY = d.y != 0 ? 1 / d.y : 0;
    ordered = std::isfinite(inverseX) && inverseX != 0 && std::isfinite(inverseY) && inverseY != 0 &&
              std::isfinite(o.x) && std::isfinite(o.y);
#endif
  }
  bool Clears(const TerrainView& view, int X, int Y) const { return Clears(CornerAltitudes(view, X, Y), X, Y); }
  [[gnu::always_inline]] bool Clears(const CornerAltitudes& c, int X, int Y) const {
    double tIn = 0, tOut = 1e300;
    if (ordered) {
      // The ends ordered by the inverse's sign, as the swap in Slab orders them.
      const double x0 = (X - kWiden - O.x) * inverseX, x1 = (X + 1 + kWiden - O.x) * inverseX;
      const double y0 = (Y - kWiden - O.y) * inverseY, y1 = (Y + 1 + kWiden - O.y) * inverseY;
      tIn = std::max(tIn, descendingX ? x1 : x0);
      tOut = std::min(tOut, descendingX ? x0 : x1);
      tIn = std::max(tIn, descendingY ? y1 : y0);
      tOut = std::min(tOut, descendingY ? y0 : y1);
    } else if (!Slab(O.x, D.x, inverseX, X, tIn, tOut) || !Slab(O.y, D.y, inverseY, Y, tIn, tOut)) {
      return false;
    }
    if (!(tIn <= tOut) || !(tOut < 1e300)) return false;
    const double zIn = O.z + tIn * D.z, zOut = O.z + tOut * D.z;
    const double margin = 1e-4 + 1e-9 * (std::fabs(O.z) + std::fabs(zIn) + std::fabs(zOut));
    // The highest corner alone first: the slopes' term is never negative and
    // the sums round monotonically, so a ray not above it is not above top.
    const double highest = c.Highest() * Terrain::kAltitudeScale;
    if (!(zIn > highest + margin && zOut > highest + margin)) return false;
    // Over the widened triangles each plane rises at most its slopes times the widening above its corners.
    const int slopes = std::abs(c.a10 - c.a00) + std::abs(c.a01 - c.a00) + std::abs(c.a01 - c.a11) +
                       std::abs(c.a10 - c.a11);
    const double top = highest + slopes * Terrain::kAltitudeScale * 3 * kWiden;
    return zIn > top + margin && zOut > top + margin;
  }

 private:
  static bool Slab(double o, double d, double inverse, int lo, double& tIn, double& tOut) {
    const double a = lo - kWiden, b = lo + 1 + kWiden;
    if (d == 0) return o >= a && o <= b;
    double s0 = (a - o) * inverse, s1 = (b - o) * inverse;
    if (s0 > s1) std::swap(s0, s1);
    tIn = std::max(tIn, s0);
    tOut = std::min(tOut, s1);
    return true;
  }
};
// Whether the walk's single-precision point (px, py, pz) in cell (X, Y) of
// the terrain proper (X = trunc px, Y = trunc py) lies at or below the four
// corners floor-indexed at p and p + 1, c holding the cell's own corners.
// Those are the cell's unless px or py is negative or p + 1 rounds up to the
// next line; then they are read again.
[[gnu::always_inline]] inline bool AtOrBelowCorners(const TerrainView& view, float px, float py, float pz, int X, int Y,
                             const CornerAltitudes& c) {
#if defined(__SSE2__)
  // Both axes two to a register, each lane the scalar comparisons.
  const __m128 p = _mm_setr_ps(px, py, 0, 0);
  const __m128 lines = _mm_cvtepi32_ps(_mm_setr_epi32(X + 2, Y + 2, 0, 0));
  const bool own = (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(p, _mm_setzero_ps()),
                                               _mm_cmplt_ps(_mm_add_ps(p, _mm_set1_ps(1)), lines))) & 3) == 3;
#else
  const bool own = px >= 0 && py >= 0 && px + 1 < static_cast<float>(X + 2) && py + 1 < static_cast<float>(Y + 2);
#endif
  if (own) return c.Lowest() * Terrain::kAltitudeScale >= pz;  // the product rises with the altitude
  const int x0 = FloorInt(px), y0 = FloorInt(py), x1 = FloorInt(px + 1), y1 = FloorInt(py + 1);
  return view.Height(x0, y0) >= pz && view.Height(x1, y0) >= pz && view.Height(x1, y1) >= pz &&
         view.Height(x0, y1) >= pz;
}
// The cubic model along one cell's chord: the height of the ray above the
// patch is the Hermite cubic with value f0 and slope g0 at the entry and f1,
// g1 a distance delta on; its smallest root in -0.000001 .. delta + 0.000001,
// or 1e8 when there is none.
double SmallestChordRoot(double f0, double g0, double f1, double g1, double delta);
// The flat model's surface height at (x, y), from the triangle over it; the
// cell is clamped to the terrain proper, so on the walls it is their edge line.
double FlatSurfaceHeight(const TerrainView& view, double x, double y);
// The height of the point O + t D over the flat surface of cell (X, Y).
double FlatHeightOver(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double t);
// Where the ray O + t D passes through the flat surface.
struct SurfaceCrossing {
  double t;
  VECTEUR point, normal;  // the normal points up
};
// The crossings of the stretch t0 .. t1 of the ray over cell (X, Y) with its
// flat surface, in order, into out; their number. h holds the ray's height
// over the surface at t0 and receives it at t1: a crossing is where that
// height changes sign (under the surface is negative), so cells that hand h
// on to the next count every crossing once.
int FlatCellCrossings(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double t0,
                      double t1, double& h, SurfaceCrossing out[2]);
// The two walks over the cluster table.
bool WalkFromAbove(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point, VECTEUR& normal,
                   double& t, double tmax);
// The walk from above with every position's truncation saturating, whatever
// the ray; WalkFromAbove drops the saturation where no position can reach it
// and must answer the same.
bool WalkFromAboveSaturating(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                             VECTEUR& normal, double& t, double tmax);
bool WalkFromInside(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                    VECTEUR& normal, double& t, double tmax);
// The surface height under (x, y), or the clip height.
double SurfaceHeightAt(const TerrainView& view, double x, double y);
