// The terrain's ray queries. The solid lies over the footprint between a
// floor at the clip altitude and the surface, with vertical walls; every
// computation runs in grid space (object space shifted so grid point (x, y)
// stands at x, y). The nearest hit reaches the block, then walks the cluster
// table; the intervals walk every cell and are cut at the clip altitude after.
#include <algorithm>

#include "engine/foundation/ray.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"
#include "engine/geometry/span.h"
#include "engine/geometry/span_run.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"

namespace {
constexpr double kScale = Terrain::kAltitudeScale;

bool StartsInside(const Ray* ray, const BasicObject* object) {
  if (!ray->skipList) return false;
  for (TObject3D* o : *ray->skipList)
    if (o == object) return true;
  return false;
}

// A ray in grid space: the caller's ray through the inverse matrix, its
// direction made unit (len is what it measured before).
struct GridRay {
  VECTEUR o, d;
  double len = 0;
};

[[gnu::always_inline]] inline GridRay ToGridSpace(Terrain* terrain, const VECTEUR& origin, const VECTEUR& direction) {
  const VECTEUR localOrigin = terrain->ToObjectPoint(origin), localDirection = terrain->ToObjectDirection(direction);
  const double len = Length(localDirection);
  if (len == 0) return {};
  // Built whole: filled field by field, the ray was zeroed first.
  return {localOrigin + VECTEUR{static_cast<double>(terrain->width / 2), static_cast<double>(terrain->height / 2), 0},
          localDirection * (1.0 / len), len};
}

double Component(const VECTEUR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
VECTEUR Axis(int axis, double sign) {
  VECTEUR n;
  (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
  return n;
}

}  // namespace

BasicObject* Terrain::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                              VECTEUR& normal) {
  const GridRay g = ToGridSpace(this, ray->origin, ray->direction);
  if (g.len == 0) return nullptr;
  TerrainAccess access(*this);
  const TerrainView& v = access.View();
  if (!v.Traceable()) return nullptr;
  const VECTEUR& O = g.o;
  const VECTEUR& D = g.d;
  const double len = g.len, limit = t * len;
  const double W = width, H = height;
  const double clipZ = clipAltitude * kScale;
  double zFloor = clipZ;
  const double zTop = static_cast<float>(maxAltitude + 1) * 0.08f;
  const bool fromTerrain = StartsInside(ray, this);
  // Asked only once there is a hit (most queries find none); a pure lookup.
  int rejection = -1;
  auto rejected = [&] {
    if (rejection < 0) rejection = RejectedByMaterial(this, ray, info) ? 1 : 0;
    return rejection == 1;
  };
  auto hit = [&](double distance, const VECTEUR& p, const VECTEUR& n) -> BasicObject* {
    if (rejected()) return nullptr;
    t = distance / len;
    point = p;
    normal = n;
    return this;
  };
  auto inFootprint = [&](const VECTEUR& p) { return p.x >= 0 && p.x < W && p.y >= 0 && p.y < H; };

  int floorState = -1;  // -1 no floor crossing considered, 0 considered, 1 taken as the entry
  if (clipAltitude == 0 && (O.z < zFloor || (fromTerrain && D.z < 0))) zFloor -= 0.0005;

  // An origin in the block starts the walk a least hit distance on; so does
  // one outside that lies nearer than that to the face it enters through.
  constexpr double kStart = 0.00001;
  double tEnter = kStart;
  VECTEUR entryNormal;
  if (!(inFootprint(O) && O.z >= zFloor && O.z <= zTop)) {
    tEnter = limit;
    // The side walls x = 0, x = width, y = 0, y = height, each entered from
    // its outer side only: a far wall is never an entry. Unrolled, so that
    // each wall's axis and side are constants.
#pragma GCC unroll 2
    for (int axis = 0; axis < 2; ++axis) {
      const double o = Component(O, axis), d = Component(D, axis), size = axis == 0 ? W : H;
#pragma GCC unroll 2
      for (int side = 0; side < 2; ++side) {
        const double k = side == 0 ? 0 : size;
        const bool applies = side == 0 ? d > 0.00001 && o < 0 : d < -0.00001 && o >= size;
        if (!applies) continue;
        const double s = (k - o) / d;
        if (!(s > 0 && s < tEnter)) continue;
        const VECTEUR p = O + s * D;
        const double across = axis == 0 ? p.y : p.x, acrossSize = axis == 0 ? H : W;
        if (!(across >= 0 && across < acrossSize && p.z >= zFloor && p.z <= zTop)) continue;
        tEnter = s;
        entryNormal = Axis(axis, d > 0 ? -1 : 1);
      }
    }
    // The floor.
    if ((D.z > 0.00001 && O.z < clipZ) || (D.z < -0.00001 && O.z > zFloor)) {
      floorState = 0;
      const double s = (zFloor - O.z) / D.z;
      if (s > 0 && s < tEnter) {
        if (fromTerrain && ObjectMaterialFlags(info, this).oneSided) return nullptr;
        const VECTEUR p = O + s * D;
        if (inFootprint(p)) {
          tEnter = s;
          entryNormal = {0, 0, D.z > 0 ? -1.0 : 1.0};
          floorState = 1;
          if (D.z > 0.00001 && O.z < zFloor && s > kStart) {
            // From below: the floor itself, unless the surface over it lies
            // below the clip altitude.
            const int ix = TruncInt(p.x), iy = TruncInt(p.y);
            const int a[4] = {v.A(ix, iy), v.A(ix + 1, iy), v.A(ix, iy + 1), v.A(ix + 1, iy + 1)};
            const bool allAbove = std::all_of(a, a + 4, [&](int h) { return h > clipAltitude; });
            const bool someAbove = std::any_of(a, a + 4, [&](int h) { return h > clipAltitude; });
            if (clipAltitude == 0 || allAbove || (someAbove && SurfaceHeightAt(v, p.x, p.y) > zFloor))
              return hit(s, p, {0, 0, -1});
          }
        }
      }
    }
    // The top: only the entry distance.
    if ((D.z > 0.00001 && O.z < zTop) || (D.z < -0.00001 && O.z > zTop)) {
      const double s = (zTop - O.z) / D.z;
      if (s > 0 && s < tEnter && inFootprint(O + s * D)) tEnter = s;
    }
    tEnter = std::max(tEnter, kStart);
  }
  if (tEnter >= limit) return nullptr;

  const VECTEUR P = O + tEnter * D;
  // Entering through a wall below the surface's edge; the same margin on
  // either side of the block, where the entry point may round either way.
  const bool nearX = P.x <= kStart, farX = P.x >= W - kStart, nearY = P.y <= kStart, farY = P.y >= H - kStart;
  if ((nearX || farX || nearY || farY) && P.z <= FlatSurfaceHeight(v, P.x, P.y)) {
    VECTEUR n = entryNormal;
    if (nearX || farX) n = {nearX ? -1.0 : 1.0, 0, 0};
    if (nearY || farY) n = {0, nearY ? -1.0 : 1.0, 0};
    return hit(tEnter, P, n);
  }

  VECTEUR p, n;
  double w = 0;
  if (!fromTerrain) {
    if (!WalkFromAbove(v, P, D, p, n, w, limit - tEnter)) return nullptr;
    // The part below the clip altitude is cut away.
    if (p.z + 0.00001 < clipZ) return nullptr;
    return hit(w + tEnter, p, n);
  }
  if (WalkFromInside(v, P, D, p, n, w, limit - tEnter)) {
    if (rejected()) return nullptr;
    if (p.z + 0.00001 >= clipZ) return hit(w + tEnter, p, n);
  }
  // Leaving through the floor.
  const VECTEUR floorNormal{0, 0, D.z > 0 ? -1.0 : 1.0};
  if (floorState == 1 || (floorState == -1 && ((D.z > 0.00001 && P.z < clipZ) || (D.z < -0.00001 && P.z > zFloor)))) {
    const double s = (zFloor - P.z) / D.z;
    if (!(s > 0.00001 && tEnter + s < limit)) return nullptr;
    const VECTEUR f = P + s * D;
    if (floorState == -1 && !inFootprint(f)) return nullptr;
    return hit(tEnter + s, f, floorNormal);
  }
  return nullptr;
}

SpanRun Terrain::Intervals(Ray* ray, TDrawInfo* info) {
  // Entries behind the origin are found from a ray moved this far back.
  constexpr double kBack = 100000;
  const GridRay g = ToGridSpace(this, ray->origin - kBack * ray->direction, ray->direction);
  if (g.len == 0) return {};
  TerrainAccess access(*this);
  const TerrainView& v = access.View();
  if (!v.Traceable()) return {};
  const VECTEUR& O = g.o;
  const VECTEUR& D = g.d;
  const double invLen = 1.0 / g.len;
  auto world = [&](double d) { return d * invLen - kBack; };
  auto alongCaller = [&](double d) { return ray->origin + d * ray->direction; };
  const double W1 = width - 1, H1 = height - 1, zLow = -0.0005;
  const double zTop = static_cast<float>(maxAltitude + 1) * 0.08f;
  const double clipZ = clipAltitude * kScale;

  SPAN s;
  s.objIn = s.objOut = this;
  // A ray that starts inside is walked as any other; the interval around its
  // origin then starts at kStartedInside, and what lies behind it is dropped.
  bool inside = false, startedInside = StartsInside(ray, this);

  // Where the ray crosses the block 0..width-1, 0..height-1, -0.0005..zTop.
  double tEntry = 1e8, tExit = 0;
  VECTEUR nE, nX;
  bool any = false;
  auto offer = [&](double c, const VECTEUR& entryN, const VECTEUR& exitN, bool keepEntryNormal) {
    const bool first = !any;
    any = true;
    if (first || c < tEntry) {
      tEntry = c;
      if (!keepEntryNormal) nE = entryN;
    }
    if (first || c > tExit) {
      tExit = c;
      nX = exitN;
    }
  };
  for (int axis = 0; axis < 2; ++axis) {
    const double o = Component(O, axis), d = Component(D, axis), last = axis == 0 ? W1 : H1;
    const double acrossLast = axis == 0 ? H1 : W1;
    for (int side = 0; side < 2; ++side) {
      const bool applies = side == 0 ? (d > 0.00001 && o < 0) || (d < -0.00001 && o > 0)
                                     : (d > 0.00001 && o <= last) || (d < -0.00001 && o > last);
      if (!applies) continue;
      const double c = ((side == 0 ? 0 : last) - o) / d;
      const VECTEUR p = O + c * D;
      const double across = axis == 0 ? p.y : p.x;
      if (!(across >= 0 && across <= acrossLast && p.z >= zLow && p.z <= zTop)) continue;
      // Normals along the direction of travel on leaving, against it on entering.
      offer(c, Axis(axis, d > 0 ? -1 : 1), Axis(axis, d > 0 ? 1 : -1), false);
    }
  }
  auto onFootprint = [&](const VECTEUR& p) { return p.x >= 0 && p.x <= W1 && p.y >= 0 && p.y <= H1; };
  if ((D.z > 0.00001 && O.z < zLow) || (D.z < -0.00001 && O.z > zLow)) {
    if (StartsInside(ray, this) && ObjectMaterialFlags(info, this).oneSided) return {};
    const double c = (zLow - O.z) / D.z;
    const VECTEUR p = O + c * D;
    if (onFootprint(p)) {
      offer(c, {0, 0, D.z > 0 ? -1.0 : 1.0}, {0, 0, D.z > 0 ? 1.0 : -1.0}, false);
    }
  }
  if ((D.z > 0.00001 && O.z < zTop) || (D.z < -0.00001 && O.z > zTop)) {
    const double c = (zTop - O.z) / D.z;
    if (onFootprint(O + c * D)) offer(c, {}, {}, true);
  }
  if (!any) return {};

  const VECTEUR Pe = O + tEntry * D;
  // What lies below the clip altitude is not part of the solid: each interval
  // is cut where the ray crosses it, or dropped when wholly below, as it closes.
  const double tc = D.z != 0 ? world((clipZ - 0.00001 - Pe.z) / D.z + tEntry) : 0;
  const VECTEUR pc = alongCaller(tc);
  // A level ray below the clip altitude runs wholly in the part cut away.
  const bool levelBelowClip = D.z == 0 && Pe.z < clipZ - 0.00001;
  SpanRunBuilder run(2);
  auto close = [&](double tOut, const VECTEUR& pOut, const VECTEUR& nOut) {
    s.tOut = tOut;
    s.pOut = pOut;
    s.nOut = nOut;
    inside = false;
    SPAN k = s;
    if (startedInside) {
      if (tOut <= 0) return;  // behind the origin
      startedInside = false;
      // Around the origin, or where the ray leaves the surface it starts on.
      if (k.tIn <= 10 * kMinHitDistance) k.tIn = kStartedInside;
    }
    if (levelBelowClip) return;
    if (D.z > 0 && k.tIn < tc) {
      if (k.tOut < tc) return;
      k.tIn = tc, k.pIn = pc, k.nIn = {0, 0, -1};
    } else if (D.z < 0 && k.tOut > tc) {
      if (k.tIn > tc) return;
      k.tOut = tc, k.pOut = pc, k.nOut = {0, 0, 1};
    }
    // An interval that starts inside has no entry point of its own: its exit's.
    if (k.tIn == kStartedInside) k.pIn = k.pOut, k.nIn = k.nOut;
    run.Add(k);
  };
  auto cross = [&](double t, const VECTEUR& p, const VECTEUR& n) {
    if (inside) {
      close(world(t + tEntry), p, n * -1.0);
    } else {
      s.tIn = world(t + tEntry);
      s.pIn = p;
      s.nIn = n;
      inside = true;
    }
  };

  // Every cell of the block along the ray, from Pe to the block's exit. The
  // ray starts inside where it enters below the surface (through a wall
  // below its edge, or the floor under ground that lies above it), and every
  // crossing of the surface turns it over.
  const int lastX = std::max(0, width - 2), lastY = std::max(0, height - 2);
  auto cellOf = [](double p, double d, int last) {
    int c = FloorInt(p);
    if (d < 0 && c == p) --c;  // on a grid line, the cell ahead
    return std::clamp(c, 0, last);
  };
  int X = cellOf(Pe.x, D.x, lastX), Y = cellOf(Pe.y, D.y, lastY);
  double h = FlatHeightOver(v, Pe, D, X, Y, 0);
  const double tEnd = tExit - tEntry;
  if (h < 0 && tEnd > 0) {
    s.tIn = world(tEntry);
    s.pIn = Pe;
    s.nIn = nE;
    inside = true;
  }
  const double iDx = D.x != 0 ? 1 / D.x : 0, iDy = D.y != 0 ? 1 / D.y : 0;
  constexpr double kNever = 1e300;
  for (double t = 0; t < tEnd;) {
    const double nx = D.x > 0 ? (X + 1 - Pe.x) * iDx : D.x < 0 ? (X - Pe.x) * iDx : kNever;
    const double ny = D.y > 0 ? (Y + 1 - Pe.y) * iDy : D.y < 0 ? (Y - Pe.y) * iDy : kNever;
    const double next = std::max(t, std::min({nx, ny, tEnd}));
    if (cubicSurface) {
      // The cubic patch has no height of its own under a point: its crossings
      // come from the cell test, those of this cell's stretch alone.
      double tMin = t - 0.00001;
      double x = X, y = Y, z = 0, u = 0;
      VECTEUR n;
      while (CellSurfaceHit(v, Pe, D, x, y, z, u, tMin, next, n)) {
        cross(u, {x, y, z}, n);
        tMin = u;
        x = X, y = Y;
      }
    } else {
      SurfaceCrossing c[2];
      const int count = FlatCellCrossings(v, Pe, D, X, Y, t, next, h, c);
      for (int i = 0; i < count; ++i) cross(c[i].t, c[i].point, c[i].normal);
    }
    if (next >= tEnd) break;
    if (nx <= next) X += D.x > 0 ? 1 : -1;
    if (ny <= next) Y += D.y > 0 ? 1 : -1;
    if (X < 0 || X > lastX || Y < 0 || Y > lastY) break;
    t = next;
  }
  if (inside) {
    const double tOut = world(tExit);
    close(tOut, alongCaller(tOut), nX == VECTEUR{} ? VECTEUR{0, 0, 1} : nX);
  }

  return run.Run();
}

SPANLIST* Terrain::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return Intervals(ray, info); });
}

bool Terrain::IsInside(const VECTEUR& p, TDrawInfo* info) {
  ScratchScope scope;
  Ray probe;
  probe.origin = p;
  probe.direction = {0, 0, 1};
  for (const SPAN& s : Intervals(&probe, info))
    if (s.tIn < 0 && s.tOut > 0) return true;
  return false;
}
