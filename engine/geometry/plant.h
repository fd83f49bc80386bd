#pragma once
// A plant grown from a species: straight branch segments with rounded tops
// and leaves made of small paraboloid patches, all in plant space. The parts
// live in one movable block, cylinders first, then leaves, then spheres;
// sphere parts are stored, copied and carry a material but are neither drawn
// nor hit. A hit records the hit part's material in the ray (hitPart), which
// the renderer reads right after the query; the plant is only read.
#include <cstdint>
#include <vector>

#include "engine/foundation/byte_stream.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/span_run.h"

class Texture;
struct ImpactInfo;

// A branch segment with a cap of its radius at its top.
struct PlantCylinder {
  std::uint32_t reserved = 0;  // not interpreted; written as 0
  std::uint16_t material = 0;
  VECFLOAT base;        // start of the segment
  VECFLOAT axis;        // unit direction
  VECFLOAT bottomBend;  // shading direction at the base; 0 = none
  VECFLOAT topBend;     // shading direction at the top; 0 = none
  float radius2 = 0;    // square of the radius
  float length = 0;
  float barkOffset = 0;  // distance along the branch, added to texture heights

  static constexpr std::size_t kStoredSize = 66;
  void Write(ByteWriter& w) const;
  static PlantCylinder Read(ByteReader& r);
  bool operator==(const PlantCylinder&) const = default;
  VECTEUR Top() const;
};

// A leaf: z = a u^2 + b v^2 over [uMin, uMax] x [vMin, vMax], turned about
// the vertical by (cosAngle, sinAngle) and moved to origin.
struct PlantParaboloid {
  std::uint32_t reserved = 0;
  std::uint16_t material = 0;
  float a = 0, b = 0;
  float uMin = 0, uMax = 0, vMin = 0, vMax = 0;
  VECFLOAT origin;
  float cosAngle = 1, sinAngle = 0;

  static constexpr std::size_t kStoredSize = 50;
  void Write(ByteWriter& w) const;
  static PlantParaboloid Read(ByteReader& r);
  bool operator==(const PlantParaboloid&) const = default;
  // The patch point (u, v) in plant space.
  VECTEUR At(float u, float v) const;
};

struct PlantSphere {
  std::uint32_t reserved = 0;
  std::uint16_t material = 0;
  float radius = 0;
  VECFLOAT centre;

  static constexpr std::size_t kStoredSize = 22;
  void Write(ByteWriter& w) const;
  static PlantSphere Read(ByteReader& r);
  bool operator==(const PlantSphere&) const = default;
};

// One cell of the optional grid a scene file may carry: three lists of values.
struct PlantGridCell {
  std::vector<std::uint32_t> lists[3];
};

// The parts of a locked block (valid false when it is short of the counts).
struct PlantParts {
  bool valid = false;
  PlantCylinder* cylinders = nullptr;
  PlantParaboloid* paraboloids = nullptr;
  PlantSphere* spheres = nullptr;
};

// Boxes over runs of consecutive parts in plant space, widened beyond the
// rounding of the parts' own tests, so that a ray may skip a run whose box
// its stretch up to the nearest hit so far misses. They stand for the parts
// they were built from (bytes and counts) and are ignored for any other.
struct PlantPartRuns {
  struct Box {
    double lo[3], hi[3];
  };
  static constexpr std::uint32_t kRun = 4;
  // Runs under one box of the upper level.
  static constexpr std::uint32_t kGroup = 8;
  // Of the plant's extent: far above the rounding of a part's test.
  static constexpr double kRelativeMargin = 1e-5;
  std::vector<Box> cylinders, leaves;           // a box a run
  std::vector<Box> cylinderGroups, leafGroups;  // a box a group of runs
  const void* bytes = nullptr;
  std::uint32_t cylinderCount = 0, paraboloidCount = 0;
  double relativeMargin = kRelativeMargin;
  bool built = false;
};

class TPlant : public Obj {
 public:
  static constexpr std::size_t kSpeciesFileSize = 50;

