/*
 * Keeps a mesh's vertices, lines and faces in one lockable block, and builds, copies, recolours
 * and draws them. Section addresses are computed from the counts and the smooth flag, so these
 * have to change together with the block, as they do in Relayout and AllocateSections. The
 * point-by-point builders search the block under a MeshLock, release it, let Relayout copy
 * everything into a larger block, then lock again to write the new record. Section pointers taken
 * before such a step are stale after it.
 */
#include "engine/geometry/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/wireframe_pen.h"

namespace {
// Byte offsets of the sections for given counts.
struct Layout {
  std::uint64_t normals, lines, faces3, faces4, end;
};

// Sections follow each other without gaps, each starting where the previous one ends. With 4
// vertices and smoothing on, the lines start after 8 VECFLOAT records; with smoothing off, after
// 4. The 64-bit arguments keep the products of 32-bit counts from wrapping.
Layout LayoutOf(std::uint64_t v, std::uint64_t l, std::uint64_t f3, std::uint64_t f4, bool smooth) {
  Layout o{};
  o.normals = v * sizeof(VECFLOAT);
  o.lines = o.normals + (smooth ? v * sizeof(VECFLOAT) : 0);
  o.faces3 = o.lines + l * sizeof(Ligne);
  o.faces4 = o.faces3 + f3 * sizeof(Face3);
  o.end = o.faces4 + f4 * sizeof(Face4);
  return o;
}

void CopySection(unsigned char* to, const unsigned char* from, std::uint64_t oldCount, std::uint64_t newCount,
                 std::size_t record) {
  // The smaller count decides: growing leaves the tail of the new section as allocated, shrinking
  // drops the last records.
  const std::uint64_t n = std::min(oldCount, newCount) * record;
  if (n) std::memcpy(to, from, n);
}

// One key for both orientations of an edge: (7, 3) and (3, 7) both give 3 in the high half and 7
// in the low half.
std::uint64_t EdgeKey(std::int32_t a, std::int32_t b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

bool IsEmptyBox(const TBoundingBox& b) { return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z; }

template <class Face>
void SetFaceMaterials(Face* faces, std::uint32_t count, unsigned int index) {
  for (std::uint32_t i = 0; i < count; ++i) faces[i].material = static_cast<std::uint16_t>(index);
}

template <class Face>
void DecrementFaceMaterials(Face* faces, std::uint32_t count, unsigned int index) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (faces[i].material > index) --faces[i].material;
}
}  // namespace

MeshRay::MeshRay(const VECTEUR& o, const VECTEUR& d) : origin(o), direction(d) {
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  // The >= comparisons settle ties towards the later axis: a direction with equal x and y and a
  // zero z gives 1.
  dominant = (az >= ax && az >= ay) ? 2 : ay >= ax ? 1 : 0;
}

// The default smoothing limit is the cosine of 45 degrees, given here in radians.
TMesh::TMesh(unsigned int material) : Obj(material), smoothingCosine(static_cast<float>(std::cos(0.7853981635))) {
  type = TypeMesh;
  SetName(ObjectNames(type));
}

// Starts from a default mesh because the assignment reads and replaces existing members. If the
// copy runs out of memory, the new mesh stays in that empty default state.
TMesh::TMesh(const TMesh& o) : TMesh(0u) { *this = o; }

TMesh::~TMesh() = default;

TMesh& TMesh::operator=(const TMesh& src) {
  if (this == &src) return *this;
  // Everything that can fail comes first, so that a failure changes nothing.
  MemoryBlock bytes;
  if (!bytes.CopyFrom(src.block)) {
    MessageOutOfmemory();
    return *this;
  }
  std::vector<std::uint32_t> starts;
  std::vector<std::int32_t> faces;
  try {
    starts = src.blocStart_;
    faces = src.blocFaces_;
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    return *this;
  }
  // From here on the prepared copies are only moved in, and the counts change along with the block
  // they describe.
  Obj::operator=(src);
  vertexCount = src.vertexCount;
  lineCount = src.lineCount;
  face3Count = src.face3Count;
  face4Count = src.face4Count;
  blocsPerAxis = src.blocsPerAxis;
  blocStart_ = std::move(starts);
  blocFaces_ = std::move(faces);
  closed_ = src.closed_;
  smooth = src.smooth;
  smoothingCosine = src.smoothingCosine;
  doubleSided = src.doubleSided;
  box = src.box;
  vertexBox = src.vertexBox;
  auxVectorA = src.auxVectorA;
  auxVectorB = src.auxVectorB;
  auxValueA = src.auxValueA;
  auxValueB = src.auxValueB;
  auxValueC = src.auxValueC;
  needsPreparation = src.needsPreparation;
  block = std::move(bytes);
  return *this;
}

