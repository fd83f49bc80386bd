/*
 * Keeps a plant's parts as records packed into one memory block, cylinders first, then
 * paraboloids, then spheres, and edits, measures and draws them from there. The array starts are
 * computed from the three counts, so counts and block must change together. Adding a part replaces
 * the block but leaves the bounds alone; BuildBox then takes in the parts, the size and the run
 * boxes, in that order. Editing methods work through member pointers set by Lock, while readers
 * that may run beside other threads hold their own PlantParts.
 */
#include "engine/geometry/plant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/wireframe_pen.h"

namespace {
void WriteVec(ByteWriter& w, const VECFLOAT& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}

VECFLOAT ReadVec(ByteReader& r) {
  VECFLOAT v;
  v.x = r.F32();
  v.y = r.F32();
  v.z = r.F32();
  return v;
}

VECTEUR ToD(const VECFLOAT& v) { return {v.x, v.y, v.z}; }

// One reversed axis is enough. A box around a single point has min equal to max and is not empty.
bool IsEmptyBox(const TBoundingBox& b) { return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z; }

bool Coincide(const VECTEUR& p, const VECTEUR& q) {
  // The tolerance holds per axis: points 0.009 apart on all three axes coincide, although their
  // distance is about 0.0156.
  return std::fabs(p.x - q.x) < 0.01 && std::fabs(p.y - q.y) < 0.01 && std::fabs(p.z - q.z) < 0.01;
}

VECTEUR MeanDirection(const VECTEUR& sum, int k) {
  // k counts the cylinder itself, so below 2 it has no neighbour and the zero vector stands for no
  // bend. Directions that cancel out give zero too, instead of a division by 0.
  if (k < 2) return {0, 0, 0};
  const VECTEUR m = sum * (1.0 / k);
  const double len = Length(m);
  return len > 0 ? m * (1.0 / len) : VECTEUR{0, 0, 0};
}

VECFLOAT ToF(const VECTEUR& v) {
  VECFLOAT f;
  f.x = static_cast<float>(v.x);
  f.y = static_cast<float>(v.y);
  f.z = static_cast<float>(v.z);
  return f;
}

// Every stride-th of count, from the first; strides stay positive.
std::uint64_t Stride(std::uint32_t count, std::uint32_t per, std::int32_t detail) {
  // A higher detail value draws fewer parts: count 900, per 300, detail 3 gives 3 * 2 + 1 = 7.
  // Fewer than `per` parts give 0 + 1, so each one is taken. Detail must be at least 1.
  return std::uint64_t{count / per} * static_cast<std::uint64_t>(detail - 1) + 1;
}
}  // namespace

void PlantCylinder::Write(ByteWriter& w) const {
  // The reserved word is written as 0 whatever Read found there. The fields go out one by one, in
  // the order Read expects, so no struct padding reaches the stream.
  w.U32(0);
  w.U16(material);
  WriteVec(w, base);
  WriteVec(w, axis);
  WriteVec(w, bottomBend);
  WriteVec(w, topBend);
  w.F32(radius2);
  w.F32(length);
  w.F32(barkOffset);
}

PlantCylinder PlantCylinder::Read(ByteReader& r) {
  PlantCylinder c;
  c.reserved = r.U32();
  c.material = r.U16();
  c.base = ReadVec(r);
  c.axis = ReadVec(r);
  c.bottomBend = ReadVec(r);
  c.topBend = ReadVec(r);
  c.radius2 = r.F32();
  c.length = r.F32();
  c.barkOffset = r.F32();
  return c;
}

// `length` counts multiples of `axis`, so it is a true distance only while the axis has length 1.
VECTEUR PlantCylinder::Top() const { return ToD(base) + static_cast<double>(length) * ToD(axis); }

void PlantParaboloid::Write(ByteWriter& w) const {
  w.U32(0);
  w.U16(material);
  // This order is part of the stored form and must match the pointer list in Read.
  for (float f : {a, b, uMin, uMax, vMin, vMax}) w.F32(f);
  WriteVec(w, origin);
  w.F32(cosAngle);
  w.F32(sinAngle);
}

PlantParaboloid PlantParaboloid::Read(ByteReader& r) {
  PlantParaboloid p;
  p.reserved = r.U32();
  p.material = r.U16();
  for (float* f : {&p.a, &p.b, &p.uMin, &p.uMax, &p.vMin, &p.vMax}) *f = r.F32();
  p.origin = ReadVec(r);
  p.cosAngle = r.F32();
  p.sinAngle = r.F32();
  return p;
}

