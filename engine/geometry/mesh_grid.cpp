// The mesh's uniform grid: building it, walking a ray through it, and the
// interval and inside queries made of those walks.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/alternating_intervals.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_cells.h"
#include "engine/geometry/mesh_projection.h"
#include "engine/geometry/span.h"

namespace {
// The triangles a walk has tested, one mark per triangle index, kept by each
// thread for every mesh it walks: the mesh itself is only read, so that any
// number of threads may trace it. A walk takes its thread's next number,
// which no mark holds yet (the marks are cleared when the numbers wrap).
// Marks only spare repeated tests: without room for them a walk tests a
// triangle once per block that lists it, with the same answer.
class WalkMarks {
 public:
  // Marks for `faces` triangles and the number of a new walk; null when
  // there is no room for them.
  std::uint32_t* Begin(std::uint32_t faces, std::uint32_t& number) {
    if (marks_.size() < faces) {
      try {
        marks_.resize(faces, 0);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    if (++last_ == 0) {
      std::fill(marks_.begin(), marks_.end(), 0);
      last_ = 1;
    }
    number = last_;
    return marks_.data();
  }

 private:
  std::vector<std::uint32_t> marks_;
  std::uint32_t last_ = 0;
};

WalkMarks& ThreadWalkMarks() {
  thread_local WalkMarks marks;
  return marks;
}

constexpr double kSurfaceStep = 0.0001;  // how far past a hit the next search starts

// Where the ray enters the box (0 from inside), in double precision: the box
// test's float distances are too coarse, far from the box, for faces that lie
// within 0.00002 of its sides.
double EntryDistance(const TBoundingBox& b, const VECTEUR& o, const VECTEUR& d) {
  double t = 0;
  for (int a = 0; a < 3; ++a) {
    const double da = AxisOf(d, a);
    if (da == 0) continue;
    const double t0 = (AxisOf(b.min, a) - AxisOf(o, a)) / da, t1 = (AxisOf(b.max, a) - AxisOf(o, a)) / da;
    t = std::max(t, std::min(t0, t1));
  }
  return t;
}

bool CornersValid(const Face3& f, std::uint32_t vertices) {
  for (std::int32_t v : {f.vertexA, f.vertexB, f.vertexC})
    if (v < 0 || static_cast<std::uint32_t>(v) >= vertices) return false;
  return true;
}

// Every triangle edge shared by an even number of triangles. Linear: the
// edges are bucketed by their lower vertex, and each bucket's higher ends are
// counted in a parity table that is cleared again behind it.
bool EvenEdges(const MeshSections& s, std::uint32_t vertices, std::uint32_t faces) {
  std::vector<std::uint32_t> start(std::size_t{vertices} + 1, 0);
  auto each = [&](auto&& edge) {
    for (std::uint32_t i = 0; i < faces; ++i) {
      const Face3& f = s.faces3[i];
      if (!CornersValid(f, vertices)) continue;
      edge(f.vertexA, f.vertexB);
      edge(f.vertexB, f.vertexC);
      edge(f.vertexC, f.vertexA);
    }
  };
  each([&](std::int32_t a, std::int32_t b) {
    if (a != b) ++start[static_cast<std::size_t>(std::min(a, b)) + 1];
  });
  for (std::size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
  std::vector<std::uint32_t> cursor(start.begin(), start.end() - 1);
  std::vector<std::int32_t> higher(start[vertices]);
  each([&](std::int32_t a, std::int32_t b) {
    if (a != b) higher[cursor[static_cast<std::size_t>(std::min(a, b))]++] = std::max(a, b);
  });
  std::vector<std::uint8_t> odd(vertices, 0);
  for (std::size_t v = 0; v < vertices; ++v) {
    for (std::uint32_t j = start[v]; j < start[v + 1]; ++j) odd[static_cast<std::size_t>(higher[j])] ^= 1;
    bool even = true;
    for (std::uint32_t j = start[v]; j < start[v + 1]; ++j) {
      even = even && !odd[static_cast<std::size_t>(higher[j])];
      odd[static_cast<std::size_t>(higher[j])] = 0;
    }
    if (!even) return false;
  }
  return true;
}
}  // namespace

void TMesh::BuildBox() {
  box = TBoundingBox();
  MeshLock s(*this);
  if (!s->valid || vertexCount == 0) return;
  for (std::uint32_t i = 0; i < vertexCount; ++i) box.Include(s->vertices[i]);
  double k = std::trunc(Length(box.min));
  if (k == 0) k = 1;
  box.Expand(static_cast<float>(0.00002 * k));
}

void TMesh::FreeGrid() {
  blocsPerAxis = 0;
  blocStart_ = {};
  blocFaces_ = {};
  closed_ = false;
}

const std::int32_t* TMesh::BlocFaces(std::uint32_t i, std::uint32_t& count) const {
  if (i >= BlocCount()) {
    count = 0;
    return nullptr;
  }
  count = blocStart_[i + 1] - blocStart_[i];
  return blocFaces_.data() + blocStart_[i];
}

void TMesh::SplitIntoBlocs() {
  BuildBox();
  FreeGrid();
  MeshLock s(*this);
  if (!s->valid) return;
  const double root = std::pow(face3Count * 0.2, 0.333333333);
  const std::uint32_t n = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(root));
  const MeshCells grid(box, n);
  // The box of a triangle's corner cells, per axis.
  auto cells = [&](const Face3& f, int lo[3], int hi[3]) {
    const VECTEUR c[3] = {ToVecteur(s->vertices[f.vertexA]), ToVecteur(s->vertices[f.vertexB]),
                          ToVecteur(s->vertices[f.vertexC])};
    for (int a = 0; a < 3; ++a) {
      const int i0 = grid.Cell(c[0], a), i1 = grid.Cell(c[1], a), i2 = grid.Cell(c[2], a);
      lo[a] = std::min({i0, i1, i2});
      hi[a] = std::max({i0, i1, i2});
    }
  };
  auto eachCell = [&](auto&& visit) {
    for (std::uint32_t t = 0; t < face3Count; ++t) {
      const Face3& f = s->faces3[t];
      if (!CornersValid(f, vertexCount)) continue;
      int lo[3], hi[3];
      cells(f, lo, hi);
      for (int iz = lo[2]; iz <= hi[2]; ++iz)
        for (int iy = lo[1]; iy <= hi[1]; ++iy)
          for (int ix = lo[0]; ix <= hi[0]; ++ix) visit(grid.Index(ix, iy, iz), t);
    }
  };
  try {
    const std::size_t blocks = std::size_t{n} * n * n;
    std::vector<std::uint64_t> counts(blocks + 1, 0);
    eachCell([&](std::uint32_t b, std::uint32_t) { ++counts[b + 1]; });
    for (std::size_t b = 0; b < blocks; ++b) counts[b + 1] += counts[b];
    // The lists are bounded like a data block.
    if (counts[blocks] * sizeof(std::int32_t) > MemoryBlock::kMaxSize) throw std::bad_alloc();
    std::vector<std::uint32_t> starts(counts.begin(), counts.end());
    std::vector<std::int32_t> faces(counts[blocks]);
    std::vector<std::uint32_t> cursor(starts.begin(), starts.end() - 1);
    // Triangles come in ascending order, so every list is ascending.
    eachCell([&](std::uint32_t b, std::uint32_t t) { faces[cursor[b]++] = static_cast<std::int32_t>(t); });
    const bool closed = face3Count > 0 && EvenEdges(*s, vertexCount, face3Count);
    blocStart_ = std::move(starts);
    blocFaces_ = std::move(faces);
    closed_ = closed;
    blocsPerAxis = n;
  } catch (const std::bad_alloc&) {
    FreeGrid();
    MessageOutOfmemory();
  }
}

void TMesh::IncludeObjectInBox(TBoundingBox& b, bool, bool worldPosition) {
  if (box.min.x > box.max.x) return;  // never split: nothing to include
  for (int i = 0; i < 8; ++i) {
    VECTEUR c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
    AppliquerTransformation(&c);
    if (worldPosition) c = c + center;
    b.Include(c);
  }
}

bool TMesh::HitTriangle(const MeshSections& s, std::uint32_t face, const MeshRay& ray, bool bothSides, double& best,
                        MeshHit& hit) const {
  const Face3& f = s.faces3[face];
  const VECTEUR& p0 = ray.origin;
  const VECTEUR& d = ray.direction;
  const VECTEUR a = ToVecteur(s.vertices[f.vertexA]), b = ToVecteur(s.vertices[f.vertexB]),
                c = ToVecteur(s.vertices[f.vertexC]);
  // All three corners strictly on one side of the ray's projected line: missed.
  auto side = [&](const VECTEUR& v) {
    const double value = ray.dominant == 1 ? -d.z * (v.x - p0.x) + d.x * (v.z - p0.z)
                                           : -d.y * (v.x - p0.x) + d.x * (v.y - p0.y);
    return value > 0 ? 1 : value < 0 ? 2 : 3;
  };
  if ((side(a) | side(b) | side(c)) != 3) return false;
  const VECTEUR normal = ToVecteur(f.normal);
  const double k = Dot(normal, d);
  if (bothSides ? std::fabs(k) <= 0.00001 : k >= -0.00001) return false;
  const double dist = Dot(a - p0, normal) / k;
  if (!(dist > kMinHitDistance && dist < best)) return false;
  if (f.projection < ProjectYZ || f.projection > ProjectXY) return false;
  const VECTEUR h = p0 + dist * d;
  const PlanePoint pa = ProjectOnPlane(a, f.projection), pb = ProjectOnPlane(b, f.projection),
                   pc = ProjectOnPlane(c, f.projection), ph = ProjectOnPlane(h, f.projection);
  if (OutsideEdge(pa, pb, ph) || OutsideEdge(pb, pc, ph) || OutsideEdge(pc, pa, ph)) return false;
  best = dist;
  hit.distance = dist;
  hit.material = f.material;
  hit.point = h + (k > 0 ? -0.00001 : 0.00001) * normal;
  VECTEUR n = normal;
  if (smooth && s.normals) {
    // Barycentric weights of the corners; a corner normal pointing against
    // the face counts negated, so that every corner pulls to the face's side.
    const VECTEUR e1 = b - a, e2 = c - a, w = h - a;
    const double area = Length(Cross(e2, e1));
    double weight[3];
    weight[1] = std::fabs(Dot(Cross(w, e2), normal)) / area;
    weight[2] = std::fabs(Dot(Cross(e1, w), normal)) / area;
    weight[0] = 1 - (weight[1] + weight[2]);
    const std::int32_t corner[3] = {f.vertexA, f.vertexB, f.vertexC};
    n = {};
    for (int i = 0; i < 3; ++i) {
      VECTEUR cn = normal;
      if (f.smoothed & (1 << i)) {
        const VECTEUR vn = ToVecteur(s.normals[corner[i]]);
        if (!(vn == VECTEUR{})) cn = vn;
      }
      n = n + (Dot(cn, normal) < 0 ? -weight[i] : weight[i]) * cn;
    }
  }
  hit.normal = k > 0 ? n * -1.0 : n;
  return true;
}

bool TMesh::NearestTriangle(Ray* ray, double t, bool bothSides, MeshHit& hit, double& worldT) {
  if (blocsPerAxis == 0) return false;
  Ray local;
  AppliquerTransformationInverse(&local, ray);
  const double len = Length(local.direction);
  if (!(len > 0) || !std::isfinite(len)) return false;
  local.direction = local.direction * (1.0 / len);
  float nearest = static_cast<float>(len * t), tExit = 0;
  if (!box.HitBoundingBoxExtrema(&local, nearest, tExit)) return false;
  MeshLock s(*this);
  if (!s->valid) return false;
  const double tEnter = EntryDistance(box, local.origin, local.direction);
  const MeshRay walk(local.origin + tEnter * local.direction, local.direction);
  const VECTEUR& d = walk.direction;
  double best = len * t - tEnter;
  const double stop = std::min(best, 1.01 * tExit - tEnter);
  const MeshCells grid(box, blocsPerAxis);
  double f[3], o[3];
  for (int a = 0; a < 3; ++a) {
    const double da = AxisOf(d, a);
    f[a] = da == 0 ? 100000000.0 : 1 / (da * grid.scale[a]);
    o[a] = da >= 0 ? 1.0001 : -0.0001;
  }
  std::uint32_t number = 0;
  std::uint32_t* const marks = ThreadWalkMarks().Begin(face3Count, number);
  bool found = false;
  double u = 0.00001;
  for (;;) {
    const VECTEUR q = walk.origin + u * d;
    double c[3];
    for (int a = 0; a < 3; ++a) c[a] = grid.Coordinate(q, a);
    std::uint32_t count;
    const std::int32_t* faces = BlocFaces(grid.Index(grid.Clamp(c[0]), grid.Clamp(c[1]), grid.Clamp(c[2])), count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto face = static_cast<std::uint32_t>(faces[i]);
      if (face >= face3Count) continue;  // replaced since the split
      if (marks) {
        if (marks[face] == number) continue;  // tested
        marks[face] = number;
      }
      if (HitTriangle(*s, face, walk, bothSides, best, hit)) found = true;
    }
    double step = 0;
    bool inGrid = true;
    for (int a = 0; a < 3; ++a) {
      const double da = (std::trunc(c[a]) + o[a] - c[a]) * f[a];
      if (a == 0 || (da > 0 && da < step)) step = da;
      inGrid = inGrid && c[a] >= -0.00001 && !(AxisOf(d, a) > 0 && c[a] > grid.n);
    }
    const double next = u + step;
    if (!inGrid || !(next < stop) || !(next > u)) break;
    u = next;
    if (found && !(best > u)) break;
  }
  if (!found || !(best < stop)) return false;
  worldT = (tEnter + best) / len;
  return true;
}

BasicObject* TMesh::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                            VECTEUR& normal) {
  MeshHit hit;
  double worldT;
  if (!NearestTriangle(ray, t, doubleSided != 0, hit, worldT)) return nullptr;
  const MaterialFlags flags = SceneMaterialFlags(info, hit.material);
  if (ray->skipList && ray->skipList->HasMember(this) && flags.oneSided) return nullptr;
  if (ray->shadowRay && !flags.castShadows) return nullptr;
  t = worldT;
  point = hit.point;
  normal = Normalized(hit.normal);
  ray->hitPart = {this, hit.material};
  return this;
}

SpanRun MeshIntervals(TMesh* self, Ray* ray, TDrawInfo* info) {
  return AlternatingIntervals(self, ray, kSurfaceStep, [&](Ray& copy, double& reach, VECTEUR& p, VECTEUR& n) {
    reach = kExitSearchDistance;
    return self->FindNearestIntersection(&copy, info, reach, p, n) != nullptr;
  });
}

SPANLIST* TMesh::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return MeshIntervals(this, ray, info); });
}

bool TMesh::IsInside(const VECTEUR& point, TDrawInfo*) {
  if (!closed_ || blocsPerAxis == 0) return false;
  Ray probe;
  probe.origin = point;
  probe.direction = {0, 0, 1};
  // Both faces of every triangle count, whatever the materials say.
  unsigned crossings = 0;
  MeshHit hit;
  double t;
  while (NearestTriangle(&probe, kExitSearchDistance, true, hit, t)) {
    ++crossings;
    probe.origin = probe.origin + (t + kSurfaceStep) * probe.direction;
  }
  return crossings % 2 == 1;
}
