/*
 * Keeps a terrain's altitudes and the tables derived from them in step: one block holds the
 * bordered grid, the other the cluster records, both laid out from width and height. After
 * altitudes are written between Lock and Unlock, PrepareEdges fills the border and PrepareClusters
 * rebuilds the ranges, the maximum and the size. Methods that sweep the whole grid take the lock
 * themselves. The bounding box and size read maxAltitude, so they are current only after
 * PrepareClusters.
 */
#include "engine/geometry/terrain.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/foundation/out_of_memory.h"
#include "engine/geometry/primitive_queries.h"
#include "engine/geometry/terrain_grid.h"
#include "runtime/kor_message.h"

namespace {
constexpr const char* kGridLostText =
    "Out of memory. If you manage, save the landscape immediately under another name and quit.";

void ReportGridLost() {
  MessageOutOfmemory();
  KorShowMessage(kOutOfMemoryCaption, kGridLostText, KorMessageKind::Error);
}

std::int16_t Saturated16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// Grows {max, min} by another record.
void Merge(TerrainCluster& into, const TerrainCluster& r) {
  into.max = std::max(into.max, r.max);
  into.min = std::min(into.min, r.min);
}
}  // namespace

// Each level divides by 4 and adds 1, so a partial last group still has a record. For 100 x 100
// the levels are 26, 7 and 2 records a side, starting at 0, 676 and 725; the tables ahead start at
// 729 and the total is 729 + 4 * 49 = 925.
TerrainClusterLayout::TerrainClusterLayout(unsigned width, unsigned height) {
  columns[0] = static_cast<int>(width / 4 + 1);
  rows[0] = static_cast<int>(height / 4 + 1);
  for (int level = 1; level < 3; ++level) {
    columns[level] = columns[level - 1] / 4 + 1;
    rows[level] = rows[level - 1] / 4 + 1;
  }
  start[0] = 0;
  for (int level = 1; level < 3; ++level)
    start[level] = start[level - 1] + std::int64_t{columns[level - 1]} * rows[level - 1];
  ahead = start[2] + std::int64_t{columns[2]} * rows[2];
  records = ahead + 4 * std::int64_t{columns[1]} * rows[1];
}

std::int64_t TerrainGridBytes(unsigned width, unsigned height) {
  return (std::int64_t{width} + 3) * (std::int64_t{height} + 3) * 2;
}

std::int64_t TerrainClusterBytes(unsigned width, unsigned height) {
  return TerrainClusterLayout(width, height).records * std::int64_t{sizeof(TerrainCluster)};
}

Terrain::Terrain(unsigned w, unsigned h, unsigned material)
    : Obj(material), width(static_cast<std::uint16_t>(w)), height(static_cast<std::uint16_t>(h)) {
  type = TypeTerrain;
  SetName(ObjectNames(type));
  // Every render thread's queries lock both blocks.
  block.SpreadReadLocks();
  clusterBlock.SpreadReadLocks();
  AllocateBlocks(true, nullptr);
}

Terrain::~Terrain() { clusterBlock.Free(); }

// Without zeroed, source must not be null. The pointers are cleared with the blocks they pointed
// into and stay null until the next Lock.
void Terrain::AllocateBlocks(bool zeroed, const Terrain* source) {
  block.Free();
  clusterBlock.Free();
  altitudes = nullptr;
  clusters = nullptr;
  // A copy takes what the source has; a source without a block gives none.
  const bool grid = !source || source->HasGrid();
  const bool table = !source || source->HasClusters();
  if (grid) {
    const bool ok = zeroed ? block.Allocate(static_cast<std::size_t>(TerrainGridBytes(width, height)))
                           : block.CopyFrom(source->block);
    if (!ok) ReportGridLost();
  }
  if (table) {
    const bool ok = zeroed ? clusterBlock.Allocate(static_cast<std::size_t>(TerrainClusterBytes(width, height)))
                           : clusterBlock.CopyFrom(source->clusterBlock);
    if (!ok) MessageOutOfmemory();
  }
}

