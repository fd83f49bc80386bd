/*
 * Exercises a mesh through its whole life: adding points, lines and faces, switching the normals
 * section, rebuilding lines, materials, moving, copying, failed allocation and wireframe drawing.
 * The sections share one block whose size must follow the counts, so many tests compare
 * block.Size() with GetBlockSize() after a change. Helpers copy a section out under a MeshLock
 * that ends on return, which keeps later calls free to resize the block. Expected lists are
 * written in the order in which the mesh stores its vertices and lines.
 */
#include "engine/geometry/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/wireframe_capture.h"
#include "runtime/kor_message.h"

namespace {

// Shared at file scope because the message handler is a plain function without a context argument.
int messages = 0;
void CountMessage(const char*, const char*, KorMessageKind) { ++messages; }

// Counts the engine's messages while alive.
class MessageCounter {
 public:
  // Starting a counter zeroes the shared count, so two alive at once would not count separately.
  MessageCounter() : previous_(KorSetMessageHandler(&CountMessage)) { messages = 0; }
  ~MessageCounter() { KorSetMessageHandler(previous_); }
  int Count() const { return messages; }

 private:
  KorMessageHandler previous_;
};

// The vector is built before the lock ends, so the caller holds a copy that stays valid when the
// block is replaced.
std::vector<VECFLOAT> Vertices(TMesh& m) {
  MeshLock s(m);
  return {s->vertices, s->vertices + m.vertexCount};
}

std::vector<std::pair<int, int>> Lines(TMesh& m) {
  MeshLock s(m);
  std::vector<std::pair<int, int>> out;
  for (std::uint32_t i = 0; i < m.lineCount; ++i) out.push_back({s->lines[i].first, s->lines[i].second});
  return out;
}

std::vector<Face3> Triangles(TMesh& m) {
  MeshLock s(m);
  return {s->faces3, s->faces3 + m.face3Count};
}

std::vector<Face4> Quads(TMesh& m) {
  MeshLock s(m);
  return {s->faces4, s->faces4 + m.face4Count};
}

// The corner positions of a triangle, as a set (winding aside).
std::set<std::vector<float>> CornerSet(TMesh& m, const Face3& f) {
  const std::vector<VECFLOAT> v = Vertices(m);
  std::set<std::vector<float>> out;
  // Corners at one position collapse into one entry, so a degenerate triangle would yield fewer
  // than three.
  for (int i : {f.vertexA, f.vertexB, f.vertexC}) out.insert({v[i].x, v[i].y, v[i].z});
  return out;
}

// P0, P1, P3, P2 in that order run round the unit square in z = 0; P4 lies above P0.
constexpr VECFLOAT P0{0, 0, 0}, P1{1, 0, 0}, P2{0, 1, 0}, P3{1, 1, 0}, P4{0, 0, 1};

TEST(Mesh, StartsEmptyWithItsDefaults) {
  TMesh m(6);
  EXPECT_EQ(m.type, BasicObject::TypeMesh);
  EXPECT_STREQ(m.name, "3D Mesh");
  EXPECT_EQ(m.material, 6);
  EXPECT_EQ(m.smooth, 1);
  // The square root of 0.5 is the cosine of 45 degrees, the default smoothing angle.
  EXPECT_FLOAT_EQ(m.smoothingCosine, std::sqrt(0.5f));
  EXPECT_EQ(m.doubleSided, 1);
  EXPECT_EQ(m.auxVectorA, (VECTEUR{0, 0, 0}));
  EXPECT_EQ(m.auxVectorB, (VECTEUR{1, 1, 1}));
  EXPECT_EQ(m.auxValueA + m.auxValueB + m.auxValueC, 0.0f);
  EXPECT_EQ(m.needsPreparation, 0);
  EXPECT_EQ(m.vertexCount + m.lineCount + m.face3Count + m.face4Count + m.blocsPerAxis, 0u);
  EXPECT_EQ(m.GetBlockSize(), 0u);
  EXPECT_TRUE(m.block.IsEmpty());
  // A minimum above the maximum marks the box as empty, so the first point can set both bounds.
  EXPECT_GT(m.box.min.x, m.box.max.x);
  EXPECT_GT(m.vertexBox.min.x, m.vertexBox.max.x);
  EXPECT_EQ(m.GetNumberOfPolygons(), 0);
}

TEST(Mesh, AddPointFindsAVertexWithinTheToleranceOnEveryAxis) {
  struct Row {
    VECFLOAT p;
    bool same;
  };
  // Offsets of 0.000009 are accepted and 0.00002 refused, so the limit lies between them. The
  // third row is off on two axes at once and still matches, as each axis is compared by itself.
  const Row rows[] = {
      {{1, 2, 3}, true},
      {{1.000009f, 2, 3}, true},
      {{1, 1.999991f, 3.000009f}, true},
      {{1.00002f, 2, 3}, false},
      {{1, 2, 2.99998f}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.p.x + row.p.y + row.p.z);
    TMesh m;
    ASSERT_EQ(AddPoint(&m, {1, 2, 3}), 0u);
    EXPECT_EQ(AddPoint(&m, row.p), row.same ? 0u : 1u);
    EXPECT_EQ(m.vertexCount, row.same ? 1u : 2u);
    // A new vertex must enlarge the block along with the count; a found one must leave both alone.
    EXPECT_EQ(m.block.Size(), m.GetBlockSize());
  }
}

TEST(Mesh, TheBlockHoldsEverySectionAndSmoothingAddsOrDropsTheNormals) {
  TMesh m;
  m.AddFace3(P0, P1, P2, 3);
  m.AddFace4(P0, P1, P3, P4, 4);
  const std::vector<VECFLOAT> vertices = Vertices(m);
  const auto lines = Lines(m);
  const std::vector<Face3> tris = Triangles(m);
  const std::vector<Face4> quads = Quads(m);
  ASSERT_EQ(m.block.Size(), m.GetBlockSize());
  const std::uint64_t withNormals = m.GetBlockSize();
  ASSERT_TRUE(m.SetSmooth(false));
  EXPECT_EQ(m.smooth, 0);
  // The two faces share P0 and P1, leaving five vertices, so the block shrinks by five normals and
  // nothing else.
  EXPECT_EQ(withNormals - m.GetBlockSize(), m.vertexCount * sizeof(VECFLOAT));
  EXPECT_EQ(m.block.Size(), m.GetBlockSize());
  // The direct Lock needs the Unlock that follows, unlike a MeshLock, which releases itself at the
  // end of its scope.
  EXPECT_EQ(m.Lock().normals, nullptr);
  m.Unlock();
  ASSERT_TRUE(m.SetSmooth(true));
  EXPECT_EQ(m.block.Size(), withNormals);
  // Every other section survives both switches; the new normals are zero.
  const std::vector<VECFLOAT> after = Vertices(m);
  EXPECT_EQ(after, vertices);
  EXPECT_EQ(Lines(m), lines);
  EXPECT_EQ(Triangles(m), tris);
  const std::vector<Face4> quadsAfter = Quads(m);
  ASSERT_EQ(quadsAfter.size(), 1u);
  EXPECT_EQ(std::memcmp(&quadsAfter[0], &quads[0], sizeof(Face4)), 0);
  MeshLock s(m);
  for (std::uint32_t i = 0; i < m.vertexCount; ++i) EXPECT_EQ(s->normals[i], (VECFLOAT{}));
}

TEST(Mesh, AddFace3TakesItsMaterialOrTheMeshsAndAddsEachLineOnce) {
  TMesh m(7);
  // Adding the points first fixes their indices as 0 to 3 for the faces below.
  for (VECFLOAT p : {P0, P1, P2, P3}) AddPoint(&m, p);
  // A neighbour brings (1, 0) first.
  ASSERT_TRUE(m.AddFace3(1, 0, 3, 5));
  ASSERT_TRUE(m.AddFace3(0, 1, 2, 0));
  const std::vector<Face3> t = Triangles(m);
  ASSERT_EQ(t.size(), 2u);
  // A material of 0 stands for the mesh's own: the first face keeps its 5, the second takes 7.
  EXPECT_EQ(t[0].material, 5);
  EXPECT_EQ(t[1].material, 7);
  EXPECT_EQ(t[1].vertexA, 0);
  EXPECT_EQ(t[1].vertexB, 1);
  EXPECT_EQ(t[1].vertexC, 2);
  EXPECT_EQ(t[1].smoothed, 0);
  EXPECT_EQ(t[1].normal, (VECFLOAT{}));
  EXPECT_EQ(t[1].projection, ProjectYZ);
  // A triangle adds its lines as A-B, A-C, B-C. The first face (1, 0, 3) gives (1,0), (1,3),
  // (0,3); the second (0, 1, 2) finds 0-1 already there in the other direction and adds just (0,2)
  // and (1,2).
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 3}, {0, 3}, {0, 2}, {1, 2}};
  EXPECT_EQ(Lines(m), expected);
  // Corners outside the vertex list are refused.
  EXPECT_FALSE(m.AddFace3(0, 1, 4, 0));
  EXPECT_FALSE(m.AddFace3(-1, 1, 2, 0));
  EXPECT_EQ(m.face3Count, 2u);
}

