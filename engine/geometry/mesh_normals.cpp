// Face normals with their projection planes and windings, and the smoothed
// vertex normals with the corners that take them.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "engine/foundation/out_of_memory.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_cells.h"
#include "engine/geometry/mesh_projection.h"

namespace {
VECTEUR UnitNormal(const VECTEUR& a, const VECTEUR& b, const VECTEUR& c) {
  const VECTEUR n = Cross(b - a, c - a);
  const double length = Length(n);
  return length == 0 ? n : n * (1 / length);
}

VECFLOAT ToVecfloat(const VECTEUR& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Chooses the projection plane of a face from its first three corners and
// brings them into the winding the containment test expects: swap(face)
// reverses the face's loop when C lies outside the edge A -> B.
template <class Face, class Swap>
void PrepareFace(Face& f, const VECFLOAT* vertices, Swap&& swap) {
  auto corner = [&](std::int32_t i) { return ToVecteur(vertices[i]); };
  const VECTEUR n = Cross(corner(f.vertexB) - corner(f.vertexA), corner(f.vertexC) - corner(f.vertexA));
  std::int32_t projection = ProjectYZ;
  if (std::fabs(n.y) > std::fabs(n.x)) projection = ProjectXZ;
  if (std::fabs(n.z) > std::max(std::fabs(n.x), std::fabs(n.y))) projection = ProjectXY;
  f.projection = projection;
  const PlanePoint a = ProjectOnPlane(corner(f.vertexA), projection), b = ProjectOnPlane(corner(f.vertexB), projection),
                   c = ProjectOnPlane(corner(f.vertexC), projection);
  if (OutsideEdge(a, b, c)) swap(f);
  f.normal = ToVecfloat(UnitNormal(corner(f.vertexA), corner(f.vertexB), corner(f.vertexC)));
}

// Faces around one vertex whose normals agree, with their signed sum.
struct FaceGroup {
  std::vector<std::uint32_t> faces;
  VECTEUR sum;
};

double TriangleArea(const MeshSections& s, std::uint32_t t) {
  const Face3& f = s.faces3[t];
  const VECTEUR a = ToVecteur(s.vertices[f.vertexA]), b = ToVecteur(s.vertices[f.vertexB]),
                c = ToVecteur(s.vertices[f.vertexC]);
  return 0.5 * Length(Cross(c - a, b - a));
}

double GroupArea(const MeshSections& s, const FaceGroup& g) {
  double area = 0;
  for (std::uint32_t t : g.faces) area += TriangleArea(s, t);
  return area;
}

// Merges the groups of one vertex until one is left (or none): the first
// group joins the first partner within the smoothing angle; a group without
// one is dropped, unless it has several faces and outweighs all the others,
// in which case it goes to the back.
void MergeGroups(const MeshSections& s, std::vector<FaceGroup>& groups, double cosine) {
  while (groups.size() >= 2) {
    const FaceGroup& k = groups[0];
    std::size_t partner = 0;
    for (std::size_t m = 1; m < groups.size() && partner == 0; ++m) {
      const double counts = static_cast<double>(k.faces.size()) * static_cast<double>(groups[m].faces.size());
      if (std::fabs(Dot(k.sum, groups[m].sum)) / counts >= cosine) partner = m;
    }
    if (partner) {
      FaceGroup merged;
      const FaceGroup& m = groups[partner];
      merged.faces = m.faces;
      merged.faces.insert(merged.faces.end(), k.faces.begin(), k.faces.end());
      merged.sum = Dot(k.sum, m.sum) > 0 ? m.sum + k.sum : m.sum - k.sum;
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(partner));
      groups.erase(groups.begin());
      groups.push_back(std::move(merged));
      continue;
    }
    bool outweighs = false;
    if (k.faces.size() > 1) {
      double others = 0;
      for (std::size_t m = 1; m < groups.size(); ++m) others += GroupArea(s, groups[m]);
      outweighs = GroupArea(s, k) > others;
    }
    if (outweighs)
      std::rotate(groups.begin(), groups.begin() + 1, groups.end());
    else
      groups.erase(groups.begin());
  }
}

bool HasCorner(const Face3& f, std::int32_t v) { return f.vertexA == v || f.vertexB == v || f.vertexC == v; }

std::uint8_t CornerBit(const Face3& f, std::int32_t v) {
  if (f.vertexA == v) return kSmoothA;
  if (f.vertexB == v) return kSmoothB;
  return kSmoothC;
}
}  // namespace

void TMesh::PrepareFaceNormals() {
  MeshLock s(*this);
  if (!s->valid) return;
  for (std::uint32_t i = 0; i < face3Count; ++i)
    PrepareFace(s->faces3[i], s->vertices, [](Face3& f) { std::swap(f.vertexA, f.vertexB); });
  for (std::uint32_t i = 0; i < face4Count; ++i)
    PrepareFace(s->faces4[i], s->vertices, [](Face4& f) { std::swap(f.vertexB, f.vertexD); });
}

void TMesh::PrepareNormals() {
  if (vertexCount == 0) return;
  if (smooth) {
    // The faces around a vertex come from its block: a mesh never split gets its grid now.
    if (blocsPerAxis == 0) SplitIntoBlocs();
    if (blocsPerAxis == 0) return;  // out of memory, already said
    MeshLock s(*this);
    if (!s->valid || !s->normals) return;
    for (std::uint32_t i = 0; i < face3Count; ++i) s->faces3[i].smoothed = 0;
    for (std::uint32_t i = 0; i < face4Count; ++i) s->faces4[i].smoothed = 0;
    const MeshCells cells(box, blocsPerAxis);
    try {
      std::vector<FaceGroup> groups;
      for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const auto v = static_cast<std::int32_t>(i);
        groups.clear();
        std::uint32_t count;
        const std::int32_t* faces = BlocFaces(cells.BlockOf(ToVecteur(s->vertices[i])), count);
        for (std::uint32_t j = 0; j < count; ++j) {
          const auto t = static_cast<std::uint32_t>(faces[j]);
          if (t >= face3Count || !HasCorner(s->faces3[t], v)) continue;
          groups.push_back({{t}, ToVecteur(s->faces3[t].normal) * -1.0});
        }
        MergeGroups(*s, groups, smoothingCosine);
        VECTEUR normal;
        if (!groups.empty()) {
          const FaceGroup& g = groups[0];
          normal = g.sum * (1.0 / static_cast<double>(g.faces.size()));
          if (g.faces.size() > 1)
            for (std::uint32_t t : g.faces) {
              Face3& f = s->faces3[t];
              if (std::fabs(Dot(ToVecteur(f.normal), normal)) >= smoothingCosine) f.smoothed |= CornerBit(f, v);
            }
        }
        s->normals[i] = ToVecfloat(normal);
      }
    } catch (const std::bad_alloc&) {
      MessageOutOfmemory();
      return;
    }
  }
  needsPreparation = 0;
}
