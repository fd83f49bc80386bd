#pragma once
// A surface of triangles and four-sided faces over one list of vertices. The
// bulk data lives in one movable block, sections in this order: vertices,
// vertex normals (only while `smooth` is set), wireframe lines, triangles,
// four-sided faces. Importers and the scene files fill the sections through
// Lock; after any change of vertices or faces the mesh is prepared again
// (PrepareFaceNormals, SplitIntoBlocs, PrepareNormals) before it is traced.
//
// Triangles are sorted into a uniform grid of n x n x n blocks over the
// object-space box; a ray walks the grid cell by cell and tests the listed
// triangles, each at most once per walk. Four-sided faces are stored, drawn
// through their lines and recoloured, but never hit.
#include <cstdint>
#include <vector>

#include "engine/foundation/memory_block.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/span_run.h"

// A wireframe line between two vertices; equal in either orientation.
struct Ligne {
  std::int32_t first = 0;
  std::int32_t second = 0;

  bool operator==(const Ligne& o) const {
    return (first == o.first && second == o.second) || (first == o.second && second == o.first);
  }
  bool operator<(const Ligne& o) const { return first != o.first ? first < o.first : second < o.second; }
};

// Corner bits of `smoothed`: the corner takes the vertex normal.
inline constexpr std::uint8_t kSmoothA = 1, kSmoothB = 2, kSmoothC = 4, kSmoothD = 8;

// Coordinate plane of a face's containment test: the axis dropped.
enum MeshProjection : std::int32_t { ProjectYZ = 0, ProjectXZ = 1, ProjectXY = 2 };

struct Face3 {
  std::int32_t vertexA = 0;
  std::int32_t vertexB = 0;
  std::int32_t vertexC = 0;
  std::uint8_t smoothed = 0;
  VECFLOAT normal;  // unit, from PrepareFaceNormals
  std::uint16_t material = 0;
  std::int32_t projection = ProjectYZ;

  bool operator==(const Face3& o) const { return vertexA == o.vertexA && vertexB == o.vertexB && vertexC == o.vertexC; }
};

struct Face4 {
  std::int32_t vertexA = 0;
  std::int32_t vertexB = 0;
  std::int32_t vertexC = 0;
  std::int32_t vertexD = 0;
  std::uint8_t smoothed = 0;
  VECFLOAT normal;  // from the first three corners
  std::uint16_t material = 0;
  std::int32_t projection = ProjectYZ;
};

// The typed sections of a locked block; normals is null while the mesh is
// not smooth. Valid only until the matching Unlock. A block smaller than
// the counts call for gives no sections (valid false).
struct MeshSections {
  bool valid = false;
  VECFLOAT* vertices = nullptr;
  VECFLOAT* normals = nullptr;
  Ligne* lines = nullptr;
  Face3* faces3 = nullptr;
  Face4* faces4 = nullptr;
};

// A triangle hit in object space, distances from the ray's start point.
struct MeshHit {
  double distance = 0;
  VECTEUR point;   // moved off the surface towards the ray's side
  VECTEUR normal;  // facing the ray's start, not normalised
  std::uint16_t material = 0;
};

// An object-space ray as the triangle test takes it: a unit direction and
// the axis of its largest component (ties to the later axis).
struct MeshRay {
  VECTEUR origin;
  VECTEUR direction;
  int dominant = 2;

  MeshRay(const VECTEUR& origin, const VECTEUR& unitDirection);
};

class TMesh : public Obj {
 public:
  std::uint32_t vertexCount = 0;
  std::uint32_t lineCount = 0;
  std::uint32_t face3Count = 0;
  std::uint32_t face4Count = 0;
  std::uint32_t blocsPerAxis = 0;  // 0 until SplitIntoBlocs
  std::uint8_t smooth = 1;         // vertex normals stored and used
  float smoothingCosine;           // cosine of the largest smoothing angle
  std::uint8_t doubleSided = 1;    // both faces of every triangle can be hit
  MemoryBlock block;               // the sections
  TBoundingBox box;                // object-space box of the vertices, slightly enlarged
  TBoundingBox vertexBox;          // box of the vertices as added, shifted with the mesh
  VECTEUR auxVectorA{0, 0, 0};     // carried for the scene files
  VECTEUR auxVectorB{1, 1, 1};
  float auxValueA = 0, auxValueB = 0, auxValueC = 0;
  std::uint8_t needsPreparation = 0;  // set by importers, cleared by PrepareNormals

