// The two walks of a grid-space ray over the cluster table: from above the
// surface (skipping clusters the ray passes over) and from inside the solid
// outward (skipping clusters it passes under). Each steps 16-cell, then
// 4-cell clusters, then cells, and hands each remaining cell to the cell test.
#include <algorithm>
#include <cmath>
#include <type_traits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/foundation/ray.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"

namespace {
constexpr double kScale = Terrain::kAltitudeScale;

// The walk from above keeps its positions and steps in single precision, the
// walk from inside in double; both share the stepping rules.
template <class Real>
struct Vec {
  Real x, y, z;
};

template <class Real>
Vec<Real> At(const Vec<Real>& o, const Vec<Real>& d, Real t) {
  return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

// The distance to the next boundary: along y when it comes first (and lies
// ahead), else along x.
template <class Real>
Real NextStep(Real sx, Real sy) {
  return ((sx > sy && sy > 0) || sx == 0) ? sy : sx;
}

template <class Real>
struct WalkSetup {
  Vec<Real> o, d, inv;
  Real step16[2], step4[2], step1[2];
  Real tEnd;
  double tLeave;  // where the ray leaves the footprint ahead
};

// The common start of both walks: false when the ray leaves at once.
template <class Real>
[[gnu::always_inline]] inline bool Setup(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, WalkSetup<Real>& w) {
  w.o = {static_cast<Real>(O.x), static_cast<Real>(O.y), static_cast<Real>(O.z)};
  w.d = {static_cast<Real>(D.x), static_cast<Real>(D.y), static_cast<Real>(D.z)};
  auto inverse = [](Real c) { return c != 0 ? Real(1) / c : Real(1e8); };
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Real, float>) {
    // The three at once, lane by lane the same division and choice.
    const __m128 d = _mm_setr_ps(w.d.x, w.d.y, w.d.z, 1), q = _mm_div_ps(_mm_set1_ps(1), d);
    const __m128 nonzero = _mm_cmpneq_ps(d, _mm_setzero_ps());
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_or_ps(_mm_and_ps(nonzero, q), _mm_andnot_ps(nonzero, _mm_set1_ps(1e8f))));
    w.inv = {lanes[0], lanes[1], lanes[2]};
  } else
#endif
    w.inv = {inverse(w.d.x), inverse(w.d.y), inverse(w.d.z)};
  const Real width = static_cast<Real>(view.width), height = static_cast<Real>(view.height);
  const Real edge = static_cast<Real>(0.001);
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Real, float>) {
    // Both axes' steps and distances to the far edge as selects on the
    // direction's sign, each lane the scalar form's operations.
    const __m128 ahead = _mm_cmpge_ps(_mm_setr_ps(w.d.x, w.d.y, 0, 0), _mm_setzero_ps());
    auto pick = [&](__m128 forward, __m128 back) {
      return _mm_or_ps(_mm_and_ps(ahead, forward), _mm_andnot_ps(ahead, back));
    };
    const __m128 behind = _mm_set1_ps(-0.0001f);
    _mm_storel_pi(reinterpret_cast<__m64*>(w.step16), pick(_mm_set1_ps(16.0001f), behind));
    _mm_storel_pi(reinterpret_cast<__m64*>(w.step4), pick(_mm_set1_ps(4.0001f), behind));
    _mm_storel_pi(reinterpret_cast<__m64*>(w.step1), pick(_mm_set1_ps(1.0001f), behind));
    const __m128 o = _mm_setr_ps(w.o.x, w.o.y, 0, 0);
    const __m128 far = _mm_sub_ps(_mm_sub_ps(_mm_setr_ps(width, height, 0, 0), _mm_set1_ps(edge)), o);
    const __m128 t = _mm_mul_ps(pick(far, _mm_xor_ps(o, _mm_set1_ps(-0.0f))), _mm_setr_ps(w.inv.x, w.inv.y, 0, 0));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, t);
    w.tEnd = lanes[0];
    if (lanes[1] >= 0 && lanes[1] < w.tEnd) w.tEnd = lanes[1];
  } else