std::uint64_t TMesh::GetBlockSize() const {
  return LayoutOf(vertexCount, lineCount, face3Count, face4Count, smooth != 0).end;
}

MeshSections TMesh::Lock() {
  // The block is locked before its size is checked, so a result with valid false still needs its
  // Unlock. MeshLock takes care of that pairing.
  auto* bytes = static_cast<unsigned char*>(block.Lock());
  MeshSections s;
  const Layout o = LayoutOf(vertexCount, lineCount, face3Count, face4Count, smooth != 0);
  if (block.Size() < o.end) return s;
  s.valid = true;
  if (!bytes) return s;  // every count is 0
  s.vertices = reinterpret_cast<VECFLOAT*>(bytes);
  s.normals = smooth ? reinterpret_cast<VECFLOAT*>(bytes + o.normals) : nullptr;
  s.lines = reinterpret_cast<Ligne*>(bytes + o.lines);
  s.faces3 = reinterpret_cast<Face3*>(bytes + o.faces3);
  s.faces4 = reinterpret_cast<Face4*>(bytes + o.faces4);
  return s;
}

bool TMesh::Relayout(std::uint32_t v, std::uint32_t l, std::uint32_t f3, std::uint32_t f4, bool smoothOn) {
  // Replacing the block under a lock would leave the holder's section pointers dangling, so
  // callers must end their MeshLock scope first.
  if (block.LockCount() > 0) return false;
  const Layout from = LayoutOf(vertexCount, lineCount, face3Count, face4Count, smooth != 0);
  const Layout to = LayoutOf(v, l, f3, f4, smoothOn);
  if (block.Size() < from.end) return false;
  MemoryBlock grown;
  if (!grown.Allocate(to.end)) {
    MessageOutOfmemory();
    return false;
  }
  // With either layout empty there is nothing to copy, and no address to copy from or to.
  if (to.end > 0 && from.end > 0) {
    auto* dst = static_cast<unsigned char*>(grown.Lock());
    const auto* src = static_cast<const unsigned char*>(block.Lock());
    CopySection(dst, src, vertexCount, v, sizeof(VECFLOAT));
    // Normals carry over only if both layouts have the section. When smoothing is being switched
    // on, the new section stays zero until the normals are prepared.
    if (smooth && smoothOn) CopySection(dst + to.normals, src + from.normals, vertexCount, v, sizeof(VECFLOAT));
    CopySection(dst + to.lines, src + from.lines, lineCount, l, sizeof(Ligne));
    CopySection(dst + to.faces3, src + from.faces3, face3Count, f3, sizeof(Face3));
    CopySection(dst + to.faces4, src + from.faces4, face4Count, f4, sizeof(Face4));
    block.Unlock();
    grown.Unlock();
  }
  // The counts and the flag are set only once the new block is in place; the offsets above still
  // needed the old values.
  block = std::move(grown);
  vertexCount = v;
  lineCount = l;
  face3Count = f3;
  face4Count = f4;
  smooth = smoothOn ? 1 : 0;
  return true;
}

bool TMesh::AllocateSections(std::uint32_t vertices, std::uint32_t lines, std::uint32_t faces3, std::uint32_t faces4) {
  if (block.LockCount() > 0) return false;
  MemoryBlock fresh;
  // Old contents are not carried over, unlike in Relayout, and the smooth flag is kept as it
  // stands.
  if (!fresh.Allocate(LayoutOf(vertices, lines, faces3, faces4, smooth != 0).end)) {
    MessageOutOfmemory();
    return false;
  }
  block = std::move(fresh);
  vertexCount = vertices;
  lineCount = lines;
  face3Count = faces3;
  face4Count = faces4;
  return true;
}

bool TMesh::SetSmooth(bool on) {
  if ((smooth != 0) == on) return true;
  return Relayout(vertexCount, lineCount, face3Count, face4Count, on);
}

