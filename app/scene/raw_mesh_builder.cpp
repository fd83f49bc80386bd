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

struct Cell {
  std::int64_t index;
  int towards;  // -1 or +1: the neighbour that may hold a match
};

Cell CellOf(float v) {
  const double scaled = static_cast<double>(v) / kCell;
  const double c = std::floor(scaled);
  constexpr double kLimit = 4.0e18;
  return {static_cast<std::int64_t>(std::clamp(c, -kLimit, kLimit)), scaled - c < 0.5 ? -1 : 1};
}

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

std::uint32_t RawMeshBuilder::Index(const VECFLOAT& p) {
  const Cell cx = CellOf(p.x), cy = CellOf(p.y), cz = CellOf(p.z);
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  for (int i = 0; i < 8; ++i) {
    const std::int64_t x = cx.index + ((i & 1) ? cx.towards : 0);
    const std::int64_t y = cy.index + ((i & 2) ? cy.towards : 0);
    const std::int64_t z = cz.index + ((i & 4) ? cz.towards : 0);
    const auto [from, to] = cells_.equal_range(KeyOf(x, y, z));
    for (auto it = from; it != to; ++it)
      if (it->second < best && Near(vertices_[it->second], p)) best = it->second;
  }
  if (best != std::numeric_limits<std::uint32_t>::max()) return best;
  const auto index = static_cast<std::uint32_t>(vertices_.size());
  vertices_.push_back(p);
  cells_.emplace(KeyOf(cx.index, cy.index, cz.index), index);
  return index;
}

void RawMeshBuilder::Add(const VECFLOAT& a, const VECFLOAT& b, const VECFLOAT& c) {
  // In the order AddFace3 adds them, so that indices come out the same.
  const std::uint32_t ia = Index(a), ib = Index(b), ic = Index(c);
  faces_.push_back(static_cast<std::int32_t>(ia));
  faces_.push_back(static_cast<std::int32_t>(ib));
  faces_.push_back(static_cast<std::int32_t>(ic));
}

bool RawMeshBuilder::Fill(TMesh& mesh) const {
  const auto triangles = static_cast<std::uint32_t>(faces_.size() / 3);
  if (!mesh.AllocateSections(static_cast<std::uint32_t>(vertices_.size()), 0, triangles, 0)) return false;
  {
    MeshSections s = mesh.Lock();
    if (!s.valid) {
      mesh.Unlock();
      return false;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
      s.vertices[i] = vertices_[i];
      mesh.vertexBox.Include(vertices_[i]);
    }
    for (std::uint32_t f = 0; f < triangles; ++f) {
      Face3& face = s.faces3[f];
      face = Face3{};
      face.vertexA = faces_[3 * f];
      face.vertexB = faces_[3 * f + 1];
      face.vertexC = faces_[3 * f + 2];
      face.material = mesh.material;
    }
    mesh.Unlock();
  }
  if (!mesh.GetLinesFromFaces()) return false;
  mesh.PrepareFaceNormals();
  mesh.SplitIntoBlocs();
  mesh.PrepareNormals();
  mesh.needsPreparation = 1;
  return true;
}