VECTEUR PlantParaboloid::At(float u, float v) const {
  VECTEUR q;
  TPlant::ParaboloidEval(u, v, q, this);
  // The patch point is turned about z and then moved to the origin. With a = 2, u = 1, v = 0,
  // cosine 0 and sine 1, q = (1, 0, 2) lands at origin + (0, 1, 2).
  return {origin.x + q.x * cosAngle - q.y * sinAngle, origin.y + q.x * sinAngle + q.y * cosAngle, origin.z + q.z};
}

void PlantSphere::Write(ByteWriter& w) const {
  w.U32(0);
  w.U16(material);
  w.F32(radius);
  WriteVec(w, centre);
}

PlantSphere PlantSphere::Read(ByteReader& r) {
  PlantSphere s;
  s.reserved = r.U32();
  s.material = r.U16();
  s.radius = r.F32();
  s.centre = ReadVec(r);
  return s;
}

TPlant::TPlant(unsigned int material) : Obj(material) {
  type = TypePlant;
  SetName(ObjectNames(type));
}

TPlant::TPlant(const TPlant& o) : TPlant(0u) { *this = o; }

TPlant::~TPlant() = default;

TPlant& TPlant::operator=(const TPlant& other) {
  if (this == &other) return *this;
  Obj::operator=(other);
  // The grid is copied into a local first, so running out of memory leaves this plant with an
  // empty grid and gridSize 0, not with half a copy.
  std::vector<PlantGridCell> cells;
  try {
    cells = other.grid;
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    cells.clear();
  }
  gridSize = cells.empty() ? 0 : other.gridSize;
  grid = std::move(cells);
  box = other.box;
  MemoryBlock bytes;
  // The counts are taken over only together with the bytes. On failure both are cleared, because
  // LockParts would otherwise compute arrays that the block does not hold.
  if (bytes.CopyFrom(other.block)) {
    block = std::move(bytes);
    cylinderCount = other.cylinderCount;
    paraboloidCount = other.paraboloidCount;
    sphereCount = other.sphereCount;
  } else {
    MessageOutOfmemory();
    block.Free();
    cylinderCount = paraboloidCount = sphereCount = 0;
  }
  reserved = other.reserved;
  SetSpeciesFile(other.speciesFile);
  // The copy's parts live elsewhere: its runs are its own.
  runs = {};
  // Comes last because the bounds are computed from this plant's own block, counts and box. The
  // source's margin is kept.
  if (other.runs.built) BoundParts(other.runs.relativeMargin);
  return *this;
}

void TPlant::SetSpeciesFile(const char* name) {
  char bounded[kSpeciesFileSize];
  // Pointers are compared here, not text. Given its own field, the method works from a terminated
  // copy, so SetFixedName does not read the buffer it is writing.
  if (name == speciesFile) {
    std::memcpy(bounded, speciesFile, kSpeciesFileSize);
    bounded[kSpeciesFileSize - 1] = 0;
    name = bounded;
  }
  SetFixedName(speciesFile, name);
}

std::uint64_t TPlant::GetBlockSize() const {
  return std::uint64_t{cylinderCount} * sizeof(PlantCylinder) + std::uint64_t{paraboloidCount} * sizeof(PlantParaboloid) +
         std::uint64_t{sphereCount} * sizeof(PlantSphere);
}

// Differs from GetBlockSize, which counts records as they lie in memory: Write puts out 4 + 2 + 48
// + 12 = 66 bytes for a cylinder, while sizeof may include padding.
std::uint64_t TPlant::GetStoredSize() const {
  return std::uint64_t{cylinderCount} * PlantCylinder::kStoredSize +
         std::uint64_t{paraboloidCount} * PlantParaboloid::kStoredSize +
         std::uint64_t{sphereCount} * PlantSphere::kStoredSize;
}

