// DXF import: hand-written files (each also with CR LF line ends) against
// the meshes they must give, the failures that leave nothing behind, and
// files written by ezdxf whose triangles ezdxf itself reads back.
#include "app/scene/dxf_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/scene/scene_file.h"
#include "app/scene/testdata/imported_group.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"
#include "app/test_support/test_paths.h"

namespace {

// What one imported mesh must hold. Faces are 0-based indexes into vertices. For a lone mesh the
// name here goes unchecked, because the object then takes the file's name.
struct Mesh {
  std::string name;
  std::vector<VECFLOAT> vertices;  // DXF units
  std::vector<std::array<int, 3>> faces;
};

// A DXF file from group code and value pairs, codes padded as writers pad
// them.
std::string Dxf(const std::vector<std::pair<int, std::string>>& pairs, const char* end = "\n") {
  std::string text;
  for (const auto& [code, value] : pairs) {
    char padded[16];
    // Code 8 becomes two blanks and an 8, so every file built here also relies on the importer
    // trimming its group codes.
    std::snprintf(padded, sizeof padded, "%3d", code);
    text += padded;
    text += end;
    text += value;
    text += end;
  }
  return text;
}

using Pairs = std::vector<std::pair<int, std::string>>;

Pairs Concat(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The importer accepts ENTITIES only as the value of code 2 directly after the SECTION pair, so
// these two stay together and in this order.
const Pairs kEntities = {{0, "SECTION"}, {2, "ENTITIES"}};
// ENDSEC is what ends the scan with success. The EOF pair after it is not read.
const Pairs kEnd = {{0, "ENDSEC"}, {0, "EOF"}};

// Builds one 3DFACE. The tens of a code give the axis and its last digit the corner, so y of the
// third corner is 10 + 10 + 2 = 22. Corners past the usual four go on with 14, 24, 34.
Pairs Face(const std::string& layer, const std::vector<std::array<const char*, 3>>& corners) {
  Pairs p = {{0, "3DFACE"}, {8, layer}};
  for (std::size_t c = 0; c < corners.size(); ++c)
    for (int axis = 0; axis < 3; ++axis) p.push_back({10 + 10 * axis + static_cast<int>(c), corners[c][axis]});
  return p;
}

// The default flags 192 contain bit 64, which asks for a strip triangle. The importer heeds that
// bit only among the records counted by code 72, so ordinary vertices written with the default
// make no faces.
Pairs Vertex(const std::string& layer, const char* x, const char* y, const char* z, int flags = 192) {
  return {{0, "VERTEX"}, {8, layer}, {10, x}, {20, y}, {30, z}, {70, std::to_string(flags)}};
}

// A vertex number in codes 71 to 73 is what turns a VERTEX into a face record, and its position is
// then ignored. A fourth number lands in code 74, which the importer passes over. With fewer than
// three numbers the missing ones stay 0 and the face is dropped.
Pairs FaceRecord(const std::string& layer, const std::vector<int>& numbers) {
  Pairs p = {{0, "VERTEX"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}};
  for (std::size_t i = 0; i < numbers.size(); ++i) p.push_back({71 + static_cast<int>(i), std::to_string(numbers[i])});
  return p;
}

// The importer reads as many VERTEX records as codes 71 and 72 announce, first the vertices, then
// the faces. Announcing more than follow makes it search on to the end of the text and fail.
Pairs Polyline(const std::string& layer, int vertices, int faces) {
  return {
      {0, "POLYLINE"}, {8, layer}, {66, "1"}, {70, "64"}, {71, std::to_string(vertices)}, {72, std::to_string(faces)}};
}

// The importer does not look for SEQEND; the entity scan passes over these lines like any it does
// not know.
const Pairs kSeqEnd = {{0, "SEQEND"}, {8, "0"}};

// The world position of a mesh vertex.
VECFLOAT World(const TMesh& mesh, const VECFLOAT& v) {
  // The stored vertices lie around the mesh's centre, so the matrix scales them by ten and center
  // moves them back. With a centre of 1, a DXF x of 0.5 is stored as -0.5 and comes out as 10 - 5
  // = 5, ten times the value in the file.
  const auto& m = mesh.forward.m;
  return {static_cast<float>(mesh.center.x + m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z),
          static_cast<float>(mesh.center.y + m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
          static_cast<float>(mesh.center.z + m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z)};
}

// Gives a lone mesh or a group's children in order, and an empty list for anything else. The
// pointers are borrowed: they last as long as the object does.
std::vector<TMesh*> Meshes(BasicObject* object) {
  if (auto* mesh = dynamic_cast<TMesh*>(object)) return {mesh};
  std::vector<TMesh*> out;
  auto* group = dynamic_cast<Group*>(object);
  if (!group) return out;
  for (int i = 0; i < group->children->Count(); ++i) out.push_back(dynamic_cast<TMesh*>((*group->children)[i]));
  return out;
}

// Imports text written to a file named name; the object or null.
std::unique_ptr<BasicObject> Import(const std::string& text, const std::string& name = "tower.dxf") {
  // The folder lives until this function returns, which is enough because the importer reads the
  // whole file into memory before it builds anything.
  TempFolder folder;
  const std::string path = folder.File(name);
  EXPECT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
  // A marker that is not null and is never followed. It shows up a failed import that wrote
  // anything to its result, even a null.
  BasicObject* sentinel = reinterpret_cast<BasicObject*>(0x1);
  BasicObject* out = sentinel;
  if (!ReadDxfFile(&out, path.c_str())) {
    EXPECT_EQ(out, sentinel) << "a failed import wrote its result";
    return nullptr;
  }
  return std::unique_ptr<BasicObject>(out);
}

// Compares meshes, vertices and faces by position, so expected lists must follow the importer's
// order: polyline layers first, then face layers, each in order of first use.
void ExpectMeshes(BasicObject& object, const std::vector<Mesh>& expected, const std::string& fileName) {
  const std::vector<TMesh*> meshes = Meshes(&object);
  ASSERT_EQ(meshes.size(), expected.size());
  // One layer must come back as a bare mesh, and two or more as a group.
  EXPECT_EQ(dynamic_cast<Group*>(&object) != nullptr, expected.size() > 1);
  if (expected.size() == 1) {
    EXPECT_STREQ(object.name, fileName.c_str());
  }
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    TMesh& mesh = *meshes[i];
    ASSERT_NE(&mesh, nullptr);
    if (expected.size() > 1) {
      EXPECT_STREQ(mesh.name, expected[i].name.c_str());
    }
    ASSERT_EQ(mesh.vertexCount, expected[i].vertices.size());
    ASSERT_EQ(mesh.face3Count, expected[i].faces.size());
    MeshLock s(mesh);
    for (std::size_t v = 0; v < expected[i].vertices.size(); ++v) {
      // Expected values are in DXF units, hence the factor of ten. The tolerance of 0.0001 scene
      // units is one step of the 0.00001 grid in the file's units.
      const VECFLOAT w = World(mesh, s->vertices[v]), e = expected[i].vertices[v];
      EXPECT_NEAR(w.x, 10 * e.x, 1e-4) << v;
      EXPECT_NEAR(w.y, 10 * e.y, 1e-4) << v;
      EXPECT_NEAR(w.z, 10 * e.z, 1e-4) << v;
    }
    for (std::size_t f = 0; f < expected[i].faces.size(); ++f) {
      const Face3& face = s->faces3[f];
      // Preparing may turn a triangle over: its corners as a set.
      std::array<int, 3> got{face.vertexA, face.vertexB, face.vertexC}, want = expected[i].faces[f];
      // Sorting both sides makes the order of corners irrelevant, so this check says nothing about
      // which way a triangle faces.
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << f;
    }
  }
}

struct DxfCase {
  const char* title;
  Pairs pairs;
  std::vector<Mesh> meshes;
};

TEST(DxfImport, EntitiesGiveTheirMeshes) {
  // Everything here must be skipped: sections other than ENTITIES, a layer table that names WALL
  // before any entity uses it, and a comment line of over 300 characters with ENDSEC at its end.
  const Pairs tables = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"},
                        {1, "AC1009"},  {0, "ENDSEC"}, {0, "SECTION"},
                        {2, "TABLES"},  {0, "TABLE"},  {2, "LAYER"},
                        {70, "2"},      {0, "LAYER"},  {2, "WALL"},
                        {70, "0"},      {62, "3"},     {6, "DASHED"},
                        {0, "LAYER"},   {2, "0"},      {6, "Continuous"},
                        {0, "ENDTAB"},  {0, "ENDSEC"}, {999, std::string(300, 'x') + "ENDSEC"}};
  // Faces name the first equal corner. In the shared corner case the second face's corners are
  // stored as vertices 3, 4 and 5, but two of them equal 0 and 2, so the face is 0 2 5. On the
  // grid, 1.000004 scales to 100000.4 and floors back to 1, while -0.000001 scales to -0.1 and
  // floors to -0.00001. Merged polyface vertices keep their own numbers: 1 and 2 both mean vertex
  // 0, so the record 2 3 4 gives the face 0 1 2.
  const std::vector<DxfCase> cases = {
      {"four corners give two triangles",
       Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}, {"0", "1", "0"}}), kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}}}},
      {"a repeated fourth corner gives one triangle",
       Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}, {"1", "1", "0"}}), kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}}}},
      {"shared corners keep every vertex and the first index",
       Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}),
               Face("0", {{"0", "0", "0"}, {"1", "1", "0"}, {"0", "1", "0"}}), kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 5}}}}},
      {"corners round down to the 0.00001 grid and merge",
       Concat({kEntities, Face("0", {{"1.000004", "0", "-0.000001"}, {"2", "0", "0"}, {"2", "1", "0"}}),
               Face("0", {{"1.000001", "0", "-0.00001"}, {"2", "1", "0"}, {"1", "1", "0"}}), kEnd}),
       {{"Tower",
         {{1, 0, -0.00001f}, {2, 0, 0}, {2, 1, 0}, {1, 0, -0.00001f}, {2, 1, 0}, {1, 1, 0}},
         {{0, 1, 2}, {0, 2, 5}}}}},
      {"a fan of five corners",
       Concat({kEntities,
               Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"2", "1", "0"}, {"1", "2", "0"}, {"0", "1", "0"}}), kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}}}},
      {"two layers give a group, tables with other linetypes and long lines skipped",
       Concat({tables, kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}),
               Face("WALL", {{"0", "0", "1"}, {"1", "0", "1"}, {"1", "1", "1"}}), kEnd}),
       {{"0", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}},
        {"WALL", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {{0, 1, 2}}}}},
      {"a polyface: a negative number addresses its vertex, a four-sided record its first three",
       Concat({kEntities, Polyline("0", 4, 2), Vertex("0", "0", "0", "0"), Vertex("0", "1", "0", "0"),
               Vertex("0", "1", "1", "0"), Vertex("0", "0", "1", "0"), FaceRecord("0", {1, 2, -3}),
               FaceRecord("0", {1, 3, 4, 2}), kSeqEnd, kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}}}},
      {"close polyface vertices merge; a face number 0 drops its face",
       Concat({kEntities, Polyline("0", 4, 2), Vertex("0", "0", "0", "0"), Vertex("0", "0.000005", "0", "0"),
               Vertex("0", "1", "0", "0"), Vertex("0", "1", "1", "0"), FaceRecord("0", {2, 3, 4}),
               FaceRecord("0", {1, 3}), kSeqEnd, kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}}}},
      {"strip vertices after two vertices make triangles",
       Concat({kEntities, Polyline("0", 1, 3), Vertex("0", "0", "0", "0"), Vertex("0", "1", "0", "0", 64),
               Vertex("0", "0", "1", "0", 64), Vertex("0", "1", "1", "0", 64), kSeqEnd, kEnd}),
       {{"Tower", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}}}}},
      {"polylines after a 3DFACE are read; polyline meshes come first, each kind its own faces",
       Concat({kEntities, Face("0", {{"5", "5", "5"}, {"6", "5", "5"}, {"6", "6", "5"}}), Polyline("0", 3, 1),
               Vertex("0", "0", "0", "0"), Vertex("0", "1", "0", "0"), Vertex("0", "0", "1", "0"),
               FaceRecord("0", {1, 2, 3}), kSeqEnd, Face("0", {{"6", "6", "5"}, {"5", "6", "5"}, {"5", "5", "5"}}),
               kEnd}),
       {{"0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {"0", {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {6, 6, 5}, {5, 6, 5}, {5, 5, 5}}, {{0, 1, 2}, {2, 4, 0}}}}},
      {"layer names keep 23 characters in mesh names",
       Concat({kEntities, Face("A2345678901234567890123456789", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}),
               Face("B", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}), kEnd}),
       {{"A2345678901234567890123", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}},
        {"B", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}}}},
  };
  for (const DxfCase& c : cases) {
    // The importer strips the CR itself, so both line ends must give identical meshes.
    for (const char* end : {"\n", "\r\n"}) {
      SCOPED_TRACE(std::string(c.title) + (end[0] == '\r' ? " (CR LF)" : " (LF)"));
      std::unique_ptr<BasicObject> object = Import(Dxf(c.pairs, end));
      ASSERT_NE(object, nullptr);
      ExpectMeshes(*object, c.meshes, "Tower");
    }
  }
}