TEST(Mesh, AddFace4StoresATriangleWhenTwoCornersMeet) {
  struct Row {
    const char* name;
    VECFLOAT p[4];
    std::set<std::vector<float>> triangle;  // empty: a four-sided face
  };
  // The equal corners are neighbours in some rows and opposite in another. With the second and
  // fourth equal, P0, P1, P2, P1 still leaves three distinct corners and must become a triangle.
  const Row rows[] = {
      {"third and fourth equal", {P0, P1, P2, P2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"second and third equal", {P0, P1, P1, P3}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"second and fourth equal", {P0, P1, P2, P1}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
      {"first and second equal", {P0, P0, P2, P3}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
      {"first and fourth equal", {P0, P1, P3, P0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"four distinct", {P0, P1, P3, P2}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m(2);
    ASSERT_TRUE(m.AddFace4(row.p[0], row.p[1], row.p[2], row.p[3], 0));
    if (!row.triangle.empty()) {
      // Asserted rather than expected, because the next checks read element 0.
      ASSERT_EQ(m.face3Count, 1u);
      EXPECT_EQ(m.face4Count, 0u);
      // Compared as a set, so the order in which the remaining corners are stored does not matter.
      EXPECT_EQ(CornerSet(m, Triangles(m)[0]), row.triangle);
      EXPECT_EQ(m.lineCount, 3u);
    } else {
      EXPECT_EQ(m.face3Count, 0u);
      ASSERT_EQ(m.face4Count, 1u);
      const Face4 q = Quads(m)[0];
      EXPECT_EQ(std::vector<int>({q.vertexA, q.vertexB, q.vertexC, q.vertexD}), std::vector<int>({0, 1, 2, 3}));
      EXPECT_EQ(q.material, 2);
      // The four sides follow the corner ring and the last one closes it; no diagonal is added.
      const std::vector<std::pair<int, int>> ring = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
      EXPECT_EQ(Lines(m), ring);
    }
  }
}

TEST(Mesh, FourSidedFacesStayIntactBehindNewTriangles) {
  TMesh m;
  m.AddFace4(P0, P1, P3, P2, 9);
  m.AddFace4({5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 6, 5}, 8);
  const std::vector<Face4> before = Quads(m);
  // Both triangles bring a new vertex and new lines as well as a face: P4 with the first, (7,7,7)
  // with the second. Several sections therefore grow while the four-sided faces must keep their
  // bytes.
  m.AddFace3(P0, P1, P4, 1);
  m.AddFace3({5, 5, 5}, P4, {7, 7, 7}, 1);
  const std::vector<Face4> after = Quads(m);
  ASSERT_EQ(after.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(Face4)), 0);
  EXPECT_EQ(m.face3Count, 2u);
  EXPECT_EQ(m.block.Size(), m.GetBlockSize());
}

TEST(Mesh, LinesFromFacesAreTheTrianglesEdgesOnceInAscendingOrder) {
  TMesh m;
  // Two triangles sharing the edge 0-2; the second meets it as (2, 0).
  FillMesh(m, {P0, P1, P3, P2}, {{0, 1, 2}, {2, 3, 0}});
  m.AddFace4({5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 6, 5}, 0);  // brings four lines of its own
  // The list is rebuilt from the triangles alone, so the four lines of the four-sided face
  // disappear although the face itself stays.
  ASSERT_TRUE(m.GetLinesFromFaces(false));
  // The shared edge is kept once as (2, 0), the direction in which the first triangle runs along
  // it.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}};
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Lines(m), sorted);
  EXPECT_EQ(m.face4Count, 1u);
  EXPECT_EQ(m.block.Size(), m.GetBlockSize());
}

// An even count on each line means the surface has no open border. Taking one triangle from a
// closed solid leaves its three edges with one face each.
TEST(Mesh, ValidTextureMeansEveryLineHasAnEvenNumberOfFaces) {
  struct Row {
    const char* name;
    std::vector<Corners> faces;
    bool valid;
  };
  const std::vector<Corners> tetra = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  const std::vector<Corners> cube = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                     {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};
  const Row rows[] = {
      {"tetrahedron", tetra, true},
      {"tetrahedron without a face", {tetra.begin(), tetra.end() - 1}, false},
      {"cube", cube, true},
      {"cube without a face", {cube.begin() + 1, cube.end()}, false},
      {"two triangles", {{0, 1, 2}, {0, 2, 3}}, false},
  };
  std::vector<VECFLOAT> corners;
  // The bits of the index are the coordinates: corner 5 is binary 101 and lies at (1, 0, 1).
  for (int i = 0; i < 8; ++i) corners.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m;
    FillMesh(m, corners, row.faces);
    // The check counts faces per line, so the lines have to exist before it is asked.
    ASSERT_TRUE(m.GetLinesFromFaces(false));
    EXPECT_EQ(m.IsValidTexture(), row.valid);
  }
  // Four-sided faces count too: two over one square close its outline.
  TMesh q;
  q.AddFace4(P0, P1, P3, P2, 0);
  EXPECT_FALSE(q.IsValidTexture());
  // The same four corners in another order share all four lines with the first face, giving each
  // line two faces. The face count below shows that the second is stored, not taken for a
  // duplicate.
  q.AddFace4(P2, P3, P1, P0, 0);
  EXPECT_EQ(q.face4Count, 2u);
  EXPECT_TRUE(q.IsValidTexture());
}

TEST(Mesh, MaterialsOfTheFaces) {
  TMesh empty(4);
  // Without a face, both queries fall back to the mesh's own material.
  EXPECT_EQ(empty.GetTexture(), 4u);
  EXPECT_EQ(empty.FirstTriangleMaterial(), 4u);

  TMesh m(1);
  m.AddFace3(P0, P1, P2, 2);
  m.AddFace3(P0, P1, P4, 2);
  // The faces decide, not the mesh: its own material is 1, but both triangles carry 2.
  EXPECT_EQ(m.GetTexture(), 2u);
  m.AddFace3(P0, P2, P4, 3);
  m.AddFace4({5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 6, 5}, 6);
  // All bits set is the answer when the faces disagree; FirstTriangleMaterial still gives that of
  // the first triangle.
  EXPECT_EQ(m.GetTexture(), 0xFFFFFFFFu);
  EXPECT_EQ(m.FirstTriangleMaterial(), 2u);
  // Numbers above 2 drop by one: 3 becomes 2 and 6 becomes 5, while the 2s and the mesh's own 1
  // stay. The triangles then agree with each other again, and GetTexture answers 2 although the
  // four-sided face has 5.
  m.DecrementTextureIfGT(2);
  EXPECT_EQ(m.GetTexture(), 2u);
  EXPECT_EQ(m.material, 1);
  EXPECT_EQ(Quads(m)[0].material, 5);
  m.SetTexture(9);
  EXPECT_EQ(m.material, 9);
  for (const Face3& f : Triangles(m)) EXPECT_EQ(f.material, 9);
  EXPECT_EQ(Quads(m)[0].material, 9);
}

TEST(Mesh, CentreIsTheMeanOfTheVerticesAndMovesShiftOnlyTheBoxes) {
  TMesh m;
  FillMesh(m, {{1, 2, 3}, {3, 2, 1}, {-1, 5, 2}, {1, -1, 2}}, {{0, 1, 2}, {0, 2, 3}});
  // The sums are 4, 8 and 8 over four vertices, hence (1, 2, 2).
  const VECTEUR c = m.ComputeCenter();
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_DOUBLE_EQ(c.y, 2);
  EXPECT_DOUBLE_EQ(c.z, 2);
  // An empty mesh gives the zero vector instead of dividing by a count of zero.
  EXPECT_EQ(TMesh().ComputeCenter(), (VECTEUR{}));
  const std::vector<VECFLOAT> vertices = Vertices(m);
  const TBoundingBox before = m.vertexBox;
  // MoveOf is relative and MoveTo absolute, so the first shift is overridden: (1,2,3), then
  // (10,20,30), then (9,20,30.5). The vertices stay in object space and do not change.
  m.MoveOf(1, 2, 3, nullptr);
  m.MoveTo(10, 20, 30, nullptr);
  m.MoveOf(-1, 0, 0.5f, nullptr);
  EXPECT_EQ(m.center, (VECTEUR{9, 20, 30.5}));
  EXPECT_EQ(m.vertexBox.min, (before.min + VECTEUR{9, 20, 30.5}));
  EXPECT_EQ(m.vertexBox.max, (before.max + VECTEUR{9, 20, 30.5}));
  EXPECT_EQ(Vertices(m), vertices);
  // An empty vertex box stays empty, so the first point later sets it.
  TMesh e;
  e.MoveOf(-300000, 0, 0, nullptr);
  AddPoint(&e, {1, 1, 1});
  EXPECT_EQ(e.vertexBox.min, (VECTEUR{1, 1, 1}));
}

TEST(Mesh, ObjectSizeIsTheBoxDiagonalAndZeroWithoutAVertex) {
  TMesh none;
  none.ComputeObjectSize();
  EXPECT_EQ(none.size, 0.0f);
  none.SplitIntoBlocs();
  none.ComputeObjectSize();
  EXPECT_EQ(none.size, 0.0f);
  TMesh unsplit;
  FillMesh(unsplit, {P0, P1, P2}, {{0, 1, 2}});
  unsplit.ComputeObjectSize();
  // The size comes from the box, which adding vertices and faces does not fill in; without a split
  // the size stays zero even though there is a triangle.
  EXPECT_EQ(unsplit.size, 0.0f);
  TMesh cube;
  MakeCubeMesh(cube, 2);
  cube.ComputeObjectSize();
  // That makes 4.00012, and the diagonal about 6.92841. The enlargement adds about 0.0002 to it,
  // well above the tolerance of 0.00001, so leaving it out would fail.
  const double edge = 4 + 2 * 0.00002 * 3;  // enlarged by 0.00002 x 3 on each side
  EXPECT_NEAR(cube.size, std::sqrt(3.0) * edge, 1e-5);
}

TEST(Mesh, AssignmentCopiesDeeplyAndSelfAssignmentChangesNothing) {
  TMesh a(3);
  MakeSphereMesh(a, 6, 8);
  a.GetLinesFromFaces(false);
  // These fields get values that differ from the defaults, so one that is not copied shows up in
  // the comparisons.
  a.doubleSided = 0;
  a.auxVectorA = {1, 2, 3};
  a.auxValueB = 4;
  a.needsPreparation = 1;
  a.PrepareNormals();
  // PrepareNormals has just cleared the flag; it is raised again so that the copy must carry a 1.
  a.needsPreparation = 1;
  a.MoveTo(5, 6, 7, nullptr);
  TMesh b;
  // The target already owns sections of another size, which the assignment has to replace.
  MakeCubeMesh(b);
  b = a;
  EXPECT_EQ(b.material, 3);
  EXPECT_EQ(b.center, a.center);
  EXPECT_EQ(b.doubleSided, 0);
  EXPECT_EQ(b.auxVectorA, a.auxVectorA);
  EXPECT_EQ(b.auxValueB, 4.0f);
  EXPECT_EQ(b.needsPreparation, 1);
  EXPECT_EQ(b.blocsPerAxis, a.blocsPerAxis);
  EXPECT_EQ(b.box.min, a.box.min);
  EXPECT_EQ(b.vertexBox.max, a.vertexBox.max);
  ASSERT_EQ(b.block.Size(), a.block.Size());
  // Different addresses show that the two meshes do not share one block. These locks and those of
  // the next line are undone by the loop below, two for each block.
  EXPECT_NE(b.block.Lock(), a.block.Lock());
  EXPECT_EQ(std::memcmp(b.block.Lock(), a.block.Lock(), a.block.Size()), 0);
  for (int i = 0; i < 2; ++i) a.block.Unlock(), b.block.Unlock();
  // The block lists are compared through BlocFaces, since they are not among the bytes compared
  // above.
  for (std::uint32_t i = 0; i < a.BlocCount(); ++i) {
    std::uint32_t na, nb;
    const std::int32_t* fa = a.BlocFaces(i, na);
    const std::int32_t* fb = b.BlocFaces(i, nb);
    ASSERT_EQ(na, nb);
    EXPECT_TRUE(std::equal(fa, fa + na, fb));
  }
  // Independent: changing the source leaves the copy.
  const std::vector<Face3> copied = Triangles(b);
  // Each of these calls alters the source in another way: face contents, block size and block
  // lists.
  a.SetTexture(11);
  AddPoint(&a, {9, 9, 9});
  a.SplitIntoBlocs();
  EXPECT_EQ(Triangles(b), copied);
  for (const Face3& f : Triangles(b)) EXPECT_EQ(f.material, 0);

  const std::vector<VECFLOAT> vertices = Vertices(b);
  // The reference brings the same object in on both sides, so the assignment must not release its
  // block before reading from it.
  TMesh& alias = b;
  b = alias;
  EXPECT_EQ(Vertices(b), vertices);
  EXPECT_EQ(b.block.Size(), b.GetBlockSize());
  TMesh c(b);
  EXPECT_EQ(Vertices(c), vertices);
}

TEST(Mesh, ABlockBeyondTheLargestSizeFailsAsOutOfMemory) {
  MessageCounter counter;
  TMesh m;
  MakeCubeMesh(m);
  const std::vector<VECFLOAT> vertices = Vertices(m);
  const std::uint64_t size = m.block.Size();
  // 2^31 / 36 triangles and more no longer fit in a block.
  EXPECT_FALSE(m.AllocateSections(8, 0, 0x7fffffffu / sizeof(Face3) + 1, 0));
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(m.face3Count, 12u);
  EXPECT_EQ(m.block.Size(), size);
  EXPECT_EQ(Vertices(m), vertices);
  // The size itself is counted in 64 bits.
  m.vertexCount = 0xFFFFFFFFu;
  EXPECT_EQ(m.GetBlockSize(), 2ull * 0xFFFFFFFFull * sizeof(VECFLOAT) + 12 * sizeof(Face3));
  // A block smaller than its counts gives no sections, and nothing reads it.
  EXPECT_FALSE(m.Lock().valid);
  // A lock that found no valid sections still has to be released.
  m.Unlock();
  EXPECT_EQ(AddPoint(&m, {7, 7, 7}), kNoVertex);
  // With no readable faces the answer is the mesh's own material, as for an empty mesh.
  EXPECT_EQ(m.GetTexture(), m.material);
}

using Drawing = WireframeDrawing;
Drawing Draw(BasicObject& o, int detail, bool ghost = false) { return DrawWireframeForTest(o, detail, ghost); }

// A fan of `lines` lines from vertex 0 to vertices 1.. on a circle.
void MakeFan(TMesh& m, std::uint32_t lines) {
  m.AllocateSections(lines + 1, lines, 0, 0);
  MeshLock s(m);
  for (std::uint32_t i = 1; i <= lines; ++i) {
    // Vertex i ends line i - 1, so the end point of a drawn segment tells which line it was.
    s->vertices[i] = {static_cast<float>(std::cos(i * 0.01)), static_cast<float>(std::sin(i * 0.01)), 0};
    s->lines[i - 1] = {0, static_cast<std::int32_t>(i)};
  }
}

TEST(Mesh, WireframeDrawsEveryStrideThLineOrTheBox) {
  struct Row {
    std::uint32_t lines;
    int detail;
    bool boxOnly;
    std::size_t segments;  // 12: the box
  };
  // Detail 1 draws each line. At detail 3 a fan of 1000 gives 200 segments, a stride of 5, while
  // 499 lines are drawn in full even at detail 5. Zero or negative detail gives the box, as does
  // the box-only flag at any detail listed.
  const Row rows[] = {
      {10, 1, false, 10},  {1000, 1, false, 1000}, {1000, 3, false, 200}, {499, 5, false, 499},
      {1000, 0, false, 12}, {1000, 2, true, 12},    {1000, -1, false, 12}, {600, -4, false, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.lines) + " lines, detail " + std::to_string(row.detail));
    TMesh m;
    MakeFan(m, row.lines);
    // The split sets the box, which the rows with 12 segments need.
    m.SplitIntoBlocs();
    if (row.boxOnly) m.flags |= BasicObject::kBoxOnlyBit;
    const Drawing d = Draw(m, row.detail);
    ASSERT_EQ(d.segments.size(), row.segments);
    if (row.segments == 12) continue;
    const std::uint32_t stride = row.lines / static_cast<std::uint32_t>(row.segments);
    const std::vector<VECFLOAT> v = Vertices(m);
    for (std::size_t k = 0; k < d.segments.size(); ++k) {
      const VECFLOAT& end = v[k * stride + 1];
      EXPECT_EQ(d.segments[k].second, (VECTEUR{end.x, end.y, end.z}));
    }
  }
}

TEST(Mesh, WireframeIsPlacedByTheMatrixAndCentreWithTheObjectsPen) {
  TMesh m;
  FillMesh(m, {P0, P1, P2}, {{0, 1, 2}});
  m.GetLinesFromFaces(false);
  m.SplitIntoBlocs();
  m.Rotate(0, 0, 90, nullptr, false);
  m.MoveTo(10, 0, 0, nullptr);
  m.SetWireFrameColor(2);
  Drawing d = Draw(m, 1);
  ASSERT_EQ(d.segments.size(), 3u);
  // Line (0, 1): the origin to x = 1, turned a quarter about z.
  EXPECT_NEAR(d.segments[0].first.x, 10, 1e-6);
  EXPECT_NEAR(d.segments[0].second.x, 10, 1e-6);
  // The absolute value accepts a quarter turn in either direction.
  EXPECT_NEAR(std::fabs(d.segments[0].second.y), 1, 1e-6);
  // The surface's first pen, PenSolid0, is put back after each drawing.
  EXPECT_EQ(d.pens, (std::vector<int>{SolidPenId(2), PenSolid0}));
  // The ghost pen and, below, the selection pen take the place of the object's colour 2.
  EXPECT_EQ(Draw(m, 1, true).pens, (std::vector<int>{PenGhost, PenSolid0}));
  m.Select(true);
  EXPECT_EQ(Draw(m, 1).pens, (std::vector<int>{PenSelected, PenSolid0}));
  // The box is the object-space box about the centre.
  m.flags |= BasicObject::kBoxOnlyBit;
  d = Draw(m, 1);
  ASSERT_EQ(d.segments.size(), 12u);
  for (const auto& [a, b] : d.segments)
    for (const VECTEUR& p : {a, b}) {
      // The triangle's box reaches 1 from the origin on x and y; the extra 0.0001 leaves room for
      // the box's slight enlargement.
      EXPECT_NEAR(p.x, 10, 1.0001);
      EXPECT_NEAR(p.y, 0, 1.0001);
    }
}

}  // namespace
