#pragma once
// Inside the terrain's queries: a read view of a locked terrain (the pointers
// come from the lock itself, so concurrent queries never write the terrain),
// and the cell test and ray walks that run on it without heap or virtual calls.
#include <cstddef>
#include <cstdint>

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

  TerrainView() = default;
  TerrainView(const Terrain& terrain, const std::int16_t* grid, const TerrainCluster* clusters);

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
  explicit TerrainAccess(Terrain& terrain);
  ~TerrainAccess();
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
// A ray over a flat-model cell that needs no cell test: wherever the line
// O + t D (t > 0) crosses the cell, widened by more than the cell test's
// margins, it stays above both triangles' planes by more than rounding can
// close, so the cell test would report no hit. inverse holds 1 / D.x and
// 1 / D.y (0 for a zero component).
struct FlatCellClearance {
  const VECTEUR& O;
  const VECTEUR& D;
  double inverseX, inverseY;
  FlatCellClearance(const VECTEUR& o, const VECTEUR& d)
      : O(o), D(d), inverseX(d.x != 0 ? 1 / d.x : 0), inverseY(d.y != 0 ? 1 / d.y : 0) {}
  bool Clears(const TerrainView& view, int X, int Y) const;
};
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
bool WalkFromInside(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, VECTEUR& point,
                    VECTEUR& normal, double& t, double tmax);
// The surface height under (x, y), or the clip height.
double SurfaceHeightAt(const TerrainView& view, double x, double y);