// The block is locked before anything is checked, so even an invalid result must be matched by an
// Unlock. With 3 cylinders and 2 paraboloids, the paraboloids start 3 cylinder records in, and the
// spheres 2 paraboloid records after that.
PlantParts TPlant::LockParts() {
  auto* bytes = static_cast<unsigned char*>(block.Lock());
  PlantParts parts;
  const std::uint64_t need = GetBlockSize();
  // The counts promise more than the block holds: the result stays invalid and its pointers must
  // not be used.
  if (block.Size() < need) return parts;
  parts.valid = true;
  if (!bytes) return parts;  // no parts
  parts.cylinders = reinterpret_cast<PlantCylinder*>(bytes);
  bytes += std::uint64_t{cylinderCount} * sizeof(PlantCylinder);
  parts.paraboloids = reinterpret_cast<PlantParaboloid*>(bytes);
  bytes += std::uint64_t{paraboloidCount} * sizeof(PlantParaboloid);
  parts.spheres = reinterpret_cast<PlantSphere*>(bytes);
  return parts;
}

// Puts the pointers into members shared by the whole object, which is why concurrent readers use
// LockParts and a local result instead.
bool TPlant::Lock() {
  const PlantParts parts = LockParts();
  cylinders = parts.cylinders;
  paraboloids = parts.paraboloids;
  spheres = parts.spheres;
  return parts.valid;
}

void TPlant::Unlock() { block.Unlock(); }

bool TPlant::Append(const void* record, std::size_t size, std::uint64_t at, std::uint32_t& count) {
  // Replacing the block under a held lock would leave the holder's pointers dangling, and a count
  // already at its maximum would wrap to 0.
  if (block.LockCount() > 0 || count == 0xFFFFFFFFu) return false;
  const std::uint64_t old = GetBlockSize();
  if (block.Size() < old) return false;
  MemoryBlock grown;
  if (old + size > MemoryBlock::kMaxSize || !grown.Allocate(old + size)) {
    MessageOutOfmemory();
    return false;
  }
  auto* to = static_cast<unsigned char*>(grown.Lock());
  const auto* from = static_cast<const unsigned char*>(block.Lock());
  // Opens a gap at `at`. With 2 cylinders and 1 leaf, a new cylinder goes after the 2 cylinders
  // and the leaf moves up behind it. The two conditions also keep memcpy away from an empty block.
  if (at) std::memcpy(to, from, at);
  std::memcpy(to + at, record, size);
  if (old > at) std::memcpy(to + at + size, from + at, old - at);
  block.Unlock();
  grown.Unlock();
  block = std::move(grown);
  // Counted only once the new block is in place, so each failure above leaves the plant as it was.
  ++count;
  return true;
}

bool TPlant::AddCylinder(const PlantCylinder& part) {
  // The offset is the end of the part's own array, which keeps the three kinds in order.
  return Append(&part, sizeof part, std::uint64_t{cylinderCount} * sizeof(PlantCylinder), cylinderCount);
}

bool TPlant::AddParaboloid(const PlantParaboloid& part) {
  return Append(&part, sizeof part,
                std::uint64_t{cylinderCount} * sizeof(PlantCylinder) +
                    std::uint64_t{paraboloidCount} * sizeof(PlantParaboloid),
                paraboloidCount);
}

bool TPlant::AddSphere(const PlantSphere& part) { return Append(&part, sizeof part, GetBlockSize(), sphereCount); }

// For each cylinder, averages its axis with those of the cylinders that touch its base, then its
// top, and stores the means as bends. Only axes within `angle` degrees take part: at 30 the cosine
// is about 0.866, so a neighbour turned by 20 degrees (0.94) joins and one turned by 40 (0.77)
// does not. The comparison relies on axes of length 1.
void TPlant::Smooth(float angle) {
  const double c = std::cos(angle * 3.141592654 / 180);
  PlantLock lock(*this);
  if (!lock.Valid()) return;
  for (std::uint32_t i = 0; i < cylinderCount; ++i) {
    PlantCylinder& ci = cylinders[i];
    const VECTEUR ai = ToD(ci.axis), bi = ToD(ci.base), ti = ci.Top();
    VECTEUR sum = ai;
    int k = 1;
    for (std::uint32_t j = 0; j < cylinderCount; ++j) {
      const PlantCylinder& cj = cylinders[j];
      const bool topMeets = Coincide(cj.Top(), bi);
      if (j == i || !(Coincide(ToD(cj.base), bi) || topMeets) || !(Dot(ai, ToD(cj.axis)) > c)) continue;
      sum = sum + ToD(cj.axis);
      ++k;
      // The bark carries on from the cylinder below: offset 2 and length 1.5 give 3.5. Since i
      // runs upwards, offsets add up along a branch only if each lower cylinder stands earlier in
      // the array. With several below, the last one found decides.
      if (topMeets) ci.barkOffset = cj.barkOffset + cj.length;
    }
    ci.bottomBend = ToF(MeanDirection(sum, k));
    sum = ai;
    k = 1;
    // The same search at the top end, without the bark, which is handed on only from below.
    for (std::uint32_t l = 0; l < cylinderCount; ++l) {
      const PlantCylinder& cl = cylinders[l];
      if (l == i || !(Coincide(ToD(cl.base), ti) || Coincide(cl.Top(), ti)) || !(Dot(ai, ToD(cl.axis)) > c)) continue;
      sum = sum + ToD(cl.axis);
      ++k;
    }
    ci.topBend = ToF(MeanDirection(sum, k));
  }
}

