// The surface over one cell: two flat triangles with blended normals, or a
// cubic patch whose height along the ray is the Hermite cubic through the
// Catmull-Rom profiles of the two edges the ray crosses.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/foundation/ray.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"

namespace {
constexpr double kScale = Terrain::kAltitudeScale;
constexpr double kNoCrossing = 1e8;

// The 4 x 4 neighbourhood P[i][j] = A(X - 1 + i, Y - 1 + j), unrolled: as
// loops its exits were mispredicted on every hit.
void Neighbourhood(const TerrainView& v, int X, int Y, int P[4][4]) {
  const std::int16_t* corner = v.grid + static_cast<std::ptrdiff_t>(Y) * v.stride + X;  // A(X - 1, Y - 1)
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) P[i][j] = corner[j * v.stride + i];
}

// Unit face normals of the triangles of the cell whose lower corner is P[i][j].
VECTEUR LowerNormal(const int P[4][4], int i, int j) {
  return Normalized({(P[i][j] - P[i + 1][j]) * kScale, (P[i][j] - P[i][j + 1]) * kScale, 1});
}
VECTEUR UpperNormal(const int P[4][4], int i, int j) {
  return Normalized({(P[i][j + 1] - P[i + 1][j + 1]) * kScale, (P[i + 1][j] - P[i + 1][j + 1]) * kScale, 1});
}

// The four vertex normals of the centre cell, (1, 1), (2, 1), (1, 2) and
// (2, 2), from its neighbourhood's face normals, the containing triangle's
// own (lower or upper) replaced by faceNormal.
struct VertexNormals {
  VECTEUR v11, v21, v12, v22;
};

VertexNormals Vertices(const int P[4][4], bool lower, const VECTEUR& faceNormal, VECTEUR& lowFace, VECTEUR& upFace) {
  // Plain triples, filled before they are read: arrays of VECTEUR were zeroed
  // first. Kept as loops: unrolled, the function's code tripled and its I1
  // misses outweighed the loops' own cost.
  struct Triple {
    double x, y, z;
    Triple& operator=(const VECTEUR& v) {
      x = v.x, y = v.y, z = v.z;
      return *this;
    }
    operator VECTEUR() const { return {x, y, z}; }
  };
  Triple low[3][3], up[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      low[i][j] = LowerNormal(P, i, j);
      up[i][j] = UpperNormal(P, i, j);
    }
  lowFace = low[1][1];
  upFace = up[1][1];
  (lower ? low : up)[1][1] = faceNormal;
  // Triangles with their right angle at the vertex count fully, those with a
  // 45 degree corner there half.
  auto vertex = [&](int i, int j) {
    const VECTEUR half = VECTEUR(low[i - 1][j]) + VECTEUR(up[i - 1][j]) + VECTEUR(low[i][j - 1]) + VECTEUR(up[i][j - 1]);
    return Normalized((VECTEUR(low[i][j]) + VECTEUR(up[i - 1][j - 1]) + 0.5 * half) * 0.25);
  };
  return {vertex(1, 1), vertex(2, 1), vertex(1, 2), vertex(2, 2)};
}

bool SameBits(const VECTEUR& a, const VECTEUR& b) { return std::memcmp(&a, &b, sizeof(VECTEUR)) == 0; }

// Recent cells' vertex normals on this thread, a few slots picked by the
// centre altitudes: they depend on the neighbourhood alone when faceNormal is
// the face's own normal (as the cell test and the crossings give it), and
// rays from neighbouring pixels mostly hit the same cells.
struct VertexNormalCache {
  int P[4][4];
  VECTEUR lowFace, upFace;
  VertexNormals vertices;
  bool valid;
};
constexpr int kCachedCells = 32;
constinit thread_local VertexNormalCache vertexCache[kCachedCells] __attribute__((tls_model("initial-exec"))) = {};