// Searches all vertices in order and returns the first match, so building a mesh this way takes
// time that grows with the square of its size. The inner scope ends the lock before Relayout,
// which refuses a locked block.
std::uint32_t AddPoint(TMesh* mesh, VECFLOAT p) {
  {
    MeshLock s(*mesh);
    if (!s->valid) return kNoVertex;
    for (std::uint32_t i = 0; i < mesh->vertexCount; ++i) {
      const VECFLOAT& v = s->vertices[i];
      // All three axes must agree: with equal y and z, an x of 1.000005 reuses a vertex at 1,
      // while 1.0001 makes a new one.
      if (std::fabs(v.x - p.x) < 0.00001f && std::fabs(v.y - p.y) < 0.00001f && std::fabs(v.z - p.z) < 0.00001f)
        return i;
    }
  }
  const std::uint32_t index = mesh->vertexCount;
  if (!mesh->Relayout(index + 1, mesh->lineCount, mesh->face3Count, mesh->face4Count, mesh->smooth != 0))
    return kNoVertex;
  MeshLock s(*mesh);
  s->vertices[index] = p;
  // Only a new point can widen the box; a reused one returned earlier.
  mesh->vertexBox.Include(p);
  return index;
}

// A line already present in either direction counts as success and is not stored twice, so
// neighbouring faces share their common edge.
bool TMesh::AddLine(int a, int b) {
  {
    MeshLock s(*this);
    if (!s->valid) return false;
    const Ligne wanted{a, b};
    for (std::uint32_t i = 0; i < lineCount; ++i)
      if (s->lines[i] == wanted) return true;
  }
  const std::uint32_t index = lineCount;
  if (!Relayout(vertexCount, index + 1, face3Count, face4Count, smooth != 0)) return false;
  MeshLock s(*this);
  s->lines[index] = {a, b};
  return true;
}

bool TMesh::AddFace3(int a, int b, int c, int faceMaterial) {
  // Checked before any line is added, so a bad index leaves the mesh unchanged.
  for (int v : {a, b, c})
    if (v < 0 || static_cast<std::uint32_t>(v) >= vertexCount) return false;
  if (!AddLine(a, b) || !AddLine(a, c) || !AddLine(b, c)) return false;
  const std::uint32_t index = face3Count;
  if (!Relayout(vertexCount, lineCount, index + 1, face4Count, smooth != 0)) return false;
  MeshLock s(*this);
  Face3& f = s->faces3[index];
  f = Face3{};
  f.vertexA = a;
  f.vertexB = b;
  f.vertexC = c;
  // A faceMaterial of 0 or below selects the mesh's own material, so index 0 cannot be asked for
  // explicitly when the mesh has another one.
  f.material = static_cast<std::uint16_t>(faceMaterial > 0 ? faceMaterial : material);
  return true;
}

bool TMesh::AddFace3(VECFLOAT p0, VECFLOAT p1, VECFLOAT p2, int faceMaterial) {
  const std::uint32_t a = AddPoint(this, p0), b = AddPoint(this, p1), c = AddPoint(this, p2);
  if (a == kNoVertex || b == kNoVertex || c == kNoVertex) return false;
  return AddFace3(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), faceMaterial);
}

bool TMesh::AddFace4(VECFLOAT p0, VECFLOAT p1, VECFLOAT p2, VECFLOAT p3, int faceMaterial) {
  const std::uint32_t i0 = AddPoint(this, p0), i1 = AddPoint(this, p1), i2 = AddPoint(this, p2),
                      i3 = AddPoint(this, p3);
  if (i0 == kNoVertex || i1 == kNoVertex || i2 == kNoVertex || i3 == kNoVertex) return false;
  // Corners merged by AddPoint turn the face into a triangle of the remaining ones. With p3 equal
  // to p2 it becomes p0, p1, p2. Comparing indices instead of coordinates applies the same
  // tolerance as the vertex search.
  if (i2 == i3) return AddFace3(p0, p1, p2, faceMaterial);
  if (i1 == i2 || i1 == i3) return AddFace3(p0, p2, p3, faceMaterial);
  if (i0 == i1 || i0 == i2 || i0 == i3) return AddFace3(p1, p2, p3, faceMaterial);
  const int a = static_cast<int>(i0), b = static_cast<int>(i1), c = static_cast<int>(i2), d = static_cast<int>(i3);
  if (!AddLine(a, b) || !AddLine(b, c) || !AddLine(c, d) || !AddLine(d, a)) return false;
  const std::uint32_t index = face4Count;
  if (!Relayout(vertexCount, lineCount, face3Count, index + 1, smooth != 0)) return false;
  MeshLock s(*this);
  Face4& f = s->faces4[index];
  f = Face4{};
  f.vertexA = a;
  f.vertexB = b;
  f.vertexC = c;
  f.vertexD = d;
  f.material = static_cast<std::uint16_t>(faceMaterial > 0 ? faceMaterial : material);
  return true;
}

