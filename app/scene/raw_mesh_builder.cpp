/*
 * Merges points that lie within a small tolerance into one numbered vertex list and turns the
 * triangles between them into a prepared mesh. Each point falls in a grid cell whose hash leads to
 * a chain of stored vertices, so a lookup compares a few neighbours instead of the whole list.
 * Vertices and triangles gather in plain vectors until FillMesh copies them into sections
 * allocated at their final size.
 */
#include "app/scene/raw_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/geometry/mesh.h"

namespace {

// Points that merge differ by less than 0.00001 on each axis. In cells of
// twice that, a point's match lies in its own cell or in the neighbour on
// the side of the half it sits in: two cells an axis.
constexpr double kCell = 0.00002;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Cell {
  std::int64_t index;
  int towards;  // -1 or +1: the neighbour that may hold a match
};

// Scaled in double: a coordinate of 1000 gives 5e7, past 2^24, where a float holds no fraction.
// For 0.000035 the scaled value is 1.75, so cell 1 and neighbour +1. The clamp leaves room for
// that step within 64 bits.
Cell CellOf(float v) {
  const double scaled = static_cast<double>(v) / kCell;
  const double c = std::floor(scaled);
  constexpr double kLimit = 4.0e18;
  return {static_cast<std::int64_t>(std::clamp(c, -kLimit, kLimit)), scaled - c < 0.5 ? -1 : 1};
}

// Different cells may get the same key and so share a chain; Near still compares the coordinates,
// so this costs time but merges nothing wrongly.
std::uint64_t KeyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h;
}

bool Near(const VECFLOAT& v, const VECFLOAT& p) {
  return std::fabs(v.x - p.x) < 0.00001f && std::fabs(v.y - p.y) < 0.00001f && std::fabs(v.z - p.z) < 0.00001f;
}

}  // namespace

// Only stored vertices are compared: of points at x = 0, 0.000008 and 0.000016, the second becomes
// vertex 0 and the third a new vertex.
std::uint32_t RawMeshBuilder::Index(const VECFLOAT& p) {
  const Cell cx = CellOf(p.x), cy = CellOf(p.y), cz = CellOf(p.z);
  std::uint32_t best = kNone;
  for (int i = 0; i < 8; ++i) {
    const std::int64_t x = cx.index + ((i & 1) ? cx.towards : 0);
    const std::int64_t y = cy.index + ((i & 2) ? cy.towards : 0);
    const std::int64_t z = cz.index + ((i & 4) ? cz.towards : 0);
    // Slot masks with the size less one, which an empty table cannot give.
    if (keys_.empty()) break;
    const std::size_t slot = Slot(KeyOf(x, y, z));
    for (std::uint32_t v = heads_[slot]; v != kNone; v = next_[v])
      if (v < best && Near(vertices_[v], p)) best = v;
  }
  if (best != kNone) return best;
  const auto index = static_cast<std::uint32_t>(vertices_.size());
  // Must come before Slot, as growing moves the cells. With 512 of 1024 slots used, 1026 > 1024
  // doubles the table, so probing always meets an empty slot.
  if (2 * (usedCells_ + 1) > keys_.size()) Grow();
  const std::uint64_t key = KeyOf(cx.index, cy.index, cz.index);
  const std::size_t slot = Slot(key);
  if (heads_[slot] == kNone) {
    keys_[slot] = key;
    ++usedCells_;
  }
  vertices_.push_back(p);
  next_.push_back(heads_[slot]);
  heads_[slot] = index;
  return index;
}

// The mask needs a power-of-two size. heads_ tells an empty slot, since 0 can be a real key.
std::size_t RawMeshBuilder::Slot(std::uint64_t key) const {
  const std::size_t mask = keys_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(key ^ (key >> 29)) & mask;
  while (heads_[slot] != kNone && keys_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

// Chains move whole, because next_ holds vertex numbers and not slots.
void RawMeshBuilder::Grow() {
  std::vector<std::uint64_t> oldKeys = std::move(keys_);
  std::vector<std::uint32_t> oldHeads = std::move(heads_);
  const std::size_t size = oldKeys.empty() ? 1024 : 2 * oldKeys.size();
  keys_.assign(size, 0);
  heads_.assign(size, kNone);
  for (std::size_t i = 0; i < oldKeys.size(); ++i)
    if (oldHeads[i] != kNone) {
      const std::size_t slot = Slot(oldKeys[i]);
      keys_[slot] = oldKeys[i];
      heads_[slot] = oldHeads[i];
    }
}

void RawMeshBuilder::AddFace(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  faces_.push_back(static_cast<std::int32_t>(a));
  faces_.push_back(static_cast<std::int32_t>(b));
  faces_.push_back(static_cast<std::int32_t>(c));
}

void RawMeshBuilder::Add(const VECFLOAT& a, const VECFLOAT& b, const VECFLOAT& c) {
  // In the order AddFace3 adds them, so that indices come out the same.
  const std::uint32_t ia = Index(a), ib = Index(b), ic = Index(c);
  AddFace(ia, ib, ic);
}

bool FillMesh(TMesh& mesh, const std::vector<VECFLOAT>& vertices, const std::vector<std::int32_t>& faces) {
  const auto triangles = static_cast<std::uint32_t>(faces.size() / 3);
  if (!mesh.AllocateSections(static_cast<std::uint32_t>(vertices.size()), 0, triangles, 0)) return false;
  {
    MeshSections s = mesh.Lock();
    if (!s.valid) {
      mesh.Unlock();
      return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      s.vertices[i] = vertices[i];
      mesh.vertexBox.Include(vertices[i]);
    }
    for (std::uint32_t f = 0; f < triangles; ++f) {
      Face3& face = s.faces3[f];
      face = Face3{};
      face.vertexA = faces[3 * f];
      face.vertexB = faces[3 * f + 1];
      face.vertexC = faces[3 * f + 2];
      face.material = mesh.material;
    }
    mesh.Unlock();
  }
  // No lines were allocated above, so they are made here, after the unlock. On failure the mesh
  // already holds the new vertices and triangles.
  if (!mesh.GetLinesFromFaces()) return false;
  mesh.PrepareFaceNormals();
  mesh.SplitIntoBlocs();
  mesh.PrepareNormals();
  mesh.needsPreparation = 1;
  return true;
}