void TPlant::ParaboloidEval(float u, float v, VECTEUR& out, const PlantParaboloid* part) {
  out = {u, v, part->a * u * u + part->b * v * v};
}

// Grows the present box by the parts' extents; it does not reset the box first.
void TPlant::BuildBox() {
  {
    PlantLock lock(*this);
    if (lock.Valid()) {
      for (std::uint32_t i = 0; i < cylinderCount; ++i) {
        const PlantCylinder& c = cylinders[i];
        VECTEUR u, v, w;
        BuildBase(ToD(c.axis), u, v, w);
        const double r = std::sqrt(static_cast<double>(c.radius2));
        for (int corner = 0; corner < 8; ++corner) {
          // The bits of `corner` choose the side on each axis of the cylinder's frame, and z
          // reaches r beyond both ends. With radius2 0.25 and length 2, r is 0.5 and z runs from
          // -0.5 to 2.5.
          const double x = (corner & 1) ? r : -r, y = (corner & 2) ? r : -r, z = (corner & 4) ? c.length + r : -r;
          box.Include(ToD(c.base) + x * u + y * v + z * w);
        }
      }
      for (std::uint32_t i = 0; i < paraboloidCount; ++i) {
        const PlantParaboloid& p = paraboloids[i];
        box.Include(p.At(p.uMin, p.vMin));
        box.Include(p.At(p.uMax, p.vMin));
        box.Include(p.At(p.uMin, p.vMax));
        box.Include(p.At(p.uMax, p.vMax));
        // Along u or v the height has its extreme at the ends of the range or at 0, so 0 matters
        // only when it lies strictly inside. With a = -1 and u from -0.5 to 0.5, the ends give
        // -0.25 but the middle gives 0.
        const bool uSpans = p.uMin < 0 && 0 < p.uMax, vSpans = p.vMin < 0 && 0 < p.vMax;
        if (uSpans) {
          box.Include(p.At(0, p.vMin));
          box.Include(p.At(0, p.vMax));
          if (vSpans) box.Include(ToD(p.origin));
        }
        if (vSpans) {
          box.Include(p.At(p.uMin, 0));
          box.Include(p.At(p.uMax, 0));
        }
      }
    }
  }
  // A plant without parts keeps its empty box rather than a point at 0.
  if (!IsEmptyBox(box)) {
    box.Expand(0.00002f);
    // Comes after the expansion so that the widened bottom is cut too: nothing below z = 0 stays
    // in the box.
    box.Intersect(TBoundingBox({-100000, -100000, 0}, {100000, 100000, 100000}));
  }
  // Both calls read the finished box, so they have to follow it.
  ComputeObjectSize();
  BoundParts();
}

