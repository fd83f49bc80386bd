// Raw triangle files: objects and names, the vertex order, the failures
// that leave nothing behind, and the merged vertices against the mesh's own
// point-by-point building.
#include "app/scene/raw_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "app/platform/key_state.h"
#include "app/platform/ui_context.h"
#include "app/scene/raw_mesh_builder.h"
#include "app/scene/testdata/imported_group.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"

namespace {

using Triangle = std::array<VECFLOAT, 3>;

std::vector<Triangle> Triangles(TMesh& mesh) {
  std::vector<Triangle> out;
  MeshSections s = mesh.Lock();
  for (std::uint32_t f = 0; f < mesh.face3Count; ++f) {
    const Face3& face = s.faces3[f];
    out.push_back({s.vertices[face.vertexA], s.vertices[face.vertexB], s.vertices[face.vertexC]});
  }
  mesh.Unlock();
  return out;
}

bool Same(const VECFLOAT& a, const VECFLOAT& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// What a raw file is expected to give: its meshes by name and triangles.
struct Expected {
  std::string name;
  std::vector<Triangle> triangles;
};

Triangle T(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  // The file's p q r is the scene's (p, r, q).
  return {VECFLOAT{a, c, b}, VECFLOAT{d, f, e}, VECFLOAT{g, i, h}};
}

struct RawCase {
  const char* title;
  const char* file;
  std::string text;
  bool grouped;
  std::vector<Expected> meshes;
};

TEST(RawImport, ObjectsNamesAndTriangles) {
  const std::vector<RawCase> cases = {
      {"nine numbers", "rock.raw", "1 2 3 4 5 6 7 8 9\n", false, {{"Rock", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
      {"upper-case file", "BIG.ROCK.RAW", "1 2 3 4 5 6 7 8 9", false, {{"Big", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
      {"a leading name", "x.raw", "Stone\n1 2 3 4 5 6 7 8 9\n", true, {{"Stone", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
      {"two objects", "x.raw", "A 0 0 0 1 0 0 0 0 1\tB\r\n0 1 0 1 1 0 0 1 1 +2 -3 .5 2 3e1 5 -1 0 0", true,
       {{"A", {T(0, 0, 0, 1, 0, 0, 0, 0, 1)}},
        {"B", {T(0, 1, 0, 1, 1, 0, 0, 1, 1), T(2, -3, 0.5f, 2, 30, 5, -1, 0, 0)}}}},
      {"leading triangles join the first name", "x.raw", "1 2 3 4 5 6 7 8 9 Leaf 9 8 7 6 5 4 3 2 1", true,
       {{"Leaf", {T(1, 2, 3, 4, 5, 6, 7, 8, 9), T(9, 8, 7, 6, 5, 4, 3, 2, 1)}}}},
      {"an object without triangles is dropped", "x.raw", "Empty Full 1 2 3 4 5 6 7 8 9 Tail", true,
       {{"Full", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
      {"names keep 23 characters", "x.raw", "abcdefghijklmnopqrstuvwxyz0123 1 2 3 4 5 6 7 8 9", true,
       {{"abcdefghijklmnopqrstuvw", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
      {"a number not followed by two is a name", "x.raw", "5 x 1 2 3 4 5 6 7 8 9", true,
       {{"x", {T(1, 2, 3, 4, 5, 6, 7, 8, 9)}}}},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.title);
    TempFolder folder;
    const std::string path = folder.File(c.file);
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(c.text.begin(), c.text.end())));
    std::unique_ptr<BasicObject> result;
    ASSERT_TRUE(ImportRawObject(result, path));
    std::vector<TMesh*> meshes;
    if (c.grouped) {
      auto* group = dynamic_cast<Group*>(result.get());
      ASSERT_NE(group, nullptr);
      for (BasicObject* child : *group->children) meshes.push_back(dynamic_cast<TMesh*>(child));
    } else {
      meshes.push_back(dynamic_cast<TMesh*>(result.get()));
    }
    ASSERT_EQ(meshes.size(), c.meshes.size());
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      ASSERT_NE(meshes[m], nullptr);
      EXPECT_STREQ(meshes[m]->name, c.meshes[m].name.c_str());
      EXPECT_EQ(meshes[m]->needsPreparation, 1);
      EXPECT_GT(meshes[m]->blocsPerAxis, 0u);
      const std::vector<Triangle> got = Triangles(*meshes[m]);
      ASSERT_EQ(got.size(), c.meshes[m].triangles.size());
      for (std::size_t t = 0; t < got.size(); ++t)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(Same(got[t][k], c.meshes[m].triangles[t][k])) << m << " " << t << " " << k;
    }
  }
}

TEST(RawImport, FailuresLeaveNothing) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"ends inside a triangle", "A 1 2 3 4 5 6 7 8"},
      {"ends inside a second triangle", "1 2 3 4 5 6 7 8 9 1 2 3 4"},
      {"a word inside a triangle", "1 2 3 4 5 6 word 8 9"},
      {"not a number", "1 2 nan 4 5 6 7 8 9"},
      {"infinite", "inf 2 3 4 5 6 7 8 9"},
      {"out of range", "1 2 3 4 5 6 7 8 1e999"},
      {"no triangle", "Alone"},
      {"empty", ""},
      {"white space only", " \n\t "},
  };
  for (const auto& [title, text] : cases) {
    TempFolder folder;
    const std::string path = folder.File("bad.raw");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    auto kept = std::make_unique<TMesh>(0);
    BasicObject* const before = kept.get();
    std::unique_ptr<BasicObject> result = std::move(kept);
    EXPECT_FALSE(ImportRawObject(result, path)) << title;
    EXPECT_EQ(result.get(), before) << title;
  }
  std::unique_ptr<BasicObject> result;
  EXPECT_FALSE(ImportRawObject(result, "/nonexistent/folder/none.raw"));
  EXPECT_EQ(result, nullptr);
}

// Counts progress boxes and their captions; Escape goes down at the first.
class ProgressRecorder : public UiContext {
 public:
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override {
    captions.push_back(box.caption);
    maxima.push_back(box.maximum);
    if (pressEscape) SetKeyDown(Key::Escape, true);
    return nullptr;
  }
  bool pressEscape = false;
  std::vector<std::string> captions;
  std::vector<float> maxima;
};

TEST(RawImport, ProgressOverTheFileAndEscapeStops) {
  TempFolder folder;
  const std::string text = "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9";
  const std::string path = folder.File("two.raw");
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
  for (const bool escape : {false, true}) {
    ProgressRecorder recorder;
    recorder.pressEscape = escape;
    UiContext* previous = InstallUiContext(&recorder);
    std::unique_ptr<BasicObject> result;
    const bool imported = ImportRawObject(result, path);
    InstallUiContext(previous);
    ReleaseAllKeys();
    EXPECT_EQ(imported, !escape);
    ASSERT_EQ(recorder.captions.size(), 1u);
    EXPECT_EQ(recorder.captions[0], "Importing Raw object");
    EXPECT_EQ(recorder.maxima[0], static_cast<float>(text.size()));
  }
}

// Random files of several named objects, the numbers printed so that they
// read back exactly, white space of every kind between them: the group's box
// is the box of the scene points (p, r, q) of every number triple written.
TEST(RawImport, AGroupHoldsItsMeshesInItsBox) {
  const char* const spaces[] = {" ", "\n", "\t", "\r\n", "  \f", "\v"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-200, 200);
    std::uniform_int_distribution<int> objects(1, 5), triangles(1, 6), space(0, 5);
    std::string text;
    TBoundingBox expected;
    auto number = [&] {
      const float v = coordinate(random);
      char printed[32];
      std::snprintf(printed, sizeof printed, "%.9g", v);
      text += printed;
      text += spaces[space(random)];
      return v;
    };
    auto triangle = [&] {
      for (int corner = 0; corner < 3; ++corner) {
        const float p = number(), q = number(), r = number();
        expected.Include(VECTEUR{p, r, q});
      }
    };
    // Triangles before the first name join the first object.
    if (seed % 3 == 0) triangle();
    const int count = objects(random);
    for (int o = 0; o < count; ++o) {
      text += "Part" + std::to_string(o) + spaces[space(random)];
      for (int t = triangles(random); t > 0; --t) triangle();
    }
    TempFolder folder;
    const std::string path = folder.File("parts.raw");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    std::unique_ptr<BasicObject> result;
    ASSERT_TRUE(ImportRawObject(result, path));
    auto* group = dynamic_cast<Group*>(result.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->children->GetItemsInContainer(), count);
    ExpectGroupHoldsItsChildren(*group, expected, 0.01);
  }
}

// Random triangles over a coarse lattice, with points nudged by less than
// the merge distance and by more: the builder must give the vertices and
// triangles that adding point by point gives.
TEST(RawImport, MergedVerticesMatchPointByPointBuilding) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lattice(-3, 3);
    std::uniform_int_distribution<int> nudge(0, 7);
    const float nudges[] = {0, 0.000004f, -0.000007f, 0.00003f, 1.0e-6f, 0.0000095f, -0.0000095f, 0.0000105f};
    auto point = [&] {
      VECFLOAT p{lattice(random) * 0.5f, lattice(random) * 0.25f, lattice(random) * 0.125f};
      p.x += nudges[nudge(random)];
      p.y += nudges[nudge(random)];
      p.z += nudges[nudge(random)];
      return p;
    };
    RawMeshBuilder builder;
    TMesh reference(0);
    for (int t = 0; t < 120; ++t) {
      const VECFLOAT a = point(), b = point(), c = point();
      builder.Add(a, b, c);
      ASSERT_TRUE(reference.AddFace3(a, b, c, -1));
    }
    // Preparing may turn triangles over; both meshes are prepared alike.
    reference.PrepareFaceNormals();
    reference.SplitIntoBlocs();
    reference.PrepareNormals();
    TMesh built(0);
    ASSERT_TRUE(builder.Fill(built));
    ASSERT_EQ(built.vertexCount, reference.vertexCount) << seed;
    ASSERT_EQ(built.face3Count, reference.face3Count);
    ASSERT_EQ(built.lineCount, reference.lineCount);
    MeshSections b = built.Lock(), r = reference.Lock();
    for (std::uint32_t v = 0; v < built.vertexCount; ++v) EXPECT_TRUE(Same(b.vertices[v], r.vertices[v])) << v;
    for (std::uint32_t f = 0; f < built.face3Count; ++f) {
      EXPECT_EQ(b.faces3[f].vertexA, r.faces3[f].vertexA);
      EXPECT_EQ(b.faces3[f].vertexB, r.faces3[f].vertexB);
      EXPECT_EQ(b.faces3[f].vertexC, r.faces3[f].vertexC);
    }
    std::set<std::pair<int, int>> builtLines, referenceLines;
    for (std::uint32_t l = 0; l < built.lineCount; ++l) {
      builtLines.insert(std::minmax(b.lines[l].first, b.lines[l].second));
      referenceLines.insert(std::minmax(r.lines[l].first, r.lines[l].second));
    }
    built.Unlock();
    reference.Unlock();
    EXPECT_EQ(builtLines, referenceLines);
  }
}

}  // namespace