TEST(DxfImport, MeshCentredAndScaledByTen) {
  // Corners around (1, 2, 3), half a unit out each way.
  const std::string text = Dxf(
      Concat({kEntities,
              Face("0", {{"0.5", "1.5", "3"}, {"1.5", "1.5", "3"}, {"1.5", "2.5", "3"}, {"0.5", "2.5", "3"}}), kEnd}));
  std::unique_ptr<BasicObject> object = Import(text);
  ASSERT_NE(object, nullptr);
  TMesh& mesh = *Meshes(object.get()).front();
  // The corners' mean is (1, 2, 3), and the mesh is placed at ten times that.
  EXPECT_NEAR(mesh.center.x, 10, 1e-5);
  EXPECT_NEAR(mesh.center.y, 20, 1e-5);
  EXPECT_NEAR(mesh.center.z, 30, 1e-5);
  MeshLock s(mesh);
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
    // Object space around the centre; the world ten times as large.
    EXPECT_NEAR(std::fabs(s->vertices[v].x), 0.5, 1e-6);
    // The corners have x of 0.5 or 1.5, so in the world they lie at 5 or 15, five units either
    // side of 10.
    EXPECT_NEAR(std::fabs(World(mesh, s->vertices[v]).x - 10), 5, 1e-4);
  }
  // The import sets this mark last on each mesh, and it must still stand on the one handed back.
  EXPECT_EQ(mesh.needsPreparation, 1);
}

