// Scene and object files: header and preview around the bodies, objects
// read as they were stored, failed reads leaving the scene alone, import by
// the file name's extension.
#include "app/scene/scene_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/object_lists.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/kind_files_fixture.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using namespace element_test;
using namespace kind_test;

void AddMaterial(TPaysage& scene, const char* name, float shine) {
  auto* material = new Texture();
  std::strcpy(material->name, name);
  material->slopeInfluence = shine;
  // Materials that differ in what they draw are never merged.
  if (shine >= 0.5f) material->colourMode = Texture::ColourProcedural;
  scene.materials->Add(material);
}

TEST(SceneFile, RoundTripAndFailedReadsLeaveTheScene) {
  ProgramFolderFixture home;
  TPaysage scene;
  auto* ball = new Sph(1);
  ball->SetName("Ball");
  scene.objects->Add(ball);
  for (int l = 1; l <= 8; ++l) scene.layerStart[l] = 1;
  AddMaterial(scene, "A", 0.25f);
  AddMaterial(scene, "B", 0.75f);
  const TDib24 picture = BlockPicture(64, 48, 2);
  std::string description = "A ball";
  const std::string name = "Ball scene";
  const Bytes bytes = Written([&](TPaysage& s, TDataStream& stream) {
    return WriteSceneFile(s, picture, stream, &description, &name);
  }, scene);
  TPaysage back;
  std::string readName;
  ASSERT_TRUE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadSceneFile(s, st, nullptr, &readName); }, back,
                       bytes));
  EXPECT_EQ(readName, "Ball scene");
  ASSERT_EQ(back.objects->Count(), 1);
  EXPECT_STREQ((*back.objects)[0]->name, "Ball");
  EXPECT_EQ(back.materials->Count(), 2);
  TPaysage target;
  for (const std::size_t cut : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    readName = "kept";
    EXPECT_FALSE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadSceneFile(s, st, nullptr, &readName); },
                          target, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))));
    EXPECT_EQ(target.objects->Count(), 0);
    EXPECT_EQ(readName, "kept");
  }
}

class ObjectFiles : public ::testing::Test {
 protected:
  ProgramFolderFixture home;
  TempFolder folder;

  std::string Save(TPaysage& scene, BasicObject& object, const std::string& file) {
    const std::string path = folder.File(file);
    std::string description = "object";
    EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteObjectFile(scene, object, s, &description); }),
              SaveResult::kSaved);
    return path;
  }
};

TEST_F(ObjectFiles, OneObjectComesBackAsItIsSeveralAsAGroup) {
  TPaysage source;
  AddMaterial(source, "Stone", 0.5f);
  Sph single(0);
  single.SetName("Pebble");
  const std::string onePath = Save(source, single, "pebble.vob");

  TPaysage into;
  AddMaterial(into, "Other", 0.1f);
  std::unique_ptr<BasicObject> result;
  std::string name;
  ASSERT_TRUE(ReadObjectFile(into, result, onePath, nullptr, &name));
  EXPECT_EQ(name, "Pebble");
  ASSERT_NE(dynamic_cast<Sph*>(result.get()), nullptr);
  EXPECT_EQ(into.materials->Count(), 2);  // Stone merged after Other
  EXPECT_EQ(dynamic_cast<TObject3D*>(result.get())->material, 1);

  // A file whose list holds two top-level objects reads as a new group.
  Group pair;
  pair.Add(new Sph(0), kAppend);
  pair.Add(new Sph(0), kAppend);
  pair.SetName("Pair");
  ObjectsList two;
  for (BasicObject* child : *pair.children) two.Add(child);
  const std::string twoPath = folder.File("two.vob");
  ASSERT_EQ(SaveKindFile(twoPath, [&](TDataStream& s) {
              std::string d;
              const std::string n = "Two";
              TDib24 preview(100, 100);
              const std::uint8_t end = '.';
              return WriteFileHeader(s, "vob", &d, &n, 20) >= 0 && WriteDibPreview(preview, s) &&
                     WriteObjectList(s, source, two) && s.Write(&end, 1) == 1;
            }),
            SaveResult::kSaved);
  std::unique_ptr<BasicObject> group;
  ASSERT_TRUE(ReadObjectFile(into, group, twoPath, nullptr, nullptr));
  auto* g = dynamic_cast<Group*>(group.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->children->Count(), 2);
}

TEST_F(ObjectFiles, DamagedFilesLeaveTheScenesMaterials) {
  TPaysage source;
  AddMaterial(source, "Stone", 0.5f);
  Sph single(0);
  const std::string path = Save(source, single, "s.vob");
  const Bytes bytes = ReadFileBytes(path);
  TPaysage into;
  AddMaterial(into, "Mine", 0.1f);
  for (std::size_t cut = 0; cut < bytes.size(); cut += std::max<std::size_t>(1, bytes.size() / 97)) {
    ASSERT_TRUE(WriteFileBytes(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))));
    std::unique_ptr<BasicObject> result;
    ASSERT_FALSE(ReadObjectFile(into, result, path, nullptr, nullptr)) << cut;
    ASSERT_EQ(result, nullptr);
    ASSERT_EQ(into.materials->Count(), 1) << cut;
    ASSERT_STREQ((*into.materials)[0]->name, "Mine");
  }
}

TEST_F(ObjectFiles, ImportGoesByTheFileNamesExtension) {
  TPaysage source;
  AddMaterial(source, "Stone", 0.5f);
  Sph single(0);
  single.SetName("Pebble");
  const Bytes vob = ReadFileBytes(Save(source, single, "pebble.vob"));
  const std::string raw = "1 2 3 4 5 6 7 8 9";
  mkdir(folder.File("dotted.dir").c_str(), 0755);
  struct Case {
    std::string file;
    bool isVob, imports;
  };
  const Case cases[] = {{"A.VOB", true, true},         {"b.Vob", true, true},        {"dotted.dir/c.vob", true, true},
                        {"rock.RAW", false, true},     {"dotted.dir/rock", false, false},
                        {"t.dxf", false, false},       {"plain", true, false},       {"x.obj", true, false}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.file);
    ASSERT_TRUE(WriteFileBytes(path, c.isVob ? vob : Bytes(raw.begin(), raw.end())));
    TPaysage into;
    std::unique_ptr<BasicObject> result;
    EXPECT_EQ(ImportObjectFile(into, result, path, nullptr, nullptr), c.imports) << c.file;
    EXPECT_EQ(result != nullptr, c.imports) << c.file;
  }
}

}  // namespace