#endif
  {
    const Real dirs[2] = {w.d.x, w.d.y};
    for (int a = 0; a < 2; ++a) {
      const bool ahead = dirs[a] >= 0;
      w.step16[a] = ahead ? static_cast<Real>(16.0001) : static_cast<Real>(-0.0001);
      w.step4[a] = ahead ? static_cast<Real>(4.0001) : static_cast<Real>(-0.0001);
      w.step1[a] = ahead ? static_cast<Real>(1.0001) : static_cast<Real>(-0.0001);
    }
    w.tEnd = w.d.x >= 0 ? (width - edge - w.o.x) * w.inv.x : -w.o.x * w.inv.x;
    const Real ty = w.d.y >= 0 ? (height - edge - w.o.y) * w.inv.y : -w.o.y * w.inv.y;
    if (ty >= 0 && ty < w.tEnd) w.tEnd = ty;
  }
  auto leave = [](double o, double d, double size) { return d > 0 ? (size - o) / d : d < 0 ? -o / d : 1e300; };
  w.tLeave = std::min(leave(O.x, D.x, view.width), leave(O.y, D.y, view.height));
  const Real near = static_cast<Real>(0.01);
  const bool leaves = (w.o.x > width - near && w.d.x > 0) || (w.o.x < near && w.d.x < 0) ||
                      (w.o.y > height - near && w.d.y > 0) || (w.o.y < near && w.d.y < 0);
  return !leaves && w.tEnd > 0;
}



// The distances from p to the far boundaries of the cluster (i, j) of size cells.
template <class Real>
void ClusterExits(const WalkSetup<Real>& w, const Real* step, const Vec<Real>& p, int size, int i, int j, Real& sx,
                  Real& sy) {
  sx = (static_cast<Real>(size * i) + step[0] - p.x) * w.inv.x;
  sy = (static_cast<Real>(size * j) + step[1] - p.y) * w.inv.y;
}

// What a cell reports to its walk, and how a walk ends: Exhausted when it
// ran out of clusters before its end distance.
enum class CellResult { Next, Found, Missed, Exhausted };

// Where a ray that does not descend has risen over the terrain for good. No
// cluster's bound exceeds top (maxAltitude is the table's highest point), and
// the point r where the ray reached top lies in a 16-cell column (iTop) or
// row (jTop) behind the walk's. Positions, the bound's distance and the
// cluster index are all monotone in t and in the bound, so from there on each
// cluster's skip test holds: the ray is above its bound, and where it reached
// that bound lies behind r, outside the cluster. The walk would only step on
// to its end without a hit and without touching t, so it may stop there.
// The same holds with top the highest point ahead of the walk's level-2
// cluster (the view's table ahead for the ray's senses): every cluster the
// walk still meets lies at or beyond it in both senses.
template <class Real>
struct RisenOver {
  bool armed = false;
  Real top = 0;
  int iTop = 0, jTop = 0;
  bool ascendingX = true, ascendingY = true;
  const TerrainCluster* ahead = nullptr;
  unsigned columns = 0, rows = 0;

  RisenOver() = default;
  // Inline: called out of line, every walk paid the call and the stores back
  // through memory, rising or not.
  [[gnu::always_inline]] RisenOver(const TerrainView& view, const WalkSetup<Real>& w) {
    auto finite = [](Real v) { return v - v == 0; };
    // Rising or level, and with every position and distance finite, so that
    // no NaN breaks the ordering.
    if (!(w.d.z >= 0 && w.inv.z < static_cast<Real>(1e30))) return;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Real, float>) {
      // Four of the five at once, each lane v - v == 0.
      const __m128 v = _mm_setr_ps(w.o.x, w.o.y, w.o.z, w.d.x);
      if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(v, v), _mm_setzero_ps())) != 15 || !finite(w.d.y)) return;
    } else
#endif
    if (!finite(w.o.x) || !finite(w.o.y) || !finite(w.o.z) || !finite(w.d.x) || !finite(w.d.y)) return;
    top = static_cast<Real>(view.maxAltitude * kScale);
    const Vec<Real> r = At(w.o, w.d, (top - w.o.z) * w.inv.z);
    iTop = TruncInt(r.x) / 16;
    jTop = TruncInt(r.y) / 16;
    ascendingX = w.d.x >= 0;
    ascendingY = w.d.y >= 0;
    if (view.ahead) {
      columns = static_cast<unsigned>(view.columns2);
      rows = static_cast<unsigned>(view.rows2);
      ahead = view.ahead + static_cast<std::ptrdiff_t>((ascendingX ? 0 : 1) + (ascendingY ? 0 : 2)) * columns * rows;
    }
    armed = true;
  }
  // Whether a cluster (i, j) lies beyond the column or row (ri, rj).
  bool Beyond(int i, int j, int ri, int rj) const {
    return (ascendingX ? i > ri : i < ri) || (ascendingY ? j > rj : j < rj);
  }
  bool Reached(const WalkSetup<Real>& w, const Vec<Real>& p, int i, int j) const {
    if (!armed) return false;
    if (p.z > top && Beyond(i, j, iTop, jTop)) return true;
    if (!ahead || static_cast<unsigned>(i) >= columns || static_cast<unsigned>(j) >= rows) return false;
    const Real highest = static_cast<Real>(ahead[static_cast<std::ptrdiff_t>(j) * columns + i].max * kScale);
    if (!(p.z > highest)) return false;
    const Vec<Real> r = At(w.o, w.d, (highest - w.o.z) * w.inv.z);
    return Beyond(i, j, TruncInt(r.x) / 16, TruncInt(r.y) / 16);
  }
};