// Random drawings of faces and polyface meshes on a few layers, in any
// order: the group's box is ten times the box of every coordinate written.
TEST(DxfImport, AGroupHoldsItsMeshesInItsBox) {
  const std::string layers[] = {"0", "WALL", "roof", "Layer 4"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // The trace names the seed, so a failing drawing can be made again alone.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> thousandths(-50000, 50000), corners(3, 4), records(3, 6), pick(0, 3);
    TBoundingBox expected;
    std::vector<std::string> texts;  // three coordinates, kept alive for the pairs
    auto point = [&] {
      double v[3];
      // Coordinates run from -50 to 50 in thousandths. The six decimals of to_string hold them,
      // and they are far coarser than the importer's grid, so rounding cannot noticeably move the
      // box.
      for (double& c : v) c = thousandths(random) / 1000.0;
      expected.Include(VECTEUR{10 * v[0], 10 * v[1], 10 * v[2]});
      for (double c : v) texts.push_back(std::to_string(c));
    };
    Pairs entities;
    // Two to four layers. As each gets at least one entity, there are at least two meshes and the
    // result must be a group.
    const int layerCount = 2 + static_cast<int>(seed % 3);
    for (int e = 0; e < 3 * layerCount; ++e) {
      // Every layer is used; then any layer, any kind.
      const std::string& layer = layers[e < layerCount ? e : pick(random) % layerCount];
      // Pointers into texts are taken after all of an entity's points are added, and the pairs
      // copy the characters. Clearing for the next entity therefore leaves the earlier pairs
      // intact.
      texts.clear();
      texts.reserve(3 * 6);
      // Half the draws give a face of three or four corners, the others a polyface mesh of three
      // to six vertices.
      if (pick(random) < 2) {
        const int n = corners(random);
        for (int c = 0; c < n; ++c) point();
        std::vector<std::array<const char*, 3>> face;
        for (int c = 0; c < n; ++c) face.push_back({texts[3 * c].c_str(), texts[3 * c + 1].c_str(), texts[3 * c + 2].c_str()});
        entities = Concat({entities, Face(layer, face)});
      } else {
        const int n = records(random);
        Pairs mesh = Polyline(layer, n, n - 2);
        for (int v = 0; v < n; ++v) point();
        for (int v = 0; v < n; ++v)
          mesh = Concat({mesh, Vertex(layer, texts[3 * v].c_str(), texts[3 * v + 1].c_str(), texts[3 * v + 2].c_str())});
        // A fan around the first vertex. For n = 5 the records are 1 2 3, 1 3 4 and 1 4 5, the n -
        // 2 that Polyline announced.
        for (int f = 1; f + 1 < n; ++f) mesh = Concat({mesh, FaceRecord(layer, {1, f + 1, f + 2})});
        entities = Concat({entities, mesh, kSeqEnd});
      }
    }
    std::unique_ptr<BasicObject> object = Import(Dxf(Concat({kEntities, entities, kEnd})));
    ASSERT_NE(object, nullptr);
    auto* group = dynamic_cast<Group*>(object.get());
    ASSERT_NE(group, nullptr);
    // The tolerance is in scene units, so 0.05 stands for 0.005 in the drawing.
    ExpectGroupHoldsItsChildren(*group, expected, 0.05);
  }
}