  std::uint32_t cylinderCount = 0;
  std::uint32_t paraboloidCount = 0;
  std::uint32_t sphereCount = 0;
  // Valid between Lock and Unlock only; null when the block does not hold
  // the counts' parts.
  PlantCylinder* cylinders = nullptr;
  PlantParaboloid* paraboloids = nullptr;
  PlantSphere* spheres = nullptr;
  MemoryBlock block;
  std::int32_t gridSize = 0;          // n of the n x n x n grid; 0 = none
  std::vector<PlantGridCell> grid;    // copied and released, never read here
  TBoundingBox box;                   // plant space, from BuildBox
  float reserved = 0;                 // carried for the plant builder
  char speciesFile[kSpeciesFileSize] = {};
  PlantPartRuns runs;                 // from BoundParts; never stored

  explicit TPlant(unsigned int material = 0);
  TPlant(const TPlant& o);
  ~TPlant() override;
  // Deep and independent. A copy whose block cannot be had keeps no parts.
  TPlant& operator=(const TPlant& other);

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  // Plants have no inside: the upward probe always enters from outside.
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& b, bool detailed, bool worldPosition) override;
  int GetNumberOfPolygons() override;
  void SetTexture(unsigned int index) override;
  void DecrementTextureIfGT(unsigned int index) override;
  unsigned int GetTexture() override;
  void ComputeObjectSize() override;
  // Appended after the operations of Obj: grows box over the parts.
  virtual void BuildBox();
  // The run boxes over the current parts (BuildBox and the render's
  // preparation call it); the margin is relative to the parts' extent.
  void BoundParts(double relativeMargin = PlantPartRuns::kRelativeMargin);

  // Locks nest; false (pointers null) when the block is short of the counts.
  bool Lock();
  void Unlock();
  // Locks the block like Lock and gives the parts without setting the part
  // pointers of the plant, so that any number of threads may read one plant.
  PlantParts LockParts();
  // Bytes of the parts as held in memory.
  std::uint64_t GetBlockSize() const;
  // Bytes of the parts in their stored form.
  std::uint64_t GetStoredSize() const;

  // Each append copies the block; out of memory leaves the plant as it was.
  bool AddCylinder(const PlantCylinder& part);
  bool AddParaboloid(const PlantParaboloid& part);
  bool AddSphere(const PlantSphere& part);
  // Joint smoothing between segments that meet within angle degrees.
  void Smooth(float angle);
  static void ParaboloidEval(float u, float v, VECTEUR& out, const PlantParaboloid* part);

  // The material of the first part (cylinder, else leaf, else sphere), or
  // the plant's own index when it has no part.
  unsigned int HeadMaterial();
  // The plant's material index back to its first part's (after a render).
  void RestoreHeadMaterial() { material = static_cast<std::uint16_t>(HeadMaterial()); }
  void SetSpeciesFile(const char* name);

 private:
  bool Append(const void* record, std::size_t size, std::uint64_t at, std::uint32_t& count);
};

// Locks a plant's parts for a scope.
// The parts of a plant as one reader sees them; each pair of LockParts and
// Unlock holds them.
class PlantPartsLock {
 public:
  explicit PlantPartsLock(TPlant& plant) : plant_(plant), parts_(plant.LockParts()) {}
  ~PlantPartsLock() { plant_.Unlock(); }
  PlantPartsLock(const PlantPartsLock&) = delete;
  PlantPartsLock& operator=(const PlantPartsLock&) = delete;
  const PlantParts* operator->() const { return &parts_; }

 private:
  TPlant& plant_;
  PlantParts parts_;
};

class PlantLock {
 public:
  explicit PlantLock(TPlant& plant) : plant_(plant), valid_(plant.Lock()) {}
  ~PlantLock() { plant_.Unlock(); }
  PlantLock(const PlantLock&) = delete;
  PlantLock& operator=(const PlantLock&) = delete;
  bool Valid() const { return valid_; }

 private:
  TPlant& plant_;
  bool valid_;
};

// The intervals of a ray through a plant, in the thread's scratch memory.
SpanRun PlantIntervals(TPlant* plant, Ray* ray, TDrawInfo* info);

// A leaf's transparency at a hit comes from its material, which lives above
// the geometry: the materials layer installs the reader when it loads. With
// none installed, leaves are opaque.
using LeafTransparencyReader = float (*)(Texture& material, ImpactInfo& hit, TObject3D* object);
// Returns the reader it replaces.
LeafTransparencyReader SetLeafTransparencyReader(LeafTransparencyReader reader);
float ReadLeafTransparency(Texture& material, ImpactInfo& hit, TObject3D* object);
