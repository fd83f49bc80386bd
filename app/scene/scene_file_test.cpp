// Scene and object files: header and preview around the bodies, objects
// read as they were stored, failed reads leaving the scene alone, import by
// the file name's extension.
#include "app/scene/scene_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/object_lists.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/kind_files_fixture.h"
#include "app/scene/testdata/scene_fixture.h"
#include "app/render/last_render_state.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/cube.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using namespace element_test;
using namespace kind_test;
using namespace scene_test;

// Appends a new material to the scene's list. The name must fit the material's name array with its
// terminator, since strcpy does not check. Tests that need two materials to stay apart in one
// scene pass shine values on either side of 0.5.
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
  // The ball went straight into the list, so the layer table is filled by hand. With starts 0 for
  // layer 0 and 1 for layers 1 to 7, layer 0 covers index 0 and the others are empty; entry 8 is
  // the object count.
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
  // The cuts fall early in the file, halfway, and one byte before the end, so even a scene that
  // lacks only its last byte has to be refused. All rounds share one target, which means an object
  // left behind by any of them would show in the count.
  for (const std::size_t cut : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    // Set again before each read, so that a header text handed out by a read that fails later
    // would be noticed.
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

  // Writes the object to a file in the fixture's folder and returns its path. A failed save is
  // only recorded by EXPECT, so the calling test carries on with the path. The description is a
  // local variable because the writer takes a pointer to a non-const string.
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
  // The target already has a material, so the stored index and the merged one have to differ.
  AddMaterial(into, "Other", 0.1f);
  std::unique_ptr<BasicObject> result;
  std::string name;
  ASSERT_TRUE(ReadObjectFile(into, result, onePath, nullptr, &name));
  EXPECT_EQ(name, "Pebble");
  ASSERT_NE(dynamic_cast<Sph*>(result.get()), nullptr);
  EXPECT_EQ(into.materials->Count(), 2);  // Stone merged after Other
  // The sphere used material 0, Stone, in the source scene. Here Other holds index 0 and Stone is
  // appended at 1, so the sphere's index must have moved from 0 to 1.
  EXPECT_EQ(dynamic_cast<TObject3D*>(result.get())->material, 1);

  // A file whose list holds two top-level objects reads as a new group.
  Group pair;
  pair.Add(new Sph(0), kAppend);
  pair.Add(new Sph(0), kAppend);
  pair.SetName("Pair");
  ObjectsList two;
  // Only the two children are listed, not the pair itself, so the file gets two top-level entries
  // and no group.
  for (BasicObject* child : *pair.children) two.Add(child);
  const std::string twoPath = folder.File("two.vob");
  // WriteObjectFile puts exactly one object in its list, so this file is assembled from the same
  // parts in the same order: header, preview, object list and the closing '.'.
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
  // The step keeps the number of rounds below 200 for any file size: 9700 bytes give a step of 100
  // and 97 cuts, while a file under 97 bytes is cut at every length. cut stays below the full
  // size, so no round sees the complete file.
  for (std::size_t cut = 0; cut < bytes.size(); cut += std::max<std::size_t>(1, bytes.size() / 97)) {
    // Each round overwrites the same file; the complete bytes were loaded before the loop.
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
  // The bytes of one good object file are reused under several names, so that only the name
  // decides between the cases.
  const Bytes vob = ReadFileBytes(Save(source, single, "pebble.vob"));
  const std::string raw = "1 2 3 4 5 6 7 8 9";
  mkdir(folder.File("dotted.dir").c_str(), 0755);
  struct Case {
    std::string file;
    bool isVob, imports;
  };
  // Upper and mixed case are accepted, and a dot in a folder name is no extension, so
  // "dotted.dir/rock" is refused. "plain" and "x.obj" hold a readable object file and still fail,
  // because the content is not used to choose a reader. "t.dxf" does reach the DXF reader, which
  // turns down the raw text in it.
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

// The walker reads our scene files from the format's tables: the header,
// the caller's picture, every count and the optional sections with their
// sizes (the free picture size only after aspect preset 21).
TEST(SceneFile, TheIndependentWalkFindsEveryCountAndSection) {
  ProgramFolderFixture home;
  TempFolder folder;
  // These are copies, not references, because the loop writes into the process-wide settings and
  // the last two lines of the test put them back.
  const TEnvironment environment = EngineEnvironment();
  const LastRenderState state = CurrentLastRenderState();
  struct Case {
    std::int32_t preset;
    const char* freeSize;
  };
  for (const Case c : {Case{21, "8"}, Case{4, "0"}}) {
    SCOPED_TRACE(c.preset);
    TPaysage scene;
    FillScene(scene);
    scene.aspectPreset = c.preset;
    // The output width, the stop row and the motion blur come from process-wide state rather than
    // from the scene passed to the writer. Distinct values make them recognizable in the file.
    EngineEnvironment().OutputWidth = 333;
    CurrentLastRenderState().stopRow = 42;
    CurrentLastRenderState().quality.motionBlur = 1;
    const TDib24 picture = BlockPicture(64, 48, 2);
    std::string description = "A valley";
    const std::string name = "Valley";
    const Bytes bytes = Written([&](TPaysage& s, TDataStream& stream) {
      return WriteSceneFile(s, picture, stream, &description, &name);
    }, scene);
    const auto fields = WalkWithScript(folder, bytes);
    ASSERT_TRUE(fields.has_value());
    // The keys are dotted paths with list positions as numbers, and the values are text. The
    // version is 25 although the writer is called with its default of 20. Type 4 in body.objects
    // is the number the object file test below also finds for a sphere.
    const std::map<std::string, std::string> expected = {
        {"kind", "psg"}, {"version", "25"}, {"description", "A valley"}, {"name", "Valley"}, {"preview", "64x48"},
        {"body.objects.0", "4"}, {"body.objects.1", "4"}, {"body.layerStart.3", "1"}, {"body.layerStart.8", "2"},
        {"body.status.5", "1"}, {"body.activeLayer", "3"}, {"body.activeLayer2", "3"},
        {"body.materials.1.preview", "100x100"}, {"body.materials.1.body.name", "Snow"},
        {"body.clouds.0.altitude", "2500.0"}, {"body.layerShown.2", "0"}, {"body.layerNames.4", "Trees"},
        {"body.atmosphere.fogThicknessStored", "-1.5"}, {"body.atmosphere.hazeThickness", "0.125"},
        {"body.scenePath", "Landscapes\\valley.kor"}, {"body.picturePath", "Pictures\\valley.jpg"},
        {"body.cameras", "1"}, {"body.activeCamera", "0"}, {"body.typeCounters.3", "7"},
        {"body.aspectPreset", std::to_string(c.preset)}, {"body.renderArea.2", "320"},
        {"body.sections.0", "221"}, {"body.sections.1", "1"}, {"body.sections.2", c.freeSize},
        {"body.sections.3", "342"}, {"body.sections.4", "282"}, {"body.renderState.row", "42"},
        {"body.motionBlur", "1"}, {"body.animation.fps", "25.0"}, {"body.animation.currentTime", "1.5"},
        {"body.animationPath", "Animations\\valley.avi"}};
    // The count is asserted first, so that a missing field is reported by its path instead of at()
    // throwing.
    for (const auto& [path, value] : expected) {
      ASSERT_EQ(fields->count(path), 1u) << path;
      EXPECT_EQ(fields->at(path), value) << path;
    }
    // The field has to be absent for preset 4, not merely zero, and at() may be called only when
    // it is present.
    EXPECT_EQ(fields->count("body.outputSize.0"), c.preset == 21 ? 1u : 0u);
    if (c.preset == 21) {
      EXPECT_EQ(fields->at("body.outputSize.0"), "333");
    }
    // No index 2 means that each list ends after its entries 0 and 1.
    EXPECT_EQ(fields->count("body.objects.2"), 0u);
    EXPECT_EQ(fields->count("body.materials.2.preview"), 0u);
    EXPECT_TRUE(PillowSeesUpsideDown(folder, picture));
  }
  EngineEnvironment() = environment;
  CurrentLastRenderState() = state;
}

// An object file as the walker reads it: the preview the hook drew (black
// without it or with the preference off), the materials as whole material
// files in order of first use, then the group before its children.
TEST_F(ObjectFiles, TheIndependentWalkFindsPreviewMaterialsAndEntries) {
  TPaysage source;
  AddMaterial(source, "Stone", 0.25f);
  AddMaterial(source, "Moss", 0.75f);
  Group pair;
  // The sphere uses material 1, Moss, and the cube material 0, Stone. The sphere is written first,
  // so Moss becomes material 0 of the file and Stone material 1, the reverse of their order in the
  // scene. The expected entries below therefore give the sphere 0 and the cube 1.
  pair.Add(new Sph(1), kAppend);
  pair.Add(new TCube(0), kAppend);
  pair.SetName("Pair");
  const TDib24 drawn = BlockPicture(100, 100, 3);
  const std::uint8_t preference = EngineEnvironment().RenderObjectPreviews;
  struct Case {
    bool hook;
    std::uint8_t preference;
    bool drawnPreview;
  };
  // A drawn preview needs both a hook and the preference. The second case has the hook but the
  // preference off, the third the preference but an empty hook, and both must give black.
  for (const Case c : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.hook << " " << int(c.preference));
    EngineEnvironment().RenderObjectPreviews = c.preference;
    // An empty ObjectPreviewHook is not the default: it leaves nothing to call, whereas
    // RenderObjectPreview would still draw. The lambda refers to the local picture, so the earlier
    // hook goes back right after the save, before an ASSERT below can leave the test.
    const ObjectPreviewHook saved = SetObjectPreviewHook(
        c.hook ? ObjectPreviewHook([&](TPaysage&, BasicObject&, TDib24& picture) { picture = drawn; }) : ObjectPreviewHook());
    const Bytes bytes = ReadFileBytes(Save(source, pair, "pair.vob"));
    SetObjectPreviewHook(saved);
    const auto fields = WalkWithScript(folder, bytes);
    ASSERT_TRUE(fields.has_value());
    // The header version is 20 here, unlike the 25 of a scene file. Types 14, 4 and 5 are the
    // group, the sphere and the cube, and "1 2" gives the positions of the group's children among
    // the entries, not their types.
    const std::map<std::string, std::string> expected = {
        {"kind", "vob"}, {"version", "20"}, {"name", "Pair"}, {"preview", "100x100"},
        {"body.materials.0.kind", "mat"}, {"body.materials.0.version", "20"}, {"body.materials.0.name", "Moss"},
        {"body.materials.0.preview", "100x100"}, {"body.materials.0.body.name", "Moss"},
        {"body.materials.1.name", "Stone"}, {"body.entries.0.type", "14"}, {"body.entries.0.children", "1 2"},
        {"body.entries.1.type", "4"}, {"body.entries.1.material", "0"}, {"body.entries.2.type", "5"},
        {"body.entries.2.material", "1"}};
    for (const auto& [path, value] : expected) {
      ASSERT_EQ(fields->count(path), 1u) << path;
      EXPECT_EQ(fields->at(path), value) << path;
    }
    EXPECT_EQ(fields->count("body.materials.2.name"), 0u);
    EXPECT_EQ(fields->count("body.entries.0.centre.0"), 0u);  // a group stores no centre
    EXPECT_EQ(fields->count("body.entries.1.centre.2"), 1u);
    if (c.drawnPreview) {
      EXPECT_TRUE(PillowSeesUpsideDown(folder, drawn));
    } else {
      // Black comes back as the darkest colour of the palette's cells.
      Ppm decoded;
      ASSERT_TRUE(DecodeWithPil(folder.File("preview.gif"), decoded));
      // all_of is true for an empty range, so the pixel count is checked before the colours.
      ASSERT_EQ(decoded.pixels.size(), 100u * 100u);
      EXPECT_TRUE(std::all_of(decoded.pixels.begin(), decoded.pixels.end(),
                              [](const Bgr& p) { return p.b <= 8 && p.g <= 8 && p.r <= 8; }));
    }
  }
  EngineEnvironment().RenderObjectPreviews = preference;
}

}  // namespace