TEST(DxfImport, BadFilesFailAndLeaveNothing) {
  // Valid by itself, so the cases that use it fail only because of what is missing after it.
  const Pairs triangle = Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}});
  // Some cases reach further than their titles say. Lines and circles read without error but give
  // no mesh, which is itself a failure. 1e39 is a valid double but too large for a float, and nan
  // parses as a number, so both are refused by the test for a finite float. The cut at 60
  // characters falls right after the first corner's z, so the next group code meets the end of the
  // text.
  const struct {
    const char* title;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no entities section", Dxf({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}})},
      {"only lines and circles",
       Dxf(Concat({kEntities, {{0, "LINE"}, {8, "0"}, {10, "0"}, {11, "1"}, {0, "CIRCLE"}, {40, "1"}}, kEnd}))},
      {"a face without its third corner",
       Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}}), kEnd}))},
      {"a corner not a number",
       Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "x", "0"}, {"1", "1", "0"}}), kEnd}))},
      {"a corner past the float range",
       Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1e39", "0", "0"}, {"1", "1", "0"}}), kEnd}))},
      {"a corner not finite",
       Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"nan", "0", "0"}, {"1", "1", "0"}}), kEnd}))},
      {"a group code not a number", Dxf(Concat({kEntities, {{0, "3DFACE"}}})) + "eight\n0\n" + Dxf(kEnd)},
      {"no end of section", Dxf(Concat({kEntities, triangle}))},
      {"a file cut inside a face", Dxf(Concat({kEntities, triangle})).substr(0, 60)},
      {"a polyface number past the vertices",
       Dxf(Concat({kEntities, Polyline("0", 4, 1), Vertex("0", "0", "0", "0"), Vertex("0", "1", "0", "0"),
                   Vertex("0", "1", "1", "0"), Vertex("0", "0", "1", "0"), FaceRecord("0", {1, 2, 5}), kSeqEnd,
                   kEnd}))},
      {"a vertex without a layer", Dxf(Concat({kEntities,
                                               Polyline("0", 3, 0),
                                               Vertex("0", "0", "0", "0"),
                                               {{0, "VERTEX"}, {10, "1"}, {20, "0"}, {30, "0"}},
                                               Vertex("0", "1", "1", "0"),
                                               kSeqEnd,
                                               kEnd}))},
      {"a polyline whose records never come",
       Dxf(Concat({kEntities, Polyline("0", 2, 0), Vertex("0", "0", "0", "0"), kEnd}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Import also checks that the result pointer was left untouched.
    EXPECT_EQ(Import(c.text), nullptr);
  }
}

// Counts progress boxes; Escape goes down at the first.
class ProgressRecorder : public UiContext {
 public:
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override {
    captions.push_back(box.caption);
    // The import opens its progress box before it reads a line, so the key is already down at the
    // first group code, where Escape is checked.
    if (pressEscape) SetKeyDown(Key::Escape, true);
    // No view is given, and the run without Escape shows that the import completes without one.
    return nullptr;
  }
  bool pressEscape = false;
  std::vector<std::string> captions;
};

TEST(DxfImport, EscapeStopsTheImport) {
  const std::string text =
      Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}), kEnd}));
  // The same text runs both ways, so the key alone decides the outcome.
  for (const bool escape : {false, true}) {
    ProgressRecorder recorder;
    recorder.pressEscape = escape;
    UiContext* previous = InstallUiContext(&recorder);
    std::unique_ptr<BasicObject> object = Import(text);
    InstallUiContext(previous);
    // The key state is shared by the whole program. A key left down would stop the imports of
    // later tests.
    ReleaseAllKeys();
    EXPECT_EQ(object != nullptr, !escape);
    // The box opens once, whether the import finishes or is stopped.
    ASSERT_EQ(recorder.captions.size(), 1u);
    EXPECT_EQ(recorder.captions[0], "Importing DXF object");
  }
}