// The blended normal at (u, v) of the centre cell; faceNormal stands for the
// containing triangle's own face normal.
VECTEUR BlendedNormal(double u, double v, const int P[4][4], const VECTEUR& faceNormal) {
  const bool lower = u + v < 1;
  VertexNormalCache& cache =
      vertexCache[static_cast<unsigned>(P[1][1] * 5 + P[2][1] * 3 + P[1][2] + P[2][2]) % kCachedCells];
  VertexNormals n;
  if (cache.valid && std::memcmp(cache.P, P, sizeof cache.P) == 0 &&
      SameBits(faceNormal, lower ? cache.lowFace : cache.upFace)) {
    n = cache.vertices;
  } else {
    VECTEUR lowFace, upFace;
    n = Vertices(P, lower, faceNormal, lowFace, upFace);
    // Kept only where the face normal given is the face's own.
    if (SameBits(faceNormal, lower ? lowFace : upFace)) {
      std::memcpy(cache.P, P, sizeof cache.P);
      cache.lowFace = lowFace;
      cache.upFace = upFace;
      cache.vertices = n;
      cache.valid = true;
    }
  }
  if (lower) return Normalized((1 - u - v) * n.v11 + u * n.v21 + v * n.v12);
  return Normalized((u + v - 1) * n.v22 + (1 - v) * n.v21 + (1 - u) * n.v12);
}

bool FlatCellHit(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double& x, double& y,
                 double& z, double& t, double tmin, double tmax, VECTEUR& normal) {
  // The altitudes come from the integer cell, the planes and bounds from the
  // point given (the walks give the corner; SurfaceAltitudeAt its own point).
  const double xe = x, ye = y;
  const int a00 = view.A(X, Y), a10 = view.A(X + 1, Y), a01 = view.A(X, Y + 1), a11 = view.A(X + 1, Y + 1);
  double best = tmax;
  bool taken = false, lowHit = false;
  VECTEUR hit, face;

  const VECTEUR nLow = Normalized({(a00 - a10) * kScale, (a00 - a01) * kScale, 1});
  double k = Dot(nLow, D);
  const double s1 = k != 0 ? ((xe - O.x) * nLow.x + (ye - O.y) * nLow.y + (a00 * kScale - O.z) * nLow.z) / k : 0;
  VECTEUR q = O + s1 * D;
  if (s1 > tmin + 0.00001 && q.x - xe >= -0.0001 && q.y - ye >= -0.0001 && (q.x + q.y) - (xe + ye) <= 1.0001 &&
      s1 < best) {
    best = s1;
    hit = q;
    face = nLow;
    lowHit = view.ClipHeight() > q.z;
    taken = true;
  }

  const VECTEUR nUp = Normalized({(a01 - a11) * kScale, (a10 - a11) * kScale, 1});
  k = Dot(nUp, D);
  const double s2 =
      k != 0 ? ((xe + 1 - O.x) * nUp.x + (ye + 1 - O.y) * nUp.y + (a11 * kScale - O.z) * nUp.z) / k : 0;
  q = O + s2 * D;
  const bool passes = s2 > tmin + 0.00001 && (xe + 1) - q.x >= -0.0001 && (ye + 1) - q.y >= -0.0001 &&
                      (xe + 1 + ye + 1) - (q.x + q.y) <= 1.0001;
  // The upper triangle replaces a lower hit when nearer, and even when farther
  // if the lower one lies below the clip altitude (which the callers reject).
  if (passes && (s2 < best || (lowHit && s2 < tmax))) {
    best = s2;
    hit = q;
    face = nUp;
    taken = true;
  }
  if (!taken) return false;

  t = best;
  x = hit.x;
  y = hit.y;
  z = hit.z;
  int P[4][4];
  Neighbourhood(view, X, Y, P);
  // Within the cell even where the bounds' margins let the point stray.
  normal = BlendedNormal(std::clamp(hit.x - X, 0.0, 1.0), std::clamp(hit.y - Y, 0.0, 1.0), P, face);
  return true;
}