  explicit TMesh(unsigned int material = 0);
  TMesh(const TMesh& o);
  ~TMesh() override;
  // Deep and independent; out of memory leaves the target as it was.
  TMesh& operator=(const TMesh& src);

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  // Only a closed mesh has an inside: an odd number of crossings straight up.
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void MoveOf(float dx, float dy, float dz, TDrawInfo* info) override;
  void MoveTo(float x, float y, float z, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& b, bool detailed, bool worldPosition) override;
  bool IsValidTexture() override;
  int GetNumberOfPolygons() override;
  void SetTexture(unsigned int index) override;
  void DecrementTextureIfGT(unsigned int index) override;
  unsigned int GetTexture() override;
  void ComputeObjectSize() override;
  // Appended after the operations of Obj.
  virtual void BuildBox();

  // The block's bytes for the counts and `smooth` as they stand.
  std::uint64_t GetBlockSize() const;
  MeshSections Lock();
  void Unlock() { block.Unlock(); }
  // Replaces the block by a zeroed one of these counts (the importers' way
  // to fill large meshes). False, with the message, when out of memory.
  bool AllocateSections(std::uint32_t vertices, std::uint32_t lines, std::uint32_t faces3, std::uint32_t faces4);
  // Switches smoothing, inserting a zeroed normal section or removing it.
  bool SetSmooth(bool on);

  // Building point by point: each call copies the block.
  bool AddFace3(int a, int b, int c, int material);
  bool AddFace3(VECFLOAT p0, VECFLOAT p1, VECFLOAT p2, int material);
  bool AddFace4(VECFLOAT p0, VECFLOAT p1, VECFLOAT p2, VECFLOAT p3, int material);
  // The line section becomes the triangles' edges, ascending.
  bool GetLinesFromFaces(bool unused = false);
  VECTEUR ComputeCenter();
  // What shading takes when it needs one material for the whole mesh.
  unsigned int FirstTriangleMaterial();

  // The grid.
  void SplitIntoBlocs();
  std::uint32_t BlocCount() const { return static_cast<std::uint32_t>(blocStart_.empty() ? 0 : blocStart_.size() - 1); }
  // The triangles listed by block i (ascending); count 0 for i out of range.
  const std::int32_t* BlocFaces(std::uint32_t i, std::uint32_t& count) const;
  // Every triangle edge is shared by an even number of triangles (as of the last split).
  bool IsClosed() const { return closed_; }

  // The triangle test of the grid walk on sections of this mesh: true when
  // triangle `face` is hit nearer than best (which becomes the hit's distance).
  bool HitTriangle(const MeshSections& s, std::uint32_t face, const MeshRay& ray, bool bothSides, double& best,
                   MeshHit& hit) const;

  // Normals.
  void PrepareFaceNormals();
  void PrepareNormals();

 private:
  friend std::uint32_t AddPoint(TMesh* mesh, VECFLOAT p);
  // A new block for these counts holding as much of every old section as
  // fits, the rest zero (a full copy). False when out of memory (with the
  // message) or while the block is locked; the mesh is then unchanged.
  bool Relayout(std::uint32_t vertices, std::uint32_t lines, std::uint32_t faces3, std::uint32_t faces4,
                bool smoothOn);
  bool AddLine(int a, int b);
  // Nearest triangle along the world ray within t; no material rules.
  bool NearestTriangle(Ray* ray, double t, bool bothSides, MeshHit& hit, double& worldT);
  void FreeGrid();

  // Block i lists blocFaces_[blocStart_[i] .. blocStart_[i + 1]). Queries
  // only read the grid: any number of threads may trace one mesh.
  std::vector<std::uint32_t> blocStart_;
  std::vector<std::int32_t> blocFaces_;
  bool closed_ = false;
};

// The intervals of a mesh along a ray, in the thread's scratch memory: each
// hit enters or leaves by turns, the next search starting just past it.
SpanRun MeshIntervals(TMesh* self, Ray* ray, TDrawInfo* info);

inline constexpr std::uint32_t kNoVertex = 0xFFFFFFFFu;

// The index of a vertex within 0.00001 of p on every axis, else of p added;
// kNoVertex when the block cannot grow.
std::uint32_t AddPoint(TMesh* mesh, VECFLOAT p);

// Locks a mesh's block for a scope.
class MeshLock {
 public:
  explicit MeshLock(TMesh& mesh) : mesh_(mesh), sections_(mesh.Lock()) {}
  ~MeshLock() { mesh_.Unlock(); }
  MeshLock(const MeshLock&) = delete;
  MeshLock& operator=(const MeshLock&) = delete;
  const MeshSections& operator*() const { return sections_; }
  const MeshSections* operator->() const { return &sections_; }

 private:
  TMesh& mesh_;
  MeshSections sections_;
};