namespace {
using RunBox = PlantPartRuns::Box;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The reversed infinities make the first Join take over the other box unchanged.
RunBox EmptyRunBox() { return {{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}}; }
RunBox WholeSpace() { return {{-kInf, -kInf, -kInf}, {kInf, kInf, kInf}}; }

void Join(RunBox& into, const RunBox& b) {
  for (int k = 0; k < 3; ++k) {
    into.lo[k] = std::min(into.lo[k], b.lo[k]);
    into.hi[k] = std::max(into.hi[k], b.hi[k]);
  }
}

// Where a cylinder's test can accept a point: within its radius of the
// segment from its base to its top (the frame the test builds).
RunBox CylinderReach(const PlantCylinder& c) {
  VECTEUR u, v, w;
  BuildBase(ToD(c.axis), u, v, w);
  const VECTEUR base = ToD(c.base), top = base + static_cast<double>(c.length) * w;
  // The clamp keeps a negative radius2 from giving NaN.
  const double r = std::sqrt(std::max(0.0, static_cast<double>(c.radius2)));
  const double b[3] = {base.x, base.y, base.z}, t[3] = {top.x, top.y, top.z};
  RunBox box;
  for (int k = 0; k < 3; ++k) {
    // A segment's smallest and largest coordinates lie at its ends, so widening the two end points
    // by r covers everything within r of it.
    box.lo[k] = std::min(b[k], t[k]) - r;
    box.hi[k] = std::max(b[k], t[k]) + r;
  }
  return box;
}

// The range of x c over x in [lo, hi].
void Scaled(double lo, double hi, double c, double& outLo, double& outHi) {
  // A negative c swaps the ends: 1 to 3 times -2 gives -6 to -2.
  outLo = std::min(lo * c, hi * c);
  outHi = std::max(lo * c, hi * c);
}

// The range of x^2 over [lo, hi].
void Squared(double lo, double hi, double& outLo, double& outHi) {
  outHi = std::max(lo * lo, hi * hi);
  // A range across 0 has its smallest square there: -1 to 3 gives 0 to 9, while 2 to 3 gives 4 to
  // 9.
  outLo = lo <= 0 && 0 <= hi ? 0 : std::min(lo * lo, hi * hi);
}

// Where a leaf's test can accept a point: its (u, v) rectangle lifted onto
// the patch and turned back into plant space (the test's turn inverted, so
// unnormalised angles are bounded too).
RunBox LeafReach(const PlantParaboloid& p) {
  const double cs = p.cosAngle, sn = p.sinAngle, k = cs * cs + sn * sn;
  // With cosine and sine both near 0 the turn cannot be inverted. The negated comparison sends NaN
  // this way as well.
  if (!(k > 1e-30)) return WholeSpace();
  // Dividing by k undoes the length of the pair: cosine 0 and sine 2 give k = 4, so s = 0.5, the
  // inverse of the test's factor 2.
  const double c = cs / k, s = sn / k;
  double ucLo, ucHi, vsLo, vsHi, usLo, usHi, vcLo, vcHi;
  // Each product is ranged on its own and the ranges are added below, so the box may be larger
  // than the patch needs.
  Scaled(p.uMin, p.uMax, c, ucLo, ucHi);
  Scaled(p.vMin, p.vMax, s, vsLo, vsHi);
  Scaled(p.uMin, p.uMax, s, usLo, usHi);
  Scaled(p.vMin, p.vMax, c, vcLo, vcHi);
  double u2Lo, u2Hi, v2Lo, v2Hi, zuLo, zuHi, zvLo, zvHi;
  Squared(p.uMin, p.uMax, u2Lo, u2Hi);
  Squared(p.vMin, p.vMax, v2Lo, v2Hi);
  Scaled(u2Lo, u2Hi, p.a, zuLo, zuHi);
  Scaled(v2Lo, v2Hi, p.b, zvLo, zvHi);
  // x = u c - v s, y = u s + v c from the test's u = x cs + y sn, v = -x sn + y cs.
  return {{p.origin.x + ucLo - vsHi, p.origin.y + usLo + vcLo, p.origin.z + zuLo + zvLo},
          {p.origin.x + ucHi - vsLo, p.origin.y + usHi + vcHi, p.origin.z + zuHi + zvHi}};
}

// Joins the parts' reaches run by run (a run with a bound not finite spans
// everything) and grows extent over the finite ones.
template <typename Part, typename Reach>
void BoxRuns(const Part* parts, std::uint32_t count, Reach reach, std::vector<RunBox>& runs, double& extent) {
  for (std::uint32_t first = 0; first < count; first += PlantPartRuns::kRun) {
    RunBox box = EmptyRunBox();
    const std::uint32_t end = std::min(count, first + PlantPartRuns::kRun);
    for (std::uint32_t i = first; i < end; ++i) Join(box, reach(parts[i]));
    for (int k = 0; k < 3; ++k)
      if (!(std::isfinite(box.lo[k]) && std::isfinite(box.hi[k]))) box = WholeSpace();
    // Runs that span everything are left out, since one of them would make the extent, and with it
    // the margin, infinite.
    for (int k = 0; k < 3 && std::isfinite(box.lo[k]); ++k)
      extent = std::max({extent, std::fabs(box.lo[k]), std::fabs(box.hi[k])});
    runs.push_back(box);
  }
}

// Adds a second level in which one box covers several consecutive runs. The last group may be
// shorter.
void GroupRuns(const std::vector<RunBox>& runs, std::vector<RunBox>& groups) {
  for (std::size_t first = 0; first < runs.size(); first += PlantPartRuns::kGroup) {
    RunBox box = EmptyRunBox();
    const std::size_t end = std::min(runs.size(), first + PlantPartRuns::kGroup);
    for (std::size_t i = first; i < end; ++i) Join(box, runs[i]);
    groups.push_back(box);
  }
}
}  // namespace