namespace {

// The fuzz target's seeds (our writer's files) read, and what reads writes
// a file that reads again.
TEST_F(ObjectFiles, FuzzSeedsReadAndWriteAgain) {
  // The callback runs once for each file. Seeds have to read; other files may fail, but what does
  // read must survive being saved and read again.
  const int seeds = ForEachFuzzFile("object_file", [&](const std::string& path, bool seed) {
    SCOPED_TRACE(path);
    TPaysage scene;
    std::unique_ptr<BasicObject> object;
    const bool read = ReadObjectFile(scene, object, path, nullptr, nullptr);
    // Success and an object go together: neither a true without an object nor an object after a
    // failure is accepted.
    EXPECT_EQ(read, object != nullptr);
    if (seed) {
      EXPECT_TRUE(read);
    }
    // This leaves the callback for the current file only, and the remaining files are still tried.
    if (!read) return;
    const std::string again = Save(scene, *object, "again.vob");
    // A fresh scene has none of the first one's materials, so the second read depends on the saved
    // file alone.
    TPaysage other;
    std::unique_ptr<BasicObject> back;
    EXPECT_TRUE(ReadObjectFile(other, back, again, nullptr, nullptr));
  });
  // Without a minimum the test would pass when no files are found.
  EXPECT_GE(seeds, 2);
}

}  // namespace
namespace {

// Every prefix of a small scene file and of a small object file fails over
// memory and leaves the target scene writing the same bytes as before.
TEST(SceneAndObjectFiles, EveryTruncatedPrefixFailsAndChangesNothing) {
  ProgramFolderFixture home;
  TPaysage source;
  AddMaterial(source, "Stone", 0.5f);
  AddSphere(source, 0, 0, "Ball");
  for (int l = 1; l <= 8; ++l) source.layerStart[l] = 1;
  Sph pebble(0);
  const TDib24 picture = BlockPicture(20, 10, 2);
  // Pairs the bytes of a complete file with the reader for its kind, so that one loop can cut
  // both.
  struct Kind {
    const char* tag;
    Bytes bytes;
    std::function<bool(TPaysage&, TDataStream&)> read;
  };
  const Kind kinds[] = {
      {"psg",
       Written([&](TPaysage& s, TDataStream& st) { return WriteSceneFile(s, picture, st, nullptr, nullptr); }, source),
       [](TPaysage& s, TDataStream& st) { return ReadSceneFile(s, st, nullptr, nullptr); }},
      {"vob", Written([&](TPaysage& s, TDataStream& st) { return WriteObjectFile(s, pebble, st, nullptr); }, source),
       [](TPaysage& s, TDataStream& st) {
         // A failed read that still hands out an object counts as a success here, which makes the
         // ASSERT_FALSE in the loop catch it.
         std::unique_ptr<BasicObject> result;
         const bool read = ReadObjectFileFrom(s, result, st, nullptr, nullptr);
         return read || result != nullptr;
       }},
  };
  TPaysage target;
  AddMaterial(target, "Mine", 0.1f);
  AddSphere(target, 2, 0, "Old");
  // Starts of 0 up to layer 2 and 1 from layer 3 on put the one object in layer 2. The target thus
  // differs from the source in its material, its object and its layer table, and anything taken
  // over from a cut file would change its bytes.
  for (int l = 3; l <= 8; ++l) target.layerStart[l] = 1;
  // Turns a scene into bytes for comparison. The preview is the same 1 x 1 picture each time, so
  // that two results differ only when what is written of the scene does. It is static because the
  // inner lambda captures nothing and could not name an ordinary local.
  auto body = [](TPaysage& s) {
    static const TDib24 none(1, 1);
    return Written([](TPaysage& p, TDataStream& st) { return WriteSceneFile(p, none, st, nullptr, nullptr); }, s);
  };
  const Bytes before = body(target);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.tag);
    ASSERT_FALSE(kind.bytes.empty());
    // Lengths run from 0 to one less than the full size, since the complete file would read. The
    // target is compared after every single prefix, so a failure names the exact length at which
    // something leaked into the scene.
    for (std::size_t length = 0; length < kind.bytes.size(); ++length) {
      ASSERT_FALSE(ReadFrom(kind.read, target, Bytes(kind.bytes.begin(), kind.bytes.begin() + length))) << length;
      ASSERT_EQ(body(target), before) << length;
    }
  }
}

}  // namespace
