#pragma once
// A height field over a regular grid of 16-bit altitudes (one unit is 0.08
// object units). The grid carries a border of one line before and two after
// each axis, so that a cell's 4 x 4 neighbourhood is always readable; a table
// of cluster minima and maxima over 4 x 4, 16 x 16 and 64 x 64 cells lets the
// ray walks skip what a ray passes above or below, and the range ahead of
// each 16 x 16 cluster in each sense of travel lets a rising ray stop. After any change of
// altitudes, PrepareEdges and PrepareClusters must run before the terrain is
// traced.
#include <cstdint>

#include "engine/foundation/block_object.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/obj.h"
#include "engine/geometry/span_run.h"

// One record of the cluster table: the altitude range of the points it covers
// (max -32768 and min 32767 when it covers none).
struct TerrainCluster {
  std::int32_t max;
  std::int32_t min;
};
inline constexpr TerrainCluster kEmptyTerrainCluster{-32768, 32767};

// The dimensions of the three cluster levels and where each starts. After
// them come four tables of the second level's size (`ahead`): for each sense
// of travel along x and y (ascending first, x before y: index 1 descends in
// x, 2 in y), the range over every level-2 record at or beyond each one in
// those senses.
struct TerrainClusterLayout {
  int columns[3];
  int rows[3];
  std::int64_t start[3];  // record index of each level's first record
  std::int64_t ahead;     // record index of the first table ahead
  std::int64_t records;   // of the whole table

  TerrainClusterLayout(unsigned width, unsigned height);
};

// The grid and cluster sizes in bytes, in 64 bits: (w + 3) x (h + 3) values
// outgrow 32 bits at the largest dimensions.
std::int64_t TerrainGridBytes(unsigned width, unsigned height);
std::int64_t TerrainClusterBytes(unsigned width, unsigned height);

// The grid block is the BlockObject's.
class Terrain : public Obj, public BlockObject {
 public:
  static constexpr double kAltitudeScale = 0.08;  // object units per altitude unit

  MemoryBlock clusterBlock;
  std::uint16_t width;
  std::uint16_t height;
  std::int16_t clipAltitude = 0;
  std::int16_t maxAltitude = 1;
  std::uint8_t cubicSurface = 0;
  std::uint8_t reserved = 0;
  std::int16_t* altitudes = nullptr;      // set by Lock
  TerrainCluster* clusters = nullptr;    // set by Lock

  // Both blocks zero-filled; a block that cannot be had is reported and left
  // out (the terrain then answers every query with a miss).
  Terrain(unsigned width, unsigned height, unsigned material);
  ~Terrain() override;
  Terrain(const Terrain&) = delete;
  // Takes the other's fields, grid and cluster table; its own blocks are
  // replaced. Self-assignment changes nothing.
  Terrain& operator=(const Terrain& other);

  // Nesting locks of both blocks; altitudes and clusters are valid between them.
  void Lock();
  void Unlock();
  bool HasGrid() const { return !block.IsEmpty(); }
  bool HasClusters() const { return !clusterBlock.IsEmpty(); }

  // Grid point (x, y), x in -1 .. width + 1, y in -1 .. height + 1, while
  // locked; unchecked. Without a grid: 0, and SetAltitude does nothing.
  int GetAltitude(int x, int y);
  void SetAltitude(int x, int y, int value);
  // Whether (x, y) belongs to the terrain proper.
  bool DansRelief(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

  // Repeats the edge lines into the border.
  void PrepareEdges();
  // Rebuilds the cluster table and maxAltitude (at least 10), and the size.
  void PrepareClusters();
  // Shifts every altitude, border included, so the lowest of the terrain
  // proper becomes 0; results beyond the 16-bit range saturate.
  void ZeroMinimumAltitudes();

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  // width x height x 2, saturated to the int range.
  int GetNumberOfPolygons() override;
  void ComputeObjectSize() override;

  // The intervals in the thread's scratch memory (no heap once it has grown),
  // ascending; FindAllIntersections copies them into a new list.
  SpanRun Intervals(Ray* ray, TDrawInfo* info);

 private:
  // Allocates both blocks for the current size, reporting what fails.
  void AllocateBlocks(bool zeroed, const Terrain* source);
};

// Before a render: the same border fill as PrepareEdges, through the altitude
// accessors.
void PadTerrainBorders(Terrain* terrain);

// The cell test: the nearest meeting of the grid-space ray (unit direction)
// with the surface of the cell containing (x, y), at a distance s with
// tmin + 0.00001 < s < tmax. On a hit x, y, z, t and normal (unit, upward)
// are written. The terrain must be locked.
bool IntersectCell(Terrain* terrain, const Ray* ray, double& x, double& y, double& z, double& t, double tmin,
                   double tmax, VECTEUR& normal);
// The blended normal of the flat model at (x, y) of a cell, from the cell's
// 4 x 4 neighbourhood P[i][j] = A(X - 1 + i, Y - 1 + j); on entry normal holds
// the face normal of the triangle containing the point.
void SmoothCellNormal(double x, double y, const int P[4][4], VECTEUR& normal);
// The cubic model's height f of the ray above edge's profile at distance s,
// and its rate g along the ray. Edges: 0 x = X, 1 x = X + 1, 2 y = Y, 3 y = Y + 1.
void EdgeProfile(int edge, double s, const VECTEUR& D, const VECTEUR& O, const int P[4][4], double& f, double& g);
// The real cube root.
double cubrt(double d);

// The walk from above over the clusters (inter) and from inside the solid
// outward (interExit), on a grid-space ray with a unit direction; t holds the
// start distance and receives the hit's. flag is not read.
bool inter(Terrain* terrain, Ray* ray, VECTEUR& point, VECTEUR& normal, double& t, double tmax, bool flag);
bool interExit(Terrain* terrain, Ray* ray, VECTEUR& point, VECTEUR& normal, double& t, double tmax, bool flag);
// The surface height under the grid-space point (x, y); the clip height where
// the cell test finds none.
double SurfaceAltitudeAt(Terrain* terrain, double x, double y);