// One level of the cluster table, read as TerrainView::Level1/Level2 read it
// (outside the table, the empty record), with its size and start held where
// the walk's own calls cannot make the compiler read them again.
class ClusterLevel {
 public:
  ClusterLevel(const TerrainCluster* first, int columns, int rows)
      : first_(first), columns_(static_cast<unsigned>(columns)), rows_(static_cast<unsigned>(rows)) {}
  const TerrainCluster& At(int column, int row) const {
    // Negative indices wrap past any size.
    if (static_cast<unsigned>(column) >= columns_ || static_cast<unsigned>(row) >= rows_) return kEmptyTerrainCluster;
    return first_[static_cast<std::ptrdiff_t>(row) * columns_ + column];
  }

 private:
  const TerrainCluster* first_;
  unsigned columns_, rows_;
};

// The integer part of a position the walk steps through. With inRange set,
// every such position is finite and far inside the int range (see
// PositionsInRange), so the saturating TruncInt would give the plain
// conversion.
template <bool inRange, class Real>
[[gnu::always_inline]] inline int Whole(Real v) {
  if constexpr (inRange) return static_cast<int>(v);
  return TruncInt(v);
}

// The integer part of where the ray reaches a cluster's bound, which may lie
// anywhere along it. With inRange that point is finite (see
// PositionsInRange), and the hardware truncation differs from TruncInt only
// at 2e9 and beyond (the exact value or INT_MIN against the saturated one):
// neither is a cluster the walk can stand in, so the skip test answers alike.
template <bool inRange, class Real>
[[gnu::always_inline]] inline int Reach(Real v) {
#if defined(__SSE2__)
  if constexpr (inRange && std::is_same_v<Real, float>) return _mm_cvttss_si32(_mm_set_ss(v));
#endif
  return TruncInt(v);
}

// Whether a cluster of size cells at (i, j), entered at p, can be skipped: the
// ray is beyond the cluster's bound there (above it when above is set, else
// below) and reaches the bound's height outside the cluster.
template <bool inRange, class Real>
[[gnu::always_inline]] inline bool Skip(const WalkSetup<Real>& w, const Vec<Real>& p, Real bound, bool above, int size, int i, int j) {
  if (above ? !(p.z > bound) : !(p.z < bound)) return false;
  const Vec<Real> r = At(w.o, w.d, (bound - w.o.z) * w.inv.z);
  return Reach<inRange>(r.x) / size != i || Reach<inRange>(r.y) / size != j;
}

// Whether every position the walk truncates is finite and within 1e8 of the
// origin. The walk steps forward from the start p0 and stops before tEnd
// (or, in a 16- or 4-cell cluster or a cell, before its far boundary); along
// each axis with a nonzero component tEnd is at most where the ray crosses
// that axis' far edge of the footprint (a start that leaves or lies beyond
// it makes Setup refuse), and along an axis without one the position stays
// put. So positions lie between the start and the footprint's far edges
// plus a cluster; with the origin, the start and the inverses' scale
// bounded, nothing overflows and no NaN arises. With o.z and the inverse of
// d.z bounded too, the distance to any cluster's bound stays under 1e37 and
// the point where the ray reaches it is finite (Reach).
template <class Real>
bool PositionsInRange(const WalkSetup<Real>& w, const Vec<Real>& p0) {
  const Real limit = static_cast<Real>(1e7), huge = static_cast<Real>(1e30);
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Real, float>) {
    // The eight tests four to a register, each lane |v| < its limit (false for NaN).
    const __m128 magnitude = _mm_set1_ps(-0.0f);
    const __m128 a = _mm_andnot_ps(magnitude, _mm_setr_ps(w.o.x, w.o.y, p0.x, p0.y));
    const __m128 b = _mm_andnot_ps(magnitude, _mm_setr_ps(w.inv.x, w.inv.y, w.inv.z, w.o.z));
    const __m128 inA = _mm_cmplt_ps(a, _mm_set1_ps(limit)), inB = _mm_cmplt_ps(b, _mm_setr_ps(huge, huge, huge, limit));
    return _mm_movemask_ps(_mm_and_ps(inA, inB)) == 15;
  }