// The profile along an edge; base is the grid coordinate where the edge's
// segment starts, so that its far end reads the far altitude.
void ProfileAt(int edge, double s, const VECTEUR& D, const VECTEUR& O, const int P[4][4], double base, double& f,
               double& g) {
  const bool alongY = edge < 2;
  const double q = alongY ? O.y + s * D.y : O.x + s * D.x;
  const double w = q - base;
  int a[4], e0, e1;
  switch (edge) {
    case 0:
      a[0] = P[1][0], a[1] = P[1][1], a[2] = P[1][2], a[3] = P[1][3];
      e0 = P[2][1] - P[0][1], e1 = P[2][2] - P[0][2];
      break;
    case 1:
      a[0] = P[2][0], a[1] = P[2][1], a[2] = P[2][2], a[3] = P[2][3];
      e0 = P[3][1] - P[1][1], e1 = P[3][2] - P[1][2];
      break;
    case 2:
      a[0] = P[0][1], a[1] = P[1][1], a[2] = P[2][1], a[3] = P[3][1];
      e0 = P[1][2] - P[1][0], e1 = P[2][2] - P[2][0];
      break;
    default:
      a[0] = P[0][2], a[1] = P[1][2], a[2] = P[2][2], a[3] = P[3][2];
      e0 = P[1][3] - P[1][1], e1 = P[2][3] - P[2][1];
      break;
  }
  const double m0 = (a[2] - a[0]) * 0.5, m1 = (a[3] - a[1]) * 0.5;
  const double c2 = 3.0 * a[2] - m1 - 2 * m0 - 3.0 * a[1];
  const double c3 = (m1 - 2 * c2 - m0) / 3;
  const double H = ((c3 * w + c2) * w + m0) * w + a[1];
  const double dAlong = alongY ? D.y : D.x, dAcross = alongY ? D.x : D.y;
  f = (O.z + s * D.z) - H * kScale;
  g = D.z - ((3 * c3 * w * w + 2 * c2 * w + m0) * dAlong + ((1 - w) * e0 + w * e1) * 0.5 * dAcross) * kScale;
}

}  // namespace

double SmallestChordRoot(double f0, double g0, double f1, double g1, double delta) {
  const double deltaMax = delta + 0.000001;
  double root = kNoCrossing;
  auto offer = [&](double tau) {
    if (tau > -0.000001 && tau <= deltaMax && tau < root) root = tau;
  };
  const double c2 = (3 * f1 - delta * g1 - 2 * g0 * delta - 3 * f0) / (delta * delta);
  const double k = g1 - 2 * c2 * delta - g0;  // 3 c3 delta^2
  if (std::fabs(k) > 0.00001) {
    const double m = 3 * delta * delta / k;
    const double alpha = c2 * m, beta = g0 * m, gamma = f0 * m;
    const double p = beta - alpha * alpha * 0.3333333333333;
    const double q = alpha * (alpha * alpha * 0.07407407407407) - beta * (alpha * 0.3333333333333) + gamma;
    const double r3 = p * (p * (p * 0.03703703703704));
    const double disc = q * q * 0.25 + r3;
    if (disc >= 0) {
      const double sq = std::sqrt(disc);
      offer(cubrt(-q / 2 + sq) + cubrt(-q / 2 - sq) - alpha * 0.3333333333333333);
    } else {
      const double r = std::sqrt(-r3);
      // Rounding can carry the cosine a hair past 1, which would lose all three roots.
      const double phi = r != 0 ? std::acos(std::clamp((-q / 2) / r, -1.0, 1.0)) * 0.3333333333333 : 0;
      const double amp = 2 * cubrt(r), shift = alpha * 0.3333333333333;
      offer(amp * std::cos(phi) - shift);
      offer(amp * std::cos(phi + 2.09439510239) - shift);
      offer(amp * std::cos(phi + 4.18879020478) - shift);
    }
  } else if (std::fabs(c2) > 0.00001) {
    const double disc = g0 * g0 - 4 * c2 * f0;
    if (disc >= 0) {
      const double sq = std::sqrt(disc);
      offer((-g0 - sq) * 0.5 / c2);
      offer((sq - g0) * 0.5 / c2);
    }
  } else if (g0 != 0) {
    offer(-f0 / g0);
  }
  return root;
}