// Starts from empty runs and sets `built` only at the very end, so an early return cannot leave
// half-made bounds marked as usable.
void TPlant::BoundParts(double relativeMargin) {
  runs = {};
  const PlantPartsLock parts(*this);
  if (!parts->valid) return;
  try {
    // Rounds up: in runs of 8, 17 parts would need (17 + 7) / 8 = 3. Reserving the full number
    // inside the try means the push_back calls in BoxRuns need no further memory.
    runs.cylinders.reserve((cylinderCount + PlantPartRuns::kRun - 1) / PlantPartRuns::kRun);
    runs.leaves.reserve((paraboloidCount + PlantPartRuns::kRun - 1) / PlantPartRuns::kRun);
  } catch (const std::bad_alloc&) {
    runs = {};
    return;  // the parts are searched without boxes
  }
  // Rays start on the plant's box: its size counts in their rounding.
  double extent = 0;
  if (!IsEmptyBox(box))
    for (const VECTEUR& corner : {box.GetMin(), box.GetMax()})
      for (double x : {corner.x, corner.y, corner.z})
        if (std::isfinite(x)) extent = std::max(extent, std::fabs(x));
  BoxRuns(parts->cylinders, cylinderCount, CylinderReach, runs.cylinders, extent);
  BoxRuns(parts->paraboloids, paraboloidCount, LeafReach, runs.leaves, extent);
  // Rounding errors grow with the coordinates, so the margin does too: a relative margin of 0.001
  // and an extent of 9 give 0.01. The added 1 keeps a margin for tiny plants.
  const double margin = relativeMargin * (1 + extent);
  for (auto* list : {&runs.cylinders, &runs.leaves})
    for (RunBox& box : *list)
      for (int k = 0; k < 3; ++k) {
        box.lo[k] -= margin;
        box.hi[k] += margin;
      }
  try {
    // The groups are joined from runs already widened, so they contain the margin as well.
    GroupRuns(runs.cylinders, runs.cylinderGroups);
    GroupRuns(runs.leaves, runs.leafGroups);
  } catch (const std::bad_alloc&) {
    runs = {};
    return;
  }
  // Records which block and counts the boxes were made from; Append changes both without touching
  // the runs.
  runs.bytes = parts->cylinders;
  runs.cylinderCount = cylinderCount;
  runs.paraboloidCount = paraboloidCount;
  runs.relativeMargin = relativeMargin;
  runs.built = true;
}

// Takes the first part in block order, and the plant's own material when there is none or the
// block does not fit the counts.
unsigned int TPlant::HeadMaterial() {
  const PlantPartsLock parts(*this);  // shading asks from several threads
  if (!parts->valid) return material;
  if (cylinderCount) return parts->cylinders[0].material;
  if (paraboloidCount) return parts->paraboloids[0].material;
  if (sphereCount) return parts->spheres[0].material;
  return material;
}

void TPlant::SetTexture(unsigned int index) {
  TObject3D::SetTexture(index);
  PlantLock lock(*this);
  if (!lock.Valid()) return;
  // Parts store 16-bit indices, so only the low 16 bits reach them.
  const auto m = static_cast<std::uint16_t>(index);
  for (std::uint32_t i = 0; i < cylinderCount; ++i) cylinders[i].material = m;
  for (std::uint32_t i = 0; i < paraboloidCount; ++i) paraboloids[i].material = m;
  for (std::uint32_t i = 0; i < sphereCount; ++i) spheres[i].material = m;
}

void TPlant::DecrementTextureIfGT(unsigned int index) {
  TObject3D::DecrementTextureIfGT(index);
  PlantLock lock(*this);
  if (!lock.Valid()) return;
  auto lower = [index](std::uint16_t& m) {
    // Closes the gap left by `index`: for index 2, a part with 3 gets 2, while 1 and 2 stay.
    if (m > index) --m;
  };
  for (std::uint32_t i = 0; i < cylinderCount; ++i) lower(cylinders[i].material);
  for (std::uint32_t i = 0; i < paraboloidCount; ++i) lower(paraboloids[i].material);
  for (std::uint32_t i = 0; i < sphereCount; ++i) lower(spheres[i].material);
}