#endif
  auto within = [](Real v, Real l) { return std::fabs(v) < l; };  // false for NaN
  return within(w.o.x, limit) && within(w.o.y, limit) && within(p0.x, limit) && within(p0.y, limit) &&
         within(w.inv.x, huge) && within(w.inv.y, huge) && within(w.o.z, limit) && within(w.inv.z, huge);
}

// The nested walk; cell(p, X, Y, t) handles one cell.
template <bool inRange, class Real, class Cell>
CellResult Walk(const TerrainView& view, const WalkSetup<Real>& w, bool above, Real end16, Real margin, double& t,
          double tmax, const RisenOver<Real>& risen, Cell&& cell) {
  const ClusterLevel level1(view.clusters, view.columns1, view.rows1);
  const ClusterLevel level2(view.clusters + view.start2, view.columns2, view.rows2);
  Real t16 = static_cast<Real>(t);
  Vec<Real> p16 = At(w.o, w.d, t16);
  do {
    const int i = Whole<inRange>(p16.x) / 16, j = Whole<inRange>(p16.y) / 16;
    if (risen.Reached(w, p16, i, j)) return CellResult::Exhausted;
    // Past the table's last column or row the walk crosses nothing.
    const TerrainCluster* c16 = &level2.At(i, j);
    Real sx, sy;
    ClusterExits(w, w.step16, p16, 16, i, j, sx, sy);
    const Real bound16 = static_cast<Real>((above ? c16->max : c16->min) * kScale);
    if (!Skip<inRange>(w, p16, bound16, above, 16, i, j)) {
      const Real first16 = std::min(sx, sy);
      if (first16 <= 0) return CellResult::Missed;
      const Real end4 = t16 + first16 - margin;
      Real t4 = t16;
      Vec<Real> p4 = p16;
      do {
        const int i4 = Whole<inRange>(p4.x) / 4, j4 = Whole<inRange>(p4.y) / 4;
        const TerrainCluster* c4 = &level1.At(i4, j4);
        Real sx4, sy4;
        ClusterExits(w, w.step4, p4, 4, i4, j4, sx4, sy4);
        const Real bound4 = static_cast<Real>((above ? c4->max : c4->min) * kScale);
        if (!Skip<inRange>(w, p4, bound4, above, 4, i4, j4)) {
          const Real first4 = std::min(sx4, sy4);
          if (first4 <= 0) return CellResult::Missed;
          t = t4;
          const double endCell = t + first4 - margin;
          do {
            // Past the footprint's far edge there are no more cells, even
            // where a cluster reaches beyond it (a size not a multiple of 4).
            if (t >= w.tLeave) return CellResult::Exhausted;
            const Vec<Real> p = At(w.o, w.d, static_cast<Real>(t));
            const int X = Whole<inRange>(p.x), Y = Whole<inRange>(p.y);
            // Unsigned, a negative X or Y lies past either bound.
            if (static_cast<unsigned>(X) > static_cast<unsigned>(view.width) ||
                static_cast<unsigned>(Y) > static_cast<unsigned>(view.height))
              return CellResult::Missed;
            const CellResult r = cell(p, X, Y, t);
            if (r != CellResult::Next) return r;
            // From inside, the next cell is measured from the floor of the position.
            const Real bx = above ? static_cast<Real>(X) : static_cast<Real>(FloorInt(p.x));
            const Real by = above ? static_cast<Real>(Y) : static_cast<Real>(FloorInt(p.y));
            const Real step = NextStep((bx + w.step1[0] - p.x) * w.inv.x, (by + w.step1[1] - p.y) * w.inv.y);
            // A step that rounds to nothing (far from the origin in single
            // precision) would never end.
            if (!(step > 0)) return CellResult::Missed;
            t += step;
            if (t >= tmax) return CellResult::Missed;
          } while (t < endCell);
        }
        const Real step4 = NextStep(sx4, sy4);
        if (!(step4 > 0)) return CellResult::Missed;
        t4 += step4;
        p4 = At(w.o, w.d, t4);
      } while (t4 < end4);
    }
    const Real step16 = NextStep(sx, sy);
    if (!(step16 > 0)) return CellResult::Missed;
    t16 += step16;
    p16 = At(w.o, w.d, t16);
  } while (t16 < end16);
  return CellResult::Exhausted;
}