// Collects three edges per triangle, sorts them by EdgeKey to bring duplicates together, and keeps
// one of each. Triangles (0, 1, 2) and (2, 1, 3) give six edges but five lines, with the shared
// one stored as (1, 2). The whole list is built before Relayout, so running out of memory here
// leaves the old lines in place.
bool TMesh::GetLinesFromFaces(bool) {
  std::vector<Ligne> edges;
  try {
    MeshLock s(*this);
    if (!s->valid) return false;
    // Each edge keeps the orientation it was first met in.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> met;
    met.reserve(std::size_t{face3Count} * 3);
    std::vector<Ligne> order;
    order.reserve(met.capacity());
    for (std::uint32_t i = 0; i < face3Count; ++i) {
      const Face3& f = s->faces3[i];
      for (const Ligne& e : {Ligne{f.vertexA, f.vertexB}, Ligne{f.vertexB, f.vertexC}, Ligne{f.vertexC, f.vertexA}}) {
        met.push_back({EdgeKey(e.first, e.second), static_cast<std::uint32_t>(order.size())});
        order.push_back(e);
      }
    }
    // Pairs with equal keys sort by their position in order, so the first of each run is the edge
    // met first.
    std::sort(met.begin(), met.end());
    for (std::size_t i = 0; i < met.size(); ++i)
      if (i == 0 || met[i].first != met[i - 1].first) edges.push_back(order[met[i].second]);
    std::sort(edges.begin(), edges.end());
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    return false;
  }
  if (!Relayout(vertexCount, static_cast<std::uint32_t>(edges.size()), face3Count, face4Count, smooth != 0))
    return false;
  MeshLock s(*this);
  // With no edges the lines pointer may be null, hence the test.
  if (!edges.empty()) std::memcpy(s->lines, edges.data(), edges.size() * sizeof(Ligne));
  return true;
}

// The mean of the vertices, not the middle of the box, so dense regions pull it towards them. It
// returns the value and leaves the mesh's center alone.
VECTEUR TMesh::ComputeCenter() {
  MeshLock s(*this);
  if (!s->valid || vertexCount == 0) return {};
  double x = 0, y = 0, z = 0;
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    x += s->vertices[i].x;
    y += s->vertices[i].y;
    z += s->vertices[i].z;
  }
  const double n = vertexCount;
  return {x / n, y / n, z / n};
}

// The size is the box diagonal: a box of 2 by 2 by 1 gives 3, and an empty one gives 0.
void TMesh::ComputeObjectSize() { size = IsEmptyBox(box) ? 0.0f : static_cast<float>(Length(box.max - box.min)); }

void TMesh::MoveOf(float dx, float dy, float dz, TDrawInfo* info) {
  if (!IsEmptyBox(vertexBox)) vertexBox.MoveOf(dx, dy, dz);
  TObject3D::MoveOf(dx, dy, dz, info);
}

void TMesh::MoveTo(float x, float y, float z, TDrawInfo* info) {
  // The shift is measured from the center held before the base call: going from x 2 to x 5 moves
  // the box by 3. Calling TObject3D::MoveTo first would lose that difference.
  if (!IsEmptyBox(vertexBox))
    vertexBox.MoveOf(static_cast<float>(x - center.x), static_cast<float>(y - center.y),
                     static_cast<float>(z - center.z));
  TObject3D::MoveTo(x, y, z, info);
}

void TMesh::SetTexture(unsigned int index) {
  TObject3D::SetTexture(index);
  MeshLock s(*this);
  if (!s->valid) return;
  SetFaceMaterials(s->faces3, face3Count, index);
  SetFaceMaterials(s->faces4, face4Count, index);
}

// Closes the gap left by a material taken out of the list: for index 3, a face with 4 becomes 3,
// while faces with 3 or less keep their value.
void TMesh::DecrementTextureIfGT(unsigned int index) {
  TObject3D::DecrementTextureIfGT(index);
  MeshLock s(*this);
  if (!s->valid) return;
  DecrementFaceMaterials(s->faces3, face3Count, index);
  DecrementFaceMaterials(s->faces4, face4Count, index);
}

// Gives the material shared by all triangles, or 0xFFFFFFFF when they differ. Four-sided faces are
// not consulted, and a mesh without triangles answers with its own material.
unsigned int TMesh::GetTexture() {
  MeshLock s(*this);
  if (!s->valid || face3Count == 0) return material;
  const std::uint16_t first = s->faces3[0].material;
  for (std::uint32_t i = 1; i < face3Count; ++i)
    if (s->faces3[i].material != first) return 0xFFFFFFFFu;
  return first;
}