// Returns the material shared by all parts, or kMixed when they differ, cannot be read or include
// no cylinder. A part's 16-bit index can never equal kMixed.
unsigned int TPlant::GetTexture() {
  constexpr unsigned int kMixed = 0xFFFFFFFFu;
  PlantLock lock(*this);
  if (!lock.Valid() || cylinderCount == 0) return kMixed;
  const std::uint16_t m = cylinders[0].material;
  // Looking at the first leaf and sphere before the loops often settles a mixed plant without a
  // full pass.
  if (paraboloidCount && paraboloids[0].material != m) return kMixed;
  if (sphereCount && spheres[0].material != m) return kMixed;
  for (std::uint32_t i = 1; i < cylinderCount; ++i)
    if (cylinders[i].material != m) return kMixed;
  for (std::uint32_t i = 1; i < paraboloidCount; ++i)
    if (paraboloids[i].material != m) return kMixed;
  for (std::uint32_t i = 1; i < sphereCount; ++i)
    if (spheres[i].material != m) return kMixed;
  return m;
}

int TPlant::GetNumberOfPolygons() {
  // Fixed amounts per part, summed in 64 bits and capped at the largest int: 33554432 cylinders
  // times 64 is already one too many.
  const std::uint64_t n =
      std::uint64_t{cylinderCount} * 64 + std::uint64_t{paraboloidCount} * 128 + std::uint64_t{sphereCount} * 256;
  return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

void TPlant::ComputeObjectSize() {
  Obj::ComputeObjectSize();
  if (IsEmptyBox(box)) {
    size = 0;
    return;
  }
  // The base class's size acts as a factor on the box's diagonal: factor 2 and a 3 by 4 by 0 box
  // give 10.
  size = static_cast<float>(size * Length(box.max - box.min));
}

void TPlant::IncludeObjectInBox(TBoundingBox& b, bool, bool worldPosition) {
  if (IsEmptyBox(box)) return;
  // After a turn, different corners may become the outermost, so all eight are transformed. Bits
  // of i pick max over min: i = 5 is max x, min y, max z.
  for (int i = 0; i < 8; ++i) {
    VECTEUR c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
    AppliquerTransformation(&c);
    if (worldPosition) c = c + center;
    b.Include(c);
  }
}

void TPlant::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info) return;
  // Detail 0 or less must not reach Stride, where detail - 1 would turn into a huge unsigned step.
  if (IsBoxOnly() || info->detailLevel <= 0) {
    if (IsEmptyBox(box)) return;
    DrawBoxWireFrame(info, forward, this, TBoundingBox(box.min + center, box.max + center), ghost, false);
    return;
  }
  const PenScope chosen(info, WireframePenFor(this, ghost, false));
  const PlantPartsLock parts(*this);  // the drawing thread reads beside the renders
  if (!parts->valid) return;
  // The matrix does not hold the position, so center is added after it.
  auto place = [&](VECTEUR p) {
    AppliquerTransformation(&p);
    return p + center;
  };
  const std::uint64_t cs = Stride(cylinderCount, 300, info->detailLevel);
  // The 64-bit index cannot wrap past a large count. With 900 cylinders at detail 2 the step is 4,
  // which draws 225 of them.
  for (std::uint64_t i = 0; i < cylinderCount; i += cs) {
    const PlantCylinder& c = parts->cylinders[i];
    DrawClippedLine3D(info, place(ToD(c.base)), place(c.Top()));
  }
  const std::uint64_t ps = Stride(paraboloidCount, 30, info->detailLevel);
  for (std::uint64_t i = 0; i < paraboloidCount; i += ps) {
    const PlantParaboloid& p = parts->paraboloids[i];
    const VECTEUR c1 = place(p.At(p.uMin, p.vMin)), c2 = place(p.At(p.uMin, p.vMax)), c3 = place(p.At(p.uMax, p.vMin)),
                  c4 = place(p.At(p.uMax, p.vMax));
    // c1 and c4 are opposite corners, so joining each to c2 and c3 closes the outline. The edges
    // are straight and do not follow the leaf's curve.
    DrawClippedLine3D(info, c1, c2);
    DrawClippedLine3D(info, c1, c3);
    DrawClippedLine3D(info, c4, c2);
    DrawClippedLine3D(info, c4, c3);
  }
}