// The four corner heights of the cell under p, floor-indexed.
template <class Real>
void CornerHeights(const TerrainView& view, const Vec<Real>& p, double h[4]) {
  const int x0 = FloorInt(p.x), y0 = FloorInt(p.y), x1 = FloorInt(p.x + 1), y1 = FloorInt(p.y + 1);
  h[0] = view.Height(x0, y0);
  h[1] = view.Height(x1, y0);
  h[2] = view.Height(x1, y1);
  h[3] = view.Height(x0, y1);
}

VECTEUR FacingVertical(double dz) { return dz > 0 ? VECTEUR{0, 0, -1} : VECTEUR{0, 0, 1}; }

template <class Real>
VECTEUR ToVecteur(const Vec<Real>& p) {
  return {p.x, p.y, p.z};
}

// The walls and floor that a walk from inside leaves through when it meets no
// surface: the nearest with 0.00001 < s < tmax.
bool LeaveThroughWalls(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                       VECTEUR& normal, double& t, double tmax) {
  const double zLow = view.ClipHeight(), zHigh = view.maxAltitude * kScale;
  const double W = view.width, H = view.height;
  double best = tmax;
  bool found = false;
  auto offer = [&](bool applies, double s, auto&& onFace, const VECTEUR& n) {
    if (!applies || !(s > 0.00001 && s < best)) return;
    const VECTEUR p = O + s * D;
    if (!onFace(p)) return;
    best = s;
    point = p;
    normal = n;
    found = true;
  };
  auto wallX = [&](const VECTEUR& p) { return p.y >= 0 && p.y < H && p.z >= zLow && p.z <= zHigh; };
  auto wallY = [&](const VECTEUR& p) { return p.x >= 0 && p.x < W && p.z >= zLow && p.z <= zHigh; };
  auto footprint = [&](const VECTEUR& p) { return p.x >= 0 && p.x < W && p.y >= 0 && p.y < H; };
  offer(D.x < -0.00001 && O.x > 0, -O.x / D.x, wallX, {1, 0, 0});
  offer(D.x > 0.00001 && O.x < W, (W - O.x) / D.x, wallX, {-1, 0, 0});
  offer(D.y < -0.00001 && O.y > 0, -O.y / D.y, wallY, {0, 1, 0});
  offer(D.y > 0.00001 && O.y < H, (H - O.y) / D.y, wallY, {0, -1, 0});
  offer(D.z < -0.00001 && O.z > zLow, (zLow - O.z) / D.z, footprint, {0, 0, 1});
  if (found) t = best;
  return found;
}
}  // namespace

namespace {
template <bool inRange>
bool AboveFrom(const TerrainView& view, const WalkSetup<float>& w, const VECTEUR& O, const VECTEUR& D,
               VECTEUR& point, VECTEUR& normal, double& t, double tmax) {
  const FlatCellClearance clearance(O, D);
  return Walk<inRange>(view, w, true, w.tEnd * 0.99999f, 0.01f, t, tmax, RisenOver<float>(view, w),
              [&](const Vec<float>& p, int X, int Y, double& tc) {
                // Already below all four corners: the ray is under the surface.
                auto under = [&] {
                  normal = FacingVertical(w.d.z);
                  point = ToVecteur(p);
                  tc += 0.00001;
                  return CellResult::Found;
                };
                // The walk hands cells with 0 <= X <= width, 0 <= Y <= height;
                // past the last column or row the cell test finds nothing.
                if (X < view.width && Y < view.height) {
                  const CornerAltitudes corners(view, X, Y);
                  // A cell the ray passes well above needs no cell test.
                  if (view.cubic || !clearance.Clears(corners, X, Y)) {
                    double x = X, y = Y, z = 0;
                    if (CellSurfaceHitAt(view, O, D, X, Y, x, y, z, tc, 0, tmax, normal)) {
                      point = {x, y, z};
                      return x >= 0 && x < view.width && y >= 0 && y < view.height ? CellResult::Found
                                                                                  : CellResult::Missed;
                    }
                  }
                  return AtOrBelowCorners(view, p.x, p.y, p.z, X, Y, corners) ? under() : CellResult::Next;
                }
                double h[4];
                CornerHeights(view, p, h);
                return h[0] >= p.z && h[1] >= p.z && h[2] >= p.z && h[3] >= p.z ? under() : CellResult::Next;
              }) == CellResult::Found;
}
}  // namespace