namespace {
// Out of line: inline, the cubic model more than doubled the flat cell
// test's code, which every flat terrain's walk runs.
[[gnu::noinline]] bool CubicCellHit(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double& x, double& y,
                  double& z, double& t, double tmin, double tmax, VECTEUR& normal) {
  int P[4][4];
  Neighbourhood(view, X, Y, P);
  const double s[4] = {D.x != 0 ? (X - O.x) / D.x : kNoCrossing, D.x != 0 ? (X + 1 - O.x) / D.x : kNoCrossing,
                       D.y != 0 ? (Y - O.y) / D.y : kNoCrossing, D.y != 0 ? (Y + 1 - O.y) / D.y : kNoCrossing};
  double sIn = kNoCrossing, sOut = kNoCrossing;
  int edgeIn = 0, edgeOut = 2;
  for (int e = 0; e < 4; ++e) {
    const double across = e < 2 ? O.y + s[e] * D.y : O.x + s[e] * D.x;
    const int lo = e < 2 ? Y : X;
    if (!(across >= lo && across <= lo + 1)) continue;
    if (s[e] < sIn) {
      sOut = sIn, edgeOut = edgeIn;
      sIn = s[e], edgeIn = e;
    } else if (s[e] < sOut) {
      sOut = s[e], edgeOut = e;
    }
  }
  // Fewer than two crossings: no chord over the cell.
  if (!(sOut < kNoCrossing)) return false;
  const double delta = sOut - sIn;
  if (delta <= 0.001) return false;
  auto base = [&](int edge) { return static_cast<double>(edge < 2 ? Y : X); };
  double f0, g0, f1, g1;
  ProfileAt(edgeIn, sIn, D, O, P, base(edgeIn), f0, g0);
  ProfileAt(edgeOut, sOut, D, O, P, base(edgeOut), f1, g1);
  const double root = SmallestChordRoot(f0, g0, f1, g1, delta);
  const double hitAt = sIn + root;
  if (tmin + 0.00001 >= hitAt || tmax <= hitAt) return false;
  const VECTEUR h = O + hitAt * D;
  const double u = std::clamp(h.x - X, 0.0, 1.0), v = std::clamp(h.y - Y, 0.0, 1.0);
  const double nx = -0.04 * ((v * (P[3][2] - P[1][2]) + (1 - v) * (P[3][1] - P[1][1])) * u +
                             (v * (P[2][2] - P[0][2]) + (1 - v) * (P[2][1] - P[0][1])) * (1 - u));
  const double ny = -0.04 * ((v * (P[2][3] - P[2][1]) + (1 - v) * (P[2][2] - P[2][0])) * u +
                             (v * (P[1][3] - P[1][1]) + (1 - v) * (P[1][2] - P[1][0])) * (1 - u));
  normal = Normalized({nx, ny, 1});
  x = h.x;
  y = h.y;
  z = h.z;
  t = hitAt;
  return true;
}
}  // namespace

bool CellSurfaceHitAt(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double& x,
                      double& y, double& z, double& t, double tmin, double tmax, VECTEUR& normal) {
  return view.cubic ? CubicCellHit(view, O, D, X, Y, x, y, z, t, tmin, tmax, normal)
                    : FlatCellHit(view, O, D, X, Y, x, y, z, t, tmin, tmax, normal);
}

bool CellSurfaceHit(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, double& x, double& y, double& z,
                    double& t, double tmin, double tmax, VECTEUR& normal) {
  const int X = TruncInt(x), Y = TruncInt(y);
  if (X < 0 || X >= view.width || Y < 0 || Y >= view.height) return false;
  return CellSurfaceHitAt(view, O, D, X, Y, x, y, z, t, tmin, tmax, normal);
}

