#include "engine/geometry/plant.h"

#include <cmath>
#include <cstring>
#include <new>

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

bool IsEmptyBox(const TBoundingBox& b) { return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z; }

bool Coincide(const VECTEUR& p, const VECTEUR& q) {
  return std::fabs(p.x - q.x) < 0.01 && std::fabs(p.y - q.y) < 0.01 && std::fabs(p.z - q.z) < 0.01;
}

VECTEUR MeanDirection(const VECTEUR& sum, int k) {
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
  return std::uint64_t{count / per} * static_cast<std::uint64_t>(detail - 1) + 1;
}
}  // namespace

void PlantCylinder::Write(ByteWriter& w) const {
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

VECTEUR PlantCylinder::Top() const { return ToD(base) + static_cast<double>(length) * ToD(axis); }

void PlantParaboloid::Write(ByteWriter& w) const {
  w.U32(0);
  w.U16(material);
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
  return *this;
}

void TPlant::SetSpeciesFile(const char* name) {
  char bounded[kSpeciesFileSize];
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

std::uint64_t TPlant::GetStoredSize() const {
  return std::uint64_t{cylinderCount} * PlantCylinder::kStoredSize +
         std::uint64_t{paraboloidCount} * PlantParaboloid::kStoredSize +
         std::uint64_t{sphereCount} * PlantSphere::kStoredSize;
}

PlantParts TPlant::LockParts() {
  auto* bytes = static_cast<unsigned char*>(block.Lock());
  PlantParts parts;
  const std::uint64_t need = GetBlockSize();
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

bool TPlant::Lock() {
  const PlantParts parts = LockParts();
  cylinders = parts.cylinders;
  paraboloids = parts.paraboloids;
  spheres = parts.spheres;
  return parts.valid;
}

void TPlant::Unlock() { block.Unlock(); }

bool TPlant::Append(const void* record, std::size_t size, std::uint64_t at, std::uint32_t& count) {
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
  if (at) std::memcpy(to, from, at);
  std::memcpy(to + at, record, size);
  if (old > at) std::memcpy(to + at + size, from + at, old - at);
  block.Unlock();
  grown.Unlock();
  block = std::move(grown);
  ++count;
  return true;
}

bool TPlant::AddCylinder(const PlantCylinder& part) {
  return Append(&part, sizeof part, std::uint64_t{cylinderCount} * sizeof(PlantCylinder), cylinderCount);
}

bool TPlant::AddParaboloid(const PlantParaboloid& part) {
  return Append(&part, sizeof part,
                std::uint64_t{cylinderCount} * sizeof(PlantCylinder) +
                    std::uint64_t{paraboloidCount} * sizeof(PlantParaboloid),
                paraboloidCount);
}

bool TPlant::AddSphere(const PlantSphere& part) { return Append(&part, sizeof part, GetBlockSize(), sphereCount); }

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
      if (topMeets) ci.barkOffset = cj.barkOffset + cj.length;
    }
    ci.bottomBend = ToF(MeanDirection(sum, k));
    sum = ai;
    k = 1;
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
    box.Intersect(TBoundingBox({-100000, -100000, 0}, {100000, 100000, 100000}));
  }
  ComputeObjectSize();
}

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
    if (m > index) --m;
  };
  for (std::uint32_t i = 0; i < cylinderCount; ++i) lower(cylinders[i].material);
  for (std::uint32_t i = 0; i < paraboloidCount; ++i) lower(paraboloids[i].material);
  for (std::uint32_t i = 0; i < sphereCount; ++i) lower(spheres[i].material);
}

unsigned int TPlant::GetTexture() {
  constexpr unsigned int kMixed = 0xFFFFFFFFu;
  PlantLock lock(*this);
  if (!lock.Valid() || cylinderCount == 0) return kMixed;
  const std::uint16_t m = cylinders[0].material;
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
  size = static_cast<float>(size * Length(box.max - box.min));
}

void TPlant::IncludeObjectInBox(TBoundingBox& b, bool, bool worldPosition) {
  if (IsEmptyBox(box)) return;
  for (int i = 0; i < 8; ++i) {
    VECTEUR c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
    AppliquerTransformation(&c);
    if (worldPosition) c = c + center;
    b.Include(c);
  }
}

void TPlant::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info) return;
  if (IsBoxOnly() || info->detailLevel <= 0) {
    if (IsEmptyBox(box)) return;
    DrawBoxWireFrame(info, forward, this, TBoundingBox(box.min + center, box.max + center), ghost, false);
    return;
  }
  const PenScope chosen(info, WireframePenFor(this, ghost, false));
  const PlantPartsLock parts(*this);  // the drawing thread reads beside the renders
  if (!parts->valid) return;
  auto place = [&](VECTEUR p) {
    AppliquerTransformation(&p);
    return p + center;
  };
  const std::uint64_t cs = Stride(cylinderCount, 300, info->detailLevel);
  for (std::uint64_t i = 0; i < cylinderCount; i += cs) {
    const PlantCylinder& c = parts->cylinders[i];
    DrawClippedLine3D(info, place(ToD(c.base)), place(c.Top()));
  }
  const std::uint64_t ps = Stride(paraboloidCount, 30, info->detailLevel);
  for (std::uint64_t i = 0; i < paraboloidCount; i += ps) {
    const PlantParaboloid& p = parts->paraboloids[i];
    const VECTEUR c1 = place(p.At(p.uMin, p.vMin)), c2 = place(p.At(p.uMin, p.vMax)), c3 = place(p.At(p.uMax, p.vMin)),
                  c4 = place(p.At(p.uMax, p.vMax));
    DrawClippedLine3D(info, c1, c2);
    DrawClippedLine3D(info, c1, c3);
    DrawClippedLine3D(info, c4, c2);
    DrawClippedLine3D(info, c4, c3);
  }
}