bool WalkFromAbove(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point, VECTEUR& normal,
                   double& t, double tmax) {
  WalkSetup<float> w;
  if (!Setup(view, O, D, w)) return false;
  if (PositionsInRange(w, At(w.o, w.d, static_cast<float>(t))))
    return AboveFrom<true>(view, w, O, D, point, normal, t, tmax);
  return AboveFrom<false>(view, w, O, D, point, normal, t, tmax);
}

bool WalkFromAboveSaturating(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                             VECTEUR& normal, double& t, double tmax) {
  WalkSetup<float> w;
  if (!Setup(view, O, D, w)) return false;
  return AboveFrom<false>(view, w, O, D, point, normal, t, tmax);
}

bool WalkFromInside(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                    VECTEUR& normal, double& t, double tmax) {
  // One that leaves at once still has the rest of its cell and the walls
  // ahead of it.
  WalkSetup<double> w;
  Setup(view, O, D, w);
  const CellResult end = Walk<false>(view, w, false, w.tEnd, 0.01, t, tmax, RisenOver<double>(), [&](const Vec<double>& p, int X, int Y, double& tc) {
    double x = X, y = Y, z = 0;
    VECTEUR n;
    if (CellSurfaceHit(view, O, D, x, y, z, tc, 0, tmax, n)) {
      point = {x, y, z};
      normal = n * -1.0;
      return x >= 0 && x < view.width && y >= 0 && y < view.height ? CellResult::Found : CellResult::Missed;
    }
    // Still short of the footprint (an entry point rounded onto its far side).
    if (!(p.x >= 0 && p.x < view.width && p.y >= 0 && p.y < view.height)) return CellResult::Next;
    // Already above all four corners: the ray has left through the surface.
    double h[4];
    CornerHeights(view, p, h);
    if (h[0] <= p.z && h[1] <= p.z && h[2] <= p.z && h[3] <= p.z) {
      normal = FacingVertical(D.z);
      point = ToVecteur(p);
      tc += 0.00001;
      return CellResult::Found;
    }
    return CellResult::Next;
  });
  if (end != CellResult::Exhausted) return end == CellResult::Found;
  return LeaveThroughWalls(view, O, D, point, normal, t, tmax);
}

double SurfaceHeightAt(const TerrainView& view, double x, double y) {
  const VECTEUR O{x, y, view.maxAltitude * kScale + 1}, D{0, 0, -1};
  double hx = x, hy = y, hz = 0, t = 0;
  VECTEUR n;
  return CellSurfaceHit(view, O, D, hx, hy, hz, t, 0, 100000, n) ? hz : view.ClipHeight();
}

namespace {
// The exported walks lock the terrain themselves (locks nest). They take
// grid-space rays from anywhere: from a million cells out (or a NaN start)
// the walk's single-precision steps can round to nothing and it would step
// on the spot for ever, so such a start finds nothing. The terrain's own
// query starts on its block.
template <class WalkFn>
bool LockedWalk(Terrain* terrain, Ray* ray, WalkFn&& walk) {
  if (!terrain || !ray) return false;
  constexpr double kFarthestStart = 1e6;
  if (!(std::fabs(ray->origin.x) < kFarthestStart && std::fabs(ray->origin.y) < kFarthestStart)) return false;
  TerrainAccess access(*terrain);
  if (!access.View().Traceable()) return false;
  return walk(access.View(), ray->origin, ray->direction);
}
}  // namespace

bool inter(Terrain* terrain, Ray* ray, VECTEUR& point, VECTEUR& normal, double& t, double tmax, bool) {
  return LockedWalk(terrain, ray, [&](const TerrainView& v, const VECTEUR& o, const VECTEUR& d) {
    return WalkFromAbove(v, o, d, point, normal, t, tmax);
  });
}

bool interExit(Terrain* terrain, Ray* ray, VECTEUR& point, VECTEUR& normal, double& t, double tmax, bool) {
  return LockedWalk(terrain, ray, [&](const TerrainView& v, const VECTEUR& o, const VECTEUR& d) {
    return WalkFromInside(v, o, d, point, normal, t, tmax);
  });
}

double SurfaceAltitudeAt(Terrain* terrain, double x, double y) {
  if (!terrain) return 0;
  TerrainAccess access(*terrain);
  if (!access.View().grid) return terrain->clipAltitude * kScale;
  return SurfaceHeightAt(access.View(), x, y);
}