bool IntersectCell(Terrain* terrain, const Ray* ray, double& x, double& y, double& z, double& t, double tmin,
                   double tmax, VECTEUR& normal) {
  if (!terrain || !ray || !terrain->altitudes || !terrain->HasGrid()) return false;
  const TerrainView view(*terrain, terrain->altitudes, terrain->clusters);
  return CellSurfaceHit(view, ray->origin, ray->direction, x, y, z, t, tmin, tmax, normal);
}

namespace {
// The heights of a cell's corners, and a point's height over either triangle
// at (u, v) of the cell.
struct CellCorners {
  double h00, h10, h01, h11;
  CellCorners(const TerrainView& view, int X, int Y)
      : h00(view.Height(X, Y)), h10(view.Height(X + 1, Y)), h01(view.Height(X, Y + 1)),
        h11(view.Height(X + 1, Y + 1)) {}
  double Above(bool upper, double u, double v, double z) const {
    return upper ? z - (h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11))
                 : z - (h00 + u * (h10 - h00) + v * (h01 - h00));
  }
};
}  // namespace

double FlatSurfaceHeight(const TerrainView& view, double x, double y) {
  const int X = std::clamp(FloorInt(x), 0, std::max(0, view.width - 1));
  const int Y = std::clamp(FloorInt(y), 0, std::max(0, view.height - 1));
  const double u = x - X, v = y - Y;
  return -CellCorners(view, X, Y).Above(u + v >= 1, u, v, 0);
}

double FlatHeightOver(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double t) {
  const VECTEUR p = O + t * D;
  const double u = p.x - X, v = p.y - Y;
  return CellCorners(view, X, Y).Above(u + v >= 1, u, v, p.z);
}

int FlatCellCrossings(const TerrainView& view, const VECTEUR& O, const VECTEUR& D, int X, int Y, double t0,
                      double t1, double& h, SurfaceCrossing out[2]) {
  const CellCorners c(view, X, Y);
  // The stretch splits where it crosses the diagonal u + v = 1.
  double cuts[3] = {t0, t1, t1};
  int pieces = 1;
  if (D.x + D.y != 0) {
    const double td = (X + Y + 1 - O.x - O.y) / (D.x + D.y);
    if (td > t0 && td < t1) cuts[1] = td, pieces = 2;
  }
  int n = 0;
  for (int k = 0; k < pieces; ++k) {
    const double a = cuts[k], b = cuts[k + 1], mid = 0.5 * (a + b);
    const bool upper = (O.x + mid * D.x - X) + (O.y + mid * D.y - Y) >= 1;
    const VECTEUR q = O + b * D;
    const double hb = c.Above(upper, q.x - X, q.y - Y, q.z);
    if ((h < 0) != (hb < 0)) {
      // The height is linear along the piece.
      const double s = a + (b - a) * (h / (h - hb));
      const VECTEUR p = O + s * D;
      int P[4][4];
      Neighbourhood(view, X, Y, P);
      const double u = std::clamp(p.x - X, 0.0, 1.0), v = std::clamp(p.y - Y, 0.0, 1.0);
      out[n++] = {s, p, BlendedNormal(u, v, P, u + v < 1 ? LowerNormal(P, 1, 1) : UpperNormal(P, 1, 1))};
    }
    h = hb;
  }
  return n;
}

void SmoothCellNormal(double x, double y, const int P[4][4], VECTEUR& normal) {
  normal = BlendedNormal(x - std::trunc(x), y - std::trunc(y), P, normal);
}

void EdgeProfile(int edge, double s, const VECTEUR& D, const VECTEUR& O, const int P[4][4], double& f, double& g) {
  const double q = edge < 2 ? O.y + s * D.y : O.x + s * D.x;
  ProfileAt(edge, s, D, O, P, std::trunc(q), f, g);
}

double cubrt(double d) { return d >= 0 ? std::pow(d, 0.3333333333333333) : -std::pow(-d, 0.3333333333333333); }