Terrain& Terrain::operator=(const Terrain& other) {
  // AllocateBlocks frees this terrain's blocks before copying, so a self-assignment would destroy
  // its own source.
  if (this == &other) return *this;
  Obj::operator=(other);
  width = other.width;
  height = other.height;
  clipAltitude = other.clipAltitude;
  maxAltitude = other.maxAltitude;
  cubicSurface = other.cubicSurface;
  reserved = other.reserved;
  AllocateBlocks(false, &other);
  return *this;
}

void Terrain::Lock() {
  altitudes = static_cast<std::int16_t*>(block.Lock());
  clusters = static_cast<TerrainCluster*>(clusterBlock.Lock());
}

void Terrain::Unlock() {
  block.Unlock();
  clusterBlock.Unlock();
}

int Terrain::GetAltitude(int x, int y) {
  if (!altitudes || block.IsEmpty()) return 0;
  // The + 1 offsets skip the border line before each axis. With width 4 a row holds 7 values, so
  // (-1, -1) is index 0 and (0, 0) is index 8.
  return altitudes[(std::ptrdiff_t{y} + 1) * (width + 3) + (x + 1)];
}

void Terrain::SetAltitude(int x, int y, int value) {
  if (!altitudes || block.IsEmpty()) return;
  // Keeps the low 16 bits, so an out-of-range value wraps: 40000 is stored as -25536. Callers that
  // need saturation must clamp first.
  altitudes[(std::ptrdiff_t{y} + 1) * (width + 3) + (x + 1)] = static_cast<std::int16_t>(value & 0xffff);
}

void Terrain::PrepareEdges() {
  if (!HasGrid()) return;
  Lock();
  const int w = width, h = height;
  for (int x = -1; x <= w + 1; ++x) {
    SetAltitude(x, -1, GetAltitude(x, 0));
    const int last = GetAltitude(x, h - 1);
    SetAltitude(x, h, last);
    SetAltitude(x, h + 1, last);
  }
  // Runs after the row pass and includes the border rows, so the corners take their final values
  // here: (-1, -1) copies (0, -1), which already holds (0, 0).
  for (int y = -1; y <= h + 1; ++y) {
    SetAltitude(-1, y, GetAltitude(0, y));
    const int last = GetAltitude(w - 1, y);
    SetAltitude(w, y, last);
    SetAltitude(w + 1, y, last);
  }
  Unlock();
}

void PadTerrainBorders(Terrain* terrain) {
  if (terrain) terrain->PrepareEdges();
}

