// The terrain in the wireframe views: its box, or a grid of lines every few
// points (wider apart on large terrains, so a side never shows many more
// lines than a 256-point one), cut at the clip altitude.
#include <algorithm>
#include <cstdint>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"
#include "engine/geometry/wireframe_pen.h"

void Terrain::DrawWireFrame(TDrawInfo* info, bool ghost) {
  const PenScope chosen(info, WireframePenFor(this, ghost, false));
  const int hw = width / 2, hh = height / 2;
  auto toWorld = [&](VECTEUR p) {
    AppliquerTransformation(&p);
    return p + center;
  };
  auto line = [&](const VECTEUR& a, const VECTEUR& b) { DrawClippedLine3D(info, toWorld(a), toWorld(b)); };

  // A detail of 0 or below, or a terrain without its grid, shows the box.
  if (IsBoxOnly() || !info || info->detailLevel <= 0 || !HasGrid()) {
    const double zm = maxAltitude * kAltitudeScale, zb = clipAltitude * kAltitudeScale;
    const double x = hw, y = hh;
    const VECTEUR corners[8] = {{x, y, zm},  {x, -y, zm},  {-x, y, zm},  {-x, -y, zm},
                                {x, y, zb},  {x, -y, zb},  {-x, y, zb},  {-x, -y, zb}};
    VECTEUR w[8];
    for (int i = 0; i < 8; ++i) w[i] = toWorld(corners[i]);
    DrawBoxEdges(info, w);
    return;
  }

  // Bounded so that no step overflows on absurd detail values.
  constexpr std::int64_t kMaxStep = 1 << 20;
  const std::int64_t step = std::min<std::int64_t>(std::int64_t{5} * info->detailLevel, kMaxStep);
  auto scaled = [&](int size) {
    if (size <= 256) return step;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(step * size * (1.0 / 256)), 1, kMaxStep);
  };
  const std::int64_t stepX = scaled(width), stepY = scaled(height);
  const double zc = static_cast<float>(clipAltitude * 0.08f);

  TerrainAccess access(*this);
  const TerrainView& v = access.View();
  auto at = [&](std::int64_t i, std::int64_t j, int gx, int gy) {
    return VECTEUR{static_cast<double>(i), static_cast<double>(j), v.Height(gx, gy)};
  };
  for (std::int64_t i = -hw; i <= hw - stepX; i += stepX)
    for (std::int64_t j = -hh; j <= hh - stepY; j += stepY) {
      const int gx = static_cast<int>(hw + i), gy = static_cast<int>(hh + j);
      VECTEUR p1 = at(i + stepX, j, static_cast<int>(gx + stepX), gy);
      VECTEUR p0 = at(i, j, gx, gy);
      VECTEUR p2 = at(i, j + stepY, gx, static_cast<int>(gy + stepY));
      if (p1.z < zc && p0.z < zc && p2.z < zc) continue;
      for (VECTEUR* p : {&p1, &p0, &p2}) p->z = std::max(p->z, zc);
      line(p1, p0);
      line(p0, p2);
    }

  // The far row and column, as polylines that stop at the clip altitude.
  auto farLine = [&](auto pointAt, std::int64_t from, std::int64_t to, std::int64_t by) {
    VECTEUR prev = pointAt(from);
    prev.z = std::max(prev.z, zc);
    for (std::int64_t k = from; k < to; k += by) {
      VECTEUR p = pointAt(k);
      const bool prevBelow = prev.z < zc;
      if (prevBelow && p.z < zc) continue;
      if (prevBelow) prev.z = zc;
      if (p.z < zc) p.z = zc - 0.00001;
      line(prev, p);
      prev = p;
    }
  };
  farLine([&](std::int64_t i) { return at(i, hh, static_cast<int>(hw + i), 2 * hh); }, -hw, hw, stepX);
  farLine([&](std::int64_t j) { return at(hw, j, 2 * hw, static_cast<int>(hh + j)); }, -hh, hh, stepY);
}