TEST(DxfImport, ReachedThroughTheImportByExtension) {
  TempFolder folder;
  const std::string text =
      Dxf(Concat({kEntities, Face("0", {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}}), kEnd}));
  // The extension is in capitals, so choosing the importer must not depend on its case.
  const std::string path = folder.File("Shed.DXF");
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
  TPaysage scene;
  std::unique_ptr<BasicObject> result;
  ASSERT_TRUE(ImportObjectFile(scene, result, path, nullptr, nullptr));
  ASSERT_NE(dynamic_cast<TMesh*>(result.get()), nullptr);
  EXPECT_STREQ(result->name, "Shed");
}

// Reads numbers up to the first thing that is not one, with a decimal point whatever the global
// locale. A damaged line thus gives too few, which the caller's count of nine catches.
std::vector<float> Numbers(const std::string& line) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::vector<float> out;
  float v;
  while (in >> v) out.push_back(v);
  return out;
}

TEST(DxfImport, EzdxfFilesGiveTheTrianglesEzdxfReads) {
  const std::string python = "/usr/bin/python3";
  // A machine without Python fails this test instead of passing over it.
  ASSERT_TRUE(ToolPresent(python));
  TempFolder folder;
  std::string output;
  // One script both writes the drawings and lists their triangles. The listing holds a "mesh" line
  // with the name, then one line per triangle, in the order the importer must produce.
  ASSERT_EQ(RunProgram({python, SourcePath("app/scene/testdata/dxf_files.py"), "write", folder.Path()}, &output, true), 0) << output;
  for (const char* file : {"r12.dxf", "r2000.dxf"}) {
    SCOPED_TRACE(file);
    std::string listing;
    ASSERT_EQ(RunProgram({python, SourcePath("app/scene/testdata/dxf_files.py"), "triangles", folder.File(file)}, &listing, true), 0) << listing;
    BasicObject* out = nullptr;
    ASSERT_TRUE(ReadDxfFile(&out, folder.File(file).c_str()));
    std::unique_ptr<BasicObject> object(out);
    const std::vector<TMesh*> meshes = Meshes(object.get());
    std::istringstream lines(listing);
    std::string line;
    // No mesh has been named yet. face counts the triangles listed so far for the current mesh and
    // is also the index of the next one.
    int mesh = -1;
    std::uint32_t face = 0;
    while (std::getline(lines, line)) {
      if (line.starts_with("mesh ")) {
        // A new heading closes the mesh before it, whose faces must all have been listed. The last
        // mesh has no heading after it and is checked below the loop.
        if (mesh >= 0) {
          EXPECT_EQ(face, meshes[mesh]->face3Count);
        }
        ++mesh;
        face = 0;
        // Must hold before the name is read, as the listing may name more meshes than the import
        // gave.
        ASSERT_LT(mesh, static_cast<int>(meshes.size()));
        EXPECT_EQ(std::string(meshes[mesh]->name), line.substr(5));
        continue;
      }
      // Three corners of x, y and z, already in scene units, so they are compared with the world
      // positions without a factor.
      const std::vector<float> want = Numbers(line);
      ASSERT_EQ(want.size(), 9u);
      ASSERT_LT(face, meshes[mesh]->face3Count);
      MeshLock s(*meshes[mesh]);
      const Face3& f = s->faces3[face++];
      const int corners[3] = {f.vertexA, f.vertexB, f.vertexC};
      // Preparing may turn a triangle over (B and C swapped).
      auto matches = [&](bool swapped) {
        for (int c = 0; c < 3; ++c) {
          // When swapped, corner 0 stays and 3 - c exchanges 1 and 2. Unlike a comparison of sets,
          // this pairs each corner with its listed place.
          const int k = swapped && c > 0 ? 3 - c : c;
          const VECFLOAT w = World(*meshes[mesh], s->vertices[corners[k]]);
          if (std::fabs(w.x - want[3 * c]) > 2e-4 || std::fabs(w.y - want[3 * c + 1]) > 2e-4 ||
              std::fabs(w.z - want[3 * c + 2]) > 2e-4)
            return false;
        }
        return true;
      };
      EXPECT_TRUE(matches(false) || matches(true)) << "mesh " << mesh << " face " << face - 1 << ": " << line;
    }
    // Catches meshes that the listing does not name, and ensures that mesh is a valid index for
    // the last count.
    ASSERT_EQ(mesh + 1, static_cast<int>(meshes.size()));
    EXPECT_EQ(face, meshes[mesh]->face3Count);
  }
}

}  // namespace