void Terrain::PrepareClusters() {
  if (!HasGrid() || !HasClusters()) return;
  Lock();
  const TerrainClusterLayout layout(width, height);
  const int w = width, h = height;
  TerrainCluster* level[3] = {clusters + layout.start[0], clusters + layout.start[1], clusters + layout.start[2]};
  for (int r = 0; r < layout.rows[0]; ++r)
    for (int c = 0; c < layout.columns[0]; ++c) {
      TerrainCluster k = kEmptyTerrainCluster;
      // Five points a side, not four: neighbouring records share a line, so record 0 covers points
      // 0 to 4 and record 1 points 4 to 8. Otherwise the cells between points 3 and 4 would have
      // heights outside their record's range.
      for (int dy = 0; dy <= 4 && 4 * r + dy < h; ++dy)
        for (int dx = 0; dx <= 4 && 4 * c + dx < w; ++dx) {
          const int a = GetAltitude(4 * c + dx, 4 * r + dy);
          k.max = std::max(k.max, a);
          k.min = std::min(k.min, a);
        }
      level[0][r * layout.columns[0] + c] = k;
    }
  // Levels 2 and 3: the records below whose first point lies in the terrain.
  for (int lv = 1; lv < 3; ++lv) {
    const int span = lv == 1 ? 4 : 16;  // points per record below
    for (int r = 0; r < layout.rows[lv]; ++r)
      for (int c = 0; c < layout.columns[lv]; ++c) {
        TerrainCluster k = kEmptyTerrainCluster;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) {
            const int row = 4 * r + dy, column = 4 * c + dx;
            if (span * row >= h || span * column >= w) continue;
            if (row >= layout.rows[lv - 1] || column >= layout.columns[lv - 1]) continue;
            Merge(k, level[lv - 1][row * layout.columns[lv - 1] + column]);
          }
        level[lv][r * layout.columns[lv] + c] = k;
      }
  }
  // The tables ahead, each swept from its far corner.
  const int columns = layout.columns[1], rows = layout.rows[1];
  for (int sense = 0; sense < 4; ++sense) {
    TerrainCluster* table = clusters + layout.ahead + std::int64_t{sense} * columns * rows;
    const bool descendX = sense & 1, descendY = sense & 2;
    for (int k = 0; k < rows; ++k)
      for (int m = 0; m < columns; ++m) {
        // Visits the far end of the sense first, so both neighbours beyond are finished when they
        // are merged and each already covers everything past it. Ascending along one row with
        // maxima 5, 9, 2, the table becomes 9, 9, 2.
        const int r = descendY ? k : rows - 1 - k, c = descendX ? m : columns - 1 - m;
        TerrainCluster q = level[1][r * columns + c];
        const int beyondR = descendY ? r - 1 : r + 1, beyondC = descendX ? c - 1 : c + 1;
        if (beyondR >= 0 && beyondR < rows) Merge(q, table[beyondR * columns + c]);
        if (beyondC >= 0 && beyondC < columns) Merge(q, table[r * columns + beyondC]);
        table[r * columns + c] = q;
      }
  }
  int highest = -32768;
  // The third level's records together cover every point, so scanning them replaces a pass over
  // the grid.
  for (std::int64_t i = 0; i < layout.ahead - layout.start[2]; ++i) highest = std::max(highest, level[2][i].max);
  maxAltitude = static_cast<std::int16_t>(highest);
  Unlock();
  // Must precede the floor of 10 below, so that the size comes from the real highest altitude.
  ComputeObjectSize();
  if (maxAltitude < 10) maxAltitude = 10;
}

void Terrain::ZeroMinimumAltitudes() {
  // Nothing to lift on a terrain without points.
  if (!HasGrid() || width == 0 || height == 0) return;
  Lock();
  // Border values do not count here, so one lower than the terrain proper ends up negative after
  // the shift.
  int lowest = 32767;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) lowest = std::min(lowest, GetAltitude(x, y));
  for (int y = -1; y <= height + 1; ++y)
    for (int x = -1; x <= width + 1; ++x) SetAltitude(x, y, Saturated16(GetAltitude(x, y) - lowest));
  // The cluster table and maxAltitude still describe the unshifted altitudes until PrepareClusters
  // runs.
  Unlock();
}

void Terrain::IncludeObjectInBox(TBoundingBox& box, bool, bool world) {
  // The box is centred on the origin in x and y, and in z it spans the clip height to the highest
  // altitude.
  const double X = width * 0.5, Y = height * 0.5;
  const double zc = clipAltitude * kAltitudeScale, zm = maxAltitude * kAltitudeScale;
  const VECTEUR corners[8] = {{X, Y, zc},  {X, -Y, zc},  {-X, Y, zc},  {-X, -Y, zc},
                              {X, Y, zm},  {X, -Y, zm},  {-X, Y, zm},  {-X, -Y, zm}};
  IncludeCorners(this, corners, 8, box, world);
}

int Terrain::GetNumberOfPolygons() {
  // The product needs 64 bits: 65535 x 65535 x 2 is 8589672450, which is returned as INT_MAX.
  const std::int64_t n = std::int64_t{width} * height * 2;
  return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
}

void Terrain::ComputeObjectSize() {
  // Must run first: its size is the factor that the terrain's diagonal multiplies below.
  Obj::ComputeObjectSize();
  const double dz = static_cast<double>(maxAltitude) - clipAltitude;
  size = static_cast<float>(size * std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height + dz * dz));
}