unsigned int TMesh::FirstTriangleMaterial() {
  MeshLock s(*this);
  return s->valid && face3Count > 0 ? s->faces3[0].material : material;
}

int TMesh::GetNumberOfPolygons() { return static_cast<int>(face3Count); }

// Tests that each distinct line is held by an even number of faces. A single triangle with its
// three lines fails, as each is held once; a tetrahedron passes, as each edge is held twice. A
// line held by no face counts as even.
bool TMesh::IsValidTexture() {
  try {
    MeshLock s(*this);
    if (!s->valid) return false;
    // Faces holding both ends of each line, counted per distinct line.
    std::unordered_map<std::uint64_t, std::uint32_t> holders;
    holders.reserve(lineCount);
    // emplace leaves an existing key alone, so a line stored in both directions gets one counter.
    for (std::uint32_t i = 0; i < lineCount; ++i) holders.emplace(EdgeKey(s->lines[i].first, s->lines[i].second), 0);
    auto offer = [&](const std::int32_t* corners, int n) {
      // Repeated corners are dropped first, otherwise a collapsed face would count more than once
      // for the same line.
      std::int32_t distinct[4];
      int m = 0;
      for (int i = 0; i < n; ++i)
        if (std::find(distinct, distinct + m, corners[i]) == distinct + m) distinct[m++] = corners[i];
      // Tries every pair of corners, so a line along the diagonal of a four-sided face is counted
      // too.
      for (int i = 0; i < m; ++i)
        for (int j = i; j < m; ++j) {
          auto it = holders.find(EdgeKey(distinct[i], distinct[j]));
          if (it != holders.end()) ++it->second;
        }
    };
    for (std::uint32_t i = 0; i < face3Count; ++i) {
      const Face3& f = s->faces3[i];
      const std::int32_t c[3] = {f.vertexA, f.vertexB, f.vertexC};
      offer(c, 3);
    }
    for (std::uint32_t i = 0; i < face4Count; ++i) {
      const Face4& f = s->faces4[i];
      const std::int32_t c[4] = {f.vertexA, f.vertexB, f.vertexC, f.vertexD};
      offer(c, 4);
    }
    for (const auto& [key, count] : holders)
      if (count % 2) return false;
    return true;
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    return false;
  }
}

void TMesh::DrawWireFrame(TDrawInfo* info, bool ghost) {
  if (!info) return;
  // Levels of 0 and below end here, which also keeps detailLevel - 1 from going negative in the
  // stride further down.
  if (IsBoxOnly() || info->detailLevel <= 0) {
    if (IsEmptyBox(box)) return;
    TBoundingBox placed(box.min + center, box.max + center);
    DrawBoxWireFrame(info, forward, this, placed, ghost, false);
    return;
  }
  const PenScope chosen(info, WireframePenFor(this, ghost, false));
  MeshLock s(*this);
  if (!s->valid || lineCount == 0) return;
  // Lines share vertices, so each vertex is transformed once and cached. The trailing parentheses
  // on the second allocation matter: they start every done flag at false.
  std::unique_ptr<VECTEUR[]> world(new (std::nothrow) VECTEUR[vertexCount]);
  std::unique_ptr<bool[]> done(new (std::nothrow) bool[vertexCount]());
  if (!world || !done) {
    MessageOutOfmemory();
    return;
  }
  auto place = [&](std::int32_t v) -> const VECTEUR& {
    const auto i = static_cast<std::uint32_t>(v);
    if (!done[i]) {
      VECTEUR p{s->vertices[i].x, s->vertices[i].y, s->vertices[i].z};
      // The transformation acts around the object's own origin, so the center is added only
      // afterwards.
      AppliquerTransformation(&p);
      world[i] = p + center;
      done[i] = true;
    }
    return world[i];
  };
  // Level 1 gives a stride of 1 and draws every line. At level 3 a mesh of 2000 lines gets 4 * 2 +
  // 1 = 9, so every ninth line is drawn; below 500 lines the division gives 0 and nothing is left
  // out.
  const std::uint64_t stride = std::uint64_t{lineCount / 500} * static_cast<std::uint64_t>(info->detailLevel - 1) + 1;
  for (std::uint64_t i = 0; i < lineCount; i += stride) {
    const Ligne& l = s->lines[i];
    const VECTEUR a = place(l.first);
    DrawClippedLine3D(info, a, place(l.second));
  }
}
