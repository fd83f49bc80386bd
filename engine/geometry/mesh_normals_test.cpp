/*
 * Builds meshes with known geometry, runs the face or vertex normal preparation on them and
 * compares the stored results with values worked out separately. Face tests call
 * PrepareFaceNormals on raw corners; smoothing tests start from meshes whose face normals are
 * already in place, because PrepareNormals groups those stored normals around each vertex. Results
 * are read back as copies taken under a short MeshLock. Vertex normals are compared up to sign,
 * since the groups sum negated face normals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/geometry/mesh.h"
#include "engine/geometry/span.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/mesh_test_support.h"

namespace {

double Axis(const VECTEUR& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
VECTEUR Of(const VECFLOAT& v) { return {v.x, v.y, v.z}; }

std::vector<Face3> Triangles(TMesh& m) {
  MeshLock s(m);
  return {s->faces3, s->faces3 + m.face3Count};
}

std::vector<VECTEUR> VertexNormals(TMesh& m) {
  MeshLock s(m);
  std::vector<VECTEUR> out;
  for (std::uint32_t i = 0; i < m.vertexCount; ++i) out.push_back(Of(s->normals[i]));
  return out;
}

// Whether corner v of face f is marked.
bool Marked(const Face3& f, int v) {
  // Relies on the smoothing bits lying in corner order: bit 0 for A, bit 1 for B, bit 2 for C.
  const int corners[3] = {f.vertexA, f.vertexB, f.vertexC};
  for (int i = 0; i < 3; ++i)
    if (corners[i] == v) return (f.smoothed >> i) & 1;
  return false;
}

// The cross product of two unit vectors is as long as the sine of their angle, so opposite
// directions pass too. A zero first vector fails on its length.
bool Parallel(const VECTEUR& a, const VECTEUR& b, double tolerance = 1e-6) {
  return Length(Cross(Normalized(a), Normalized(b))) < tolerance && Length(a) > 0;
}

TEST(MeshNormals, FaceNormalsFaceTheProjectionAxisAndWindingFollows) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coord(-5, 5);
  for (int i = 0; i < 300; ++i) {
    std::vector<VECFLOAT> v;
    for (int k = 0; k < 3; ++k)
      v.push_back({static_cast<float>(coord(random)), static_cast<float>(coord(random)),
                   static_cast<float>(coord(random))});
    TMesh m;
    FillMesh(m, v, {{0, 1, 2}});
    m.PrepareFaceNormals();
    const Face3 f = Triangles(m)[0];
    const VECTEUR a = Of(v[f.vertexA]), b = Of(v[f.vertexB]), c = Of(v[f.vertexC]);
    const VECTEUR exact = Cross(b - a, c - a);
    // The plane drops the largest component of the normal (ties to the earlier axis).
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(Axis(exact, k)) > std::fabs(Axis(exact, axis))) axis = k;
    EXPECT_EQ(f.projection, axis) << i;
    const double along = Axis(Of(f.normal), axis);
    // The kept winding runs counter-clockwise in (u, w). In the XZ plane that turns the normal
    // towards negative y: corners (0,0,0), (1,0,0), (0,0,1) are kept as given, and their cross
    // product is (0,-1,0).
    EXPECT_GE(axis == 1 ? -along : along, 0) << i;
    EXPECT_NEAR(Length(Of(f.normal)), 1, 1e-6);
    EXPECT_TRUE(Parallel(Of(f.normal), exact, 1e-5));
    // The normal is computed after the exchange, so it agrees with the stored corner order, not
    // the given one.
    EXPECT_GT(Dot(Of(f.normal), exact), 0);
    // Only the first two corners may have been exchanged.
    EXPECT_EQ(f.vertexC, 2);
    const bool swapped = f.vertexA == 1;
    EXPECT_EQ(f.vertexB, swapped ? 0 : 1);
    const double given = Axis(Cross(Of(v[1]) - Of(v[0]), Of(v[2]) - Of(v[0])), axis);
    // The exchange happens exactly when the normal of the given order has the wrong sign along the
    // dropped axis.
    EXPECT_EQ(swapped, axis == 1 ? given > 0 : given < 0) << i;
  }
}

TEST(MeshNormals, DegenerateTrianglesGetTheZeroNormalAndFourSidedFacesReverseTheirLoop) {
  TMesh m;
  // The first triangle has collinear corners, the second two corners at one position. Both cross
  // products are zero, which UnitNormal returns undivided, and no strict comparison moves the
  // projection away from ProjectYZ.
  FillMesh(m, {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {0, 0, 0}}, {{0, 1, 2}, {0, 3, 1}});
  m.PrepareFaceNormals();
  for (const Face3& f : Triangles(m)) {
    EXPECT_EQ(f.normal, (VECFLOAT{}));
    EXPECT_EQ(f.projection, ProjectYZ);
  }
  // A square in z = 0 given clockwise seen from above: B and D are exchanged.
  TMesh q;
  q.AddFace4({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 0);
  q.PrepareFaceNormals();
  MeshLock s(q);
  const Face4& f = s->faces4[0];
  EXPECT_EQ(f.projection, ProjectXY);
  EXPECT_EQ(f.normal, (VECFLOAT{0, 0, 1}));
  // In (x, y), A (0,0), B (0,1) and C (1,1) give 0 > -1 in OutsideEdge, so the loop is reversed.
  // Exchanging B and D keeps A as the start and the ring intact.
  EXPECT_EQ(std::vector<int>({f.vertexA, f.vertexB, f.vertexC, f.vertexD}), std::vector<int>({0, 3, 2, 1}));
}

TEST(MeshNormals, AFlatSquareSmoothsAcrossItsDiagonalOnly) {
  TMesh m;
  FillMesh(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
  PrepareForTracing(m);
  // Set by hand so that the check below sees PrepareNormals clear it.
  m.needsPreparation = 1;
  m.PrepareNormals();
  EXPECT_EQ(m.needsPreparation, 0);
  const std::vector<VECTEUR> n = VertexNormals(m);
  const std::vector<Face3> t = Triangles(m);
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(Parallel(n[v], {0, 0, 1}));
    EXPECT_NEAR(Length(n[v]), 1, 1e-6);
    // Vertices 0 and 2 end the diagonal and collect both triangles. Vertices 1 and 3 have one
    // triangle each: a group of one still gives the vertex its normal but marks no corner.
    const bool shared = v == 0 || v == 2;
    for (const Face3& f : t)
      if (f.vertexA == v || f.vertexB == v || f.vertexC == v) {
        EXPECT_EQ(Marked(f, v), shared);
      }
  }
}

// Neighbouring sides have a dot product of 0, below the default cosine of about 0.707, while the
// two triangles of one side give 1 and merge.
TEST(MeshNormals, CubeCornersKeepTheirCreasesUnderTheDefaultAngle) {
  TMesh m;
  MakeCubeMesh(m);
  m.PrepareNormals();
  const std::vector<VECTEUR> n = VertexNormals(m);
  const std::vector<Face3> t = Triangles(m);
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    // The normal is that of one side of the corner...
    std::vector<const Face3*> around, marked;
    for (const Face3& f : t)
      if (f.vertexA == v || f.vertexB == v || f.vertexC == v) {
        around.push_back(&f);
        if (Marked(f, v)) marked.push_back(&f);
      }
    ASSERT_FALSE(around.empty());
    const bool ofOneSide =
        std::any_of(around.begin(), around.end(), [&](const Face3* f) { return Parallel(n[v], Of(f->normal)); });
    // A single face without a partner is dropped, whereas a merged pair goes to the back and
    // outlasts it. No mark is left where each side has just one triangle at the corner.
    EXPECT_TRUE(ofOneSide);
    // ...and only that side's faces are marked, when it has two there.
    EXPECT_TRUE(marked.size() == 0 || marked.size() == 2);
    for (const Face3* f : marked) EXPECT_TRUE(Parallel(n[v], Of(f->normal)));
  }
}

TEST(MeshNormals, AtACreaseTheLargerSideGivesTheVertexNormal) {
  // At the origin two large triangles in z = 0 meet two small ones in x = 0.
  struct Row {
    const char* name;
    float large, small;
    VECTEUR normal;
  };
  const Row rows[] = {
      {"floor larger", 10, 1, {0, 0, 1}},
      {"wall larger", 1, 10, {1, 0, 0}},
  };
  // The sides have areas 100 and 1 at the origin. If the larger pair comes first it outweighs the
  // other and is rotated to the back; the smaller pair is then dropped. If the smaller comes first
  // it is dropped at once.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const float a = row.large, b = row.small;
    TMesh m;
    FillMesh(m, {{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}, {0, -b, 0}, {0, -b, -b}, {0, 0, -b}},
             {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 6}});
    PrepareForTracing(m);
    m.PrepareNormals();
    EXPECT_TRUE(Parallel(VertexNormals(m)[0], row.normal));
    for (const Face3& f : Triangles(m)) EXPECT_EQ(Marked(f, 0), Parallel(Of(f.normal), row.normal));
  }
}

TEST(MeshNormals, AnAngleAbove90DegreesSmoothsEveryCorner) {
  TMesh m;
  MakeCubeMesh(m);
  // The absolute dot product is never below a negative cosine, so all groups at a vertex merge and
  // every corner passes the marking test.
  m.smoothingCosine = -0.01f;
  m.PrepareNormals();
  for (const Face3& f : Triangles(m)) EXPECT_EQ(f.smoothed, kSmoothA | kSmoothB | kSmoothC);
  // Merging subtracts a sum that points the other way, so perpendicular or opposed normals cannot
  // cancel to zero.
  for (const VECTEUR& n : VertexNormals(m)) EXPECT_GT(Length(n), 0);
}

TEST(MeshNormals, WithoutSmoothingOnlyThePreparationFlagChanges) {
  TMesh m;
  MakeCubeMesh(m);
  ASSERT_TRUE(m.SetSmooth(false));
  {
    MeshLock s(m);
    // Twelve triangles run through all eight bit patterns, so either clearing or setting a bit
    // would show.
    for (std::uint32_t i = 0; i < m.face3Count; ++i) s->faces3[i].smoothed = static_cast<std::uint8_t>(i % 8);
  }
  m.needsPreparation = 1;
  m.PrepareNormals();
  EXPECT_EQ(m.needsPreparation, 0);
  const std::vector<Face3> t = Triangles(m);
  for (std::uint32_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].smoothed, i % 8);
}

TEST(MeshNormals, AMeshNeverSplitIsSplitFirst) {
  TMesh prepared, fresh;
  MakeSphereMesh(prepared, 10, 20, 2);
  prepared.PrepareNormals();
  MakeSphereMesh(fresh, 10, 20, 2);
  TMesh unsplit;
  // The same sections, without the grid.
  unsplit.block.CopyFrom(fresh.block);
  // The counts must match the copied block, since Lock measures the block against them.
  unsplit.vertexCount = fresh.vertexCount;
  unsplit.face3Count = fresh.face3Count;
  ASSERT_EQ(unsplit.blocsPerAxis, 0u);
  unsplit.PrepareNormals();
  EXPECT_GT(unsplit.blocsPerAxis, 0u);
  EXPECT_EQ(VertexNormals(unsplit), VertexNormals(prepared));
  const std::vector<Face3> a = Triangles(unsplit), b = Triangles(prepared);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].smoothed, b[i].smoothed);
}

TEST(MeshNormals, ASmoothedSphereMeshShadesCloseToTheTrueSphere) {
  TMesh m;
  MakeSphereMesh(m, 16, 32, 3);
  m.PrepareNormals();
  // Fine enough that every corner takes the vertex normal, which lies near the radius
  // (the diagonals of the bands tilt the mean of the faces around it a little).
  const std::vector<VECTEUR> n = VertexNormals(m);
  {
    MeshLock s(m);
    for (std::uint32_t v = 0; v < m.vertexCount; ++v)
      EXPECT_LT(Length(Cross(Normalized(n[v]), Normalized(Of(s->vertices[v])))), 0.03);
    for (std::uint32_t i = 0; i < m.face3Count; ++i) EXPECT_EQ(s->faces3[i].smoothed, kSmoothA | kSmoothB | kSmoothC);
  }
  TMesh flat(m);
  flat.SetSmooth(false);
  std::mt19937 random(8);
  std::normal_distribution<double> g;
  double worstSmooth = 0, worstFlat = 0;
  for (int i = 0; i < 300; ++i) {
    const VECTEUR origin = 10.0 * Normalized(VECTEUR{g(random), g(random), g(random)});
    // Targets lie 1.5 from the centre, well inside the sphere of radius 3, so each ray from
    // distance 10 must hit.
    const VECTEUR target = 1.5 * Normalized(VECTEUR{g(random), g(random), g(random)});
    for (TMesh* mesh : {&m, &flat}) {
      Ray ray = MakeRay(origin, target - origin);
      // Reset for each mesh, so the first hit does not limit the second search.
      double t = kFarDistance;
      VECTEUR p, normal;
      ASSERT_NE(mesh->FindNearestIntersection(&ray, nullptr, t, p, normal), nullptr);
      // Rounding can lift the dot product just above 1, where acos would give NaN.
      const double off = std::acos(std::min(1.0, Dot(normal, Normalized(p))));
      (mesh == &m ? worstSmooth : worstFlat) = std::max(mesh == &m ? worstSmooth : worstFlat, off);
    }
  }
  // Faces span 11.25 degrees: flat normals stray by up to about half that.
  EXPECT_GT(worstFlat, 0.05);
  // Half of 11.25 degrees is about 0.098 radians; the smoothed limit of 0.02 is about 1.1 degrees.
  EXPECT_LT(worstSmooth, 0.02);
}

}  // namespace
