/*
 * Drives each editing command on a small real document and compares the scene before and after.
 * Document builds the same scene for nearly every case; Records turns its objects into bytes, so
 * that an Undo can be judged by content even where objects were replaced by copies. EditCommands
 * fixes the shared engine settings, Clipboard swaps in a tiny material format that an outside
 * parser can read, and ChangeMaterial writes material files. Most tests are tables of cases, each
 * on a fresh document.
 */
#include "app/scenewindow/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/render_job.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/object_lists.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/record_bytes.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using record_bytes::Bytes;

// Spheres that count their destructions, by address.
std::multiset<const void*>& Destroyed() {
  // One list shared by all the counted spheres. It is a multiset so that an address freed twice
  // would show up as a count of 2.
  static std::multiset<const void*> destroyed;
  return destroyed;
}
struct CountedSphere : Sph {
  explicit CountedSphere(unsigned material) : Sph(material) {}
  ~CountedSphere() override { Destroyed().insert(this); }
};

// The material is allocated here and handed over raw; the document's scene takes it into its list.
Texture* MaterialOf(float scale, const char* name) {
  auto* t = new Texture;
  t->scale = scale;
  std::snprintf(t->name, sizeof t->name, "%s", name);
  return t;
}

// Three materials m0..m2; layer 0: the camera, sphere a (m2) and a group of
// two counted spheres (m1, m2); layer 1, active: sphere b (m0) at (10, 0, 0).
struct Document : SceneDocument {
  // Plain pointers into the scene, valid while the objects live. A command that deletes leaves
  // them dangling, and an Undo may bring back copies at other addresses, so a test must look its
  // objects up again after either.
  TCamera* camera = new TCamera;
  Sph* a = new Sph(2);
  Group* group = nullptr;
  Sph* child1 = new CountedSphere(1);
  Sph* child2 = new CountedSphere(2);
  Sph* b = new Sph(0);

  Document() {
    // The scales are 1, 2 and 3 for m0, m1 and m2, so a scale read back tells which material
    // arrived.
    for (int i = 0; i < 3; ++i) Scene.materials->Add(MaterialOf(1.0f + static_cast<float>(i), ("m" + std::to_string(i)).c_str()));
    ObjectsList children;
    child1->MoveTo(-4, 0, 0, nullptr);
    child2->MoveTo(4, 2, 0, nullptr);
    children.Add(child1);
    children.Add(child2);
    group = new Group(&children);
    a->SetName("A");
    b->SetName("B");
    b->MoveTo(10, 0, 0, nullptr);
    // Layers are filled in ascending order, so the array reads camera, a, group, b; the expected
    // lists of the tests rely on that order.
    EXPECT_TRUE(AddObject(camera, -1, 0));
    EXPECT_TRUE(AddObject(a, -1, 0));
    EXPECT_TRUE(AddObject(group, -1, 0));
    EXPECT_TRUE(AddObject(b, -1, 1));
    Scene.activeLayer = 1;
    // Cleared last, after the building steps, so a test that finds it set knows that the command
    // did it.
    Scene.modified = 0;
  }
  void Select(std::initializer_list<BasicObject*> objects) {
    DeselectAll();
    // Objects are selected one at a time, so the selection has the order of the arguments. The
    // copy and duplicate tests depend on this.
    for (BasicObject* o : objects) SetObjectSelected(o, true);
  }
  int Count() const { return Scene.objects->GetItemsInContainer(); }
  std::vector<BasicObject*> Selection() const { return {SelectedObjects->begin(), SelectedObjects->end()}; }
  std::vector<BasicObject*> Objects() const { return {Scene.objects->begin(), Scene.objects->end()}; }
  // The objects' records with their selection left out.
  std::vector<Bytes> Records() const {
    std::vector<Bytes> out;
    for (BasicObject* o : *Scene.objects) {
      BasicObject* copy = nullptr;
      CopyObject(&copy, o);
      // The selection is cleared on a copy and not on the object, so that taking the records
      // leaves the document as it was.
      copy->Select(false);
      out.push_back(record_bytes::Record(copy, false));
      delete copy;
    }
    return out;
  }
};

std::unique_ptr<MemoryBlock> BlockOf(const Bytes& bytes) {
  auto block = std::make_unique<MemoryBlock>();
  EXPECT_TRUE(block->Allocate(bytes.size()));
  // An empty input still gives an allocated block, which is a different case for Paste from no
  // block at all; just the copying is skipped.
  if (!bytes.empty()) std::memcpy(BlockLock(*block).Bytes(), bytes.data(), bytes.size());
  return block;
}

void ExpectAt(BasicObject* o, VECTEUR expected, const std::string& what) {
  const VECTEUR c = o->GetCenter();
  EXPECT_NEAR(c.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(c.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(c.z, expected.z, 1e-4) << what;
}

// The selection, the walk list and the objects' flags tell the same story.
void ExpectSelectionAgrees(const Document& d, const std::vector<BasicObject*>& expected) {
  EXPECT_EQ(d.Selection(), expected);
  EXPECT_EQ(std::vector<BasicObject*>(d.WalkList->begin(), d.WalkList->end()), expected);
  for (BasicObject* o : d.Objects()) {
    const bool listed = std::find(expected.begin(), expected.end(), o) != expected.end();
    // Groups are left out of the check of the flags; their place in the two lists is still
    // compared above.
    if (o->type != BasicObject::TypeGroup) {
      EXPECT_EQ(o->IsSelected(), listed) << o->name;
    }
  }
}

class EditCommands : public testing::Test {
 protected:
  void SetUp() override {
    // The environment is global to the engine. It is saved here and put back in TearDown, so the
    // settings of one test do not reach the next.
    saved_ = EngineEnvironment();
    EngineEnvironment().GridStep = {5, 5, 5};
    EngineEnvironment().OffsetDuplicates = 1;
    EngineEnvironment().CopyCount = 1;
    Destroyed().clear();
  }
  void TearDown() override { EngineEnvironment() = saved_; }
  TEnvironment saved_;
  RecordingUi ui_;
};

TEST_F(EditCommands, DeleteCases) {
  struct Case {
    const char* name;
    std::function<void(Document&)> select;
    std::function<std::vector<BasicObject*>(Document&)> left;
    // Counts child1 and child2 alone, since a, b and the group are not counted spheres. A
    // selection of a and the camera therefore expects 0 although a is freed.
    int destroyed;  // counted spheres freed
  };
  const Case cases[] = {
      {"the camera alone is only deselected", [](Document& d) { d.Select({d.camera}); },
       [](Document& d) { return std::vector<BasicObject*>{d.camera, d.a, d.group, d.b}; }, 0},
      {"with a sphere the sphere goes and the camera stays", [](Document& d) { d.Select({d.camera, d.a}); },
       [](Document& d) { return std::vector<BasicObject*>{d.camera, d.group, d.b}; }, 0},
      {"a group and its child: each freed once, with the group", [](Document& d) { d.Select({d.child1, d.group, d.b}); },
       [](Document& d) { return std::vector<BasicObject*>{d.camera, d.a}; }, 2},
      {"a child alone leaves its group", [](Document& d) { d.Select({d.child2}); },
       [](Document& d) { return std::vector<BasicObject*>{d.camera, d.a, d.group, d.b}; }, 1},
      {"nothing selected removes nothing", [](Document& d) { d.Select({}); },
       [](Document& d) { return std::vector<BasicObject*>{d.camera, d.a, d.group, d.b}; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Destroyed().clear();
    Document d;
    c.select(d);
    const std::vector<Bytes> before = d.Records();
    // The expected pointers are gathered before the command, and so are the children's addresses,
    // which serve below as keys and are never followed.
    const std::vector<BasicObject*> expected = c.left(d);
    Sph* child1 = d.child1;
    Sph* child2 = d.child2;
    ASSERT_TRUE(DeleteSelection(d));
    EXPECT_EQ(d.Objects(), expected);
    ExpectSelectionAgrees(d, {});
    EXPECT_FALSE(d.camera->IsSelected());
    // Looked at right after the command, so with no render running the deferred deletion must
    // already have happened. In the case with child1, group and b selected, the group takes both
    // children with it: 2, each counted once.
    EXPECT_EQ(static_cast<int>(Destroyed().size()), c.destroyed);
    for (const void* freed : {static_cast<const void*>(child1), static_cast<const void*>(child2)})
      EXPECT_LE(Destroyed().count(freed), 1u);
    EXPECT_EQ(d.Scene.modified, 1);
    // Undo brings back every object as it was.
    UndoLastChange(d);
    // Compares content and not addresses, because the deleted objects come back as copies.
    EXPECT_EQ(d.Records(), before);
  }
}

TEST_F(EditCommands, NothingIsRemovedWhileARenderRuns) {
  Document d;
  d.Select({d.a, d.b});
  // Raised just around the two calls and lowered before any check, so that neither the document's
  // end nor another test sees a render running.
  RenderInProgress = true;
  const bool deleted = DeleteSelection(d);
  int published = 0;
  const bool cut = CutSelection(d, [&](const Bytes&) { ++published; });
  RenderInProgress = false;
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(cut);
  EXPECT_EQ(published, 0);
  EXPECT_EQ(d.Count(), 4);
  EXPECT_EQ(d.Selection(), (std::vector<BasicObject*>{d.a, d.b}));
  // Both commands must turn back before their snapshot; otherwise a refused Delete would cost the
  // user the earlier undo step.
  EXPECT_FALSE(d.UndoAvailable);
}

// A material body of our own for the independent parser: its length, then
// the scale.
bool ScaleWrite(Texture& m, TDataStream& stream) {
  // Six bytes in all: the length 4 as two bytes, low byte first, then the four bytes of the scale.
  std::uint8_t b[6] = {4, 0};
  std::memcpy(b + 2, &m.scale, 4);
  return stream.Write(b, 6) == 6;
}
bool ScaleRead(Texture& m, TDataStream& stream) {
  std::uint8_t b[6];
  // A short read or another length is refused, which lets the truncated lists of the paste tests
  // fail inside a material.
  if (stream.Read(b, 6) != 6 || b[0] != 4 || b[1] != 0) return false;
  std::memcpy(&m.scale, b + 2, 4);
  return true;
}

class Clipboard : public EditCommands {
 protected:
  // Setting the codec hands back the one in force, which the destructor reinstalls. The test
  // framework builds the fixture before SetUp and destroys it after TearDown, so the replacement
  // covers the whole test.
  Clipboard() : saved_(SetMaterialBodyCodec({ScaleWrite, ScaleRead})) {}
  ~Clipboard() override { SetMaterialBodyCodec(saved_); }

  // What records.py finds in the bytes, a fact a line.
  static std::vector<std::string> Parsed(const Bytes& bytes) {
    // The check needs an outside Python program; without it the expectation fails instead of the
    // test passing unseen.
    EXPECT_TRUE(ToolPresent(record_bytes::kRecordsPython));
    TempFolder folder;
    const std::string file = folder.File("copied.bin");
    EXPECT_TRUE(WriteFileBytes(file, bytes));
    std::string out;
    EXPECT_EQ(RunProgram({record_bytes::kRecordsPython, record_bytes::RecordsScript(), "list", file}, &out, true), 0)
        << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  // Hides the base fixture's saved_, which holds the environment. The base TearDown still uses its
  // own, as names there are looked up in the base class.
  MaterialBodyCodec saved_;
};

TEST_F(Clipboard, CopyWritesTheSelectionButTheCameraAsTheParserReadsIt) {
  struct Case {
    const char* name;
    std::function<void(Document&)> select;
    std::vector<std::string> parsed;
  };
  // In an entry line the first number is the object's type (4 sphere, 14 group) and the second its
  // material's place in the written list. For a, camera, group the materials are m2 at 0 and m1 at
  // 1. N is 4: a, the group, child1 and child2. The group's line names its children's places, 2
  // and 3; child1 then refers to material 1 and child2 to material 0.
  const Case cases[] = {
      {"the camera alone: an empty list", [](Document& d) { d.Select({d.camera}); }, {"M 0", "N 0", "left 0"}},
      // Materials by first use: m2 (a and child2), then m1; the group's children after the top level.
      {"a sphere and a group, the camera between",
       [](Document& d) { d.Select({d.a, d.camera, d.group}); },
       {"M 2", "material 20 0 100100 m2 4", "material 20 0 100100 m1 4", "N 4", "entry 4 0 ", "entry 14 0 2 3",
        "entry 4 1 ", "entry 4 0 ", "left 0"}},
      {"in selection order", [](Document& d) { d.Select({d.b, d.a}); },
       {"M 2", "material 20 0 100100 m0 4", "material 20 0 100100 m2 4", "N 2", "entry 4 0 ", "entry 4 1 ",
        "left 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d;
    c.select(d);
    const std::vector<Bytes> before = d.Records();
    bool ok = false;
    const Bytes bytes = CopySelectionBytes(d, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Parsed(bytes), c.parsed);
    EXPECT_EQ(d.Records(), before);  // copying changes nothing
    EXPECT_FALSE(d.UndoAvailable);
  }
}

TEST_F(Clipboard, CutThenUndoAndPasteThenUndo) {
  Document d;
  d.Select({d.a, d.group});
  const std::vector<Bytes> before = d.Records();
  Bytes published;
  // The bytes are kept in published, to be pasted twice further down when the cut objects
  // themselves are long gone.
  ASSERT_TRUE(CutSelection(d, [&](const Bytes& bytes) { published = bytes; }));
  EXPECT_EQ(d.Objects(), (std::vector<BasicObject*>{d.camera, d.b}));
  // The two children of the group. Sphere a was cut as well but is not a counted one.
  EXPECT_EQ(Destroyed().size(), 2u);
  EXPECT_EQ(Parsed(published)[3], "N 4");
  UndoLastChange(d);
  EXPECT_EQ(d.Records(), before);
  d.a = static_cast<Sph*>(d.Objects()[1]);  // the snapshot's copy, the cut one is gone

  // Two pastes: two independent copies, each at the end of the active layer.
  const std::unique_ptr<MemoryBlock> block = BlockOf(published);
  const int materials = d.Scene.materials->GetItemsInContainer();
  std::vector<BasicObject*> pastes[2];
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int count = d.Count();
    ASSERT_TRUE(PasteObjects(d, block.get()));
    // Two more and not four, as the group's children do not stand in the scene's own list.
    ASSERT_EQ(d.Count(), count + 2);
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), materials);  // equal materials reused
    const std::vector<BasicObject*> all = d.Objects();
    const std::vector<BasicObject*> pasted(all.end() - 2, all.end());
    pastes[round] = pasted;
    ExpectSelectionAgrees(d, pasted);
    EXPECT_EQ(d.Scene.layerStart[2], d.Count());  // layer 1 ends the array
    for (BasicObject* o : pasted) EXPECT_EQ(o->GetLayer(), 1u);
    EXPECT_EQ(pasted[0]->type, BasicObject::TypeSphere);
    EXPECT_STREQ(pasted[0]->name, "A");
    // The written list had m2 at place 0; reading must turn this back into the scene's index 2.
    // Likewise child1 goes from place 1 to the scene's index 1.
    EXPECT_EQ(static_cast<TObject3D*>(pasted[0])->material, 2);
    ExpectAt(pasted[0], d.a->GetCenter(), "kept position");
    auto* group = dynamic_cast<Group*>(pasted[1]);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->children->GetItemsInContainer(), 2);
    EXPECT_EQ(static_cast<TObject3D*>((*group->children)[0])->material, 1);
    // A pasted child must point to the pasted group, not to the group it was copied from.
    EXPECT_EQ((*group->children)[1]->parent, group);
  }
  for (BasicObject* o : pastes[0]) EXPECT_EQ(std::count(pastes[1].begin(), pastes[1].end(), o), 0);
  // Moving one copy leaves the other where it was.
  pastes[0][0]->MoveOf(1, 0, 0, nullptr);
  ExpectAt(pastes[1][0], d.a->GetCenter(), "second copy");
  // Undo removes the last paste only.
  UndoLastChange(d);
  // Four objects and two pastes of two make 8, and the Undo takes off the last two. The object at
  // 4 is still the very one of the first paste, so objects that the snapshot did not have to copy
  // keep their addresses.
  EXPECT_EQ(d.Count(), 6);
  EXPECT_EQ(d.Objects()[4], pastes[0][0]);
  EXPECT_TRUE(d.Selection().empty());
}

TEST_F(Clipboard, PasteIntoAnotherSceneAddsTheMaterialsItLacks) {
  Document source;
  source.Select({source.group});
  const Bytes bytes = CopySelectionBytes(source);
  SceneDocument target;
  ASSERT_TRUE(PasteObjects(target, BlockOf(bytes).get()));
  ASSERT_EQ(target.Scene.objects->GetItemsInContainer(), 1);
  ASSERT_EQ(target.Scene.materials->GetItemsInContainer(), 2);
  // Scale 2 is m1, first used by child1, and scale 3 is m2, used by child2. m0 is used by neither
  // and must not come along.
  EXPECT_EQ((*target.Scene.materials)[0]->scale, 2.0f);  // m1, then m2
  EXPECT_EQ((*target.Scene.materials)[1]->scale, 3.0f);
  EXPECT_EQ(target.SelectedObjects->GetItemsInContainer(), 1);
}

TEST_F(Clipboard, PasteWithoutAnActiveLayerShowsAMessagePerObjectAndKeepsNone) {
  Document d;
  d.Select({d.a, d.b});
  const Bytes bytes = CopySelectionBytes(d);
  d.Scene.activeLayer = -1;
  const std::vector<Bytes> before = d.Records();
  // The answer is true although nothing is inserted: it reports that the data could be read, not
  // that objects were added.
  ASSERT_TRUE(PasteObjects(d, BlockOf(bytes).get()));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>(2, SceneDocument::kNoActiveLayerText)));
  EXPECT_EQ(d.Records(), before);
  // The selection ends up empty, because the old one is dropped once the data has been read and no
  // object was accepted.
  ExpectSelectionAgrees(d, {});
}

TEST_F(Clipboard, DataThatDoesNotReadChangesNothingButTheSnapshot) {
  Document d;
  d.Select({d.a, d.group});
  const Bytes whole = CopySelectionBytes(d);
  SceneDocument fresh;
  const struct {
    const char* name;
    Bytes bytes;
    bool block;
  } cases[] = {
      {"no objects on the clipboard", {}, false},
      {"empty", {}, true},
      {"cut inside the last record", Bytes(whole.begin(), whole.end() - 7), true},
      {"cut inside a material", Bytes(whole.begin(), whole.begin() + 60), true},
      {"a count past the data", Bytes{0xFF, 0xFF, 0xFF, 0x7F}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // b is not among the copied objects, so a paste that wrongly touched the selection would show.
    d.Select({d.b});
    const std::vector<Bytes> before = d.Records();
    const int materials = d.Scene.materials->GetItemsInContainer();
    EXPECT_FALSE(PasteObjects(d, c.block ? BlockOf(c.bytes).get() : nullptr));
    EXPECT_TRUE(d.UndoAvailable);
    EXPECT_EQ(d.Records(), before);
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), materials);
    ExpectSelectionAgrees(d, {d.b});
    // A scene of no materials keeps none of the list's either.
    EXPECT_FALSE(PasteObjects(fresh, c.block ? BlockOf(c.bytes).get() : nullptr));
    EXPECT_EQ(fresh.Scene.materials->GetItemsInContainer(), 0);
  }
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(EditCommands, DuplicateCases) {
  // The fixture's grid step of 5 on each axis, with y and z turned round as the command applies
  // them.
  const VECTEUR step{5, -5, -5};
  struct Case {
    const char* name;
    int copyCount;
    bool offset;
    int activeLayer;
    std::function<void(Document&)> select;
    // The sources of the copies, in the order of the copies.
    std::function<std::vector<BasicObject*>(Document&)> sources;
    // Message boxes expected. The refused case has 1 although three copies of two objects were
    // asked for, since the first refusal stops everything.
    int boxes;
  };
  const Case cases[] = {
      {"one sphere at the origin, one grid step off", 1, true, 1, [](Document& d) { d.Select({d.a}); },
       [](Document& d) { return std::vector<BasicObject*>{d.a}; }, 0},
      {"without the offset on top of it", 1, false, 1, [](Document& d) { d.Select({d.a}); },
       [](Document& d) { return std::vector<BasicObject*>{d.a}; }, 0},
      {"three copies of two, interleaved", 3, true, 1, [](Document& d) { d.Select({d.b, d.a}); },
       [](Document& d) { return std::vector<BasicObject*>{d.b, d.a, d.b, d.a, d.b, d.a}; }, 0},
      {"a count of 0 makes none", 0, true, 1, [](Document& d) { d.Select({d.a}); },
       [](Document&) { return std::vector<BasicObject*>{}; }, 0},
      {"a negative count makes none", -4, true, 1, [](Document& d) { d.Select({d.a}); },
       [](Document&) { return std::vector<BasicObject*>{}; }, 0},
      {"the camera alone is not copied", 2, true, 1, [](Document& d) { d.Select({d.camera}); },
       [](Document&) { return std::vector<BasicObject*>{}; }, 0},
      {"a group member goes to the top level", 1, true, 1, [](Document& d) { d.Select({d.child2, d.camera}); },
       [](Document& d) { return std::vector<BasicObject*>{d.child2}; }, 0},
      {"into the active layer, not the object's", 1, true, 2, [](Document& d) { d.Select({d.b}); },
       [](Document& d) { return std::vector<BasicObject*>{d.b}; }, 0},
      {"a refused copy ends the copying", 3, true, -1, [](Document& d) { d.Select({d.a, d.b}); },
       [](Document&) { return std::vector<BasicObject*>{}; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineEnvironment().CopyCount = c.copyCount;
    EngineEnvironment().OffsetDuplicates = c.offset ? 1 : 0;
    // A recorder for this case alone, so its count of boxes starts at zero.
    RecordingUi ui;
    Document d;
    d.Scene.activeLayer = c.activeLayer;
    c.select(d);
    const std::vector<BasicObject*> before = d.Objects();
    const std::vector<BasicObject*> sources = c.sources(d);
    const int made = DuplicateSelection(d);
    EXPECT_TRUE(d.UndoAvailable);
    EXPECT_EQ(d.Scene.modified, 1);
    EXPECT_EQ(static_cast<int>(ui.Boxes().size()), c.boxes);
    ASSERT_EQ(made, static_cast<int>(sources.size()));
    ASSERT_EQ(d.Count(), static_cast<int>(before.size() + sources.size()));
    // The copies end the active layer, in order, and are the selection.
    std::vector<BasicObject*> copies;
    const int layerEnd = c.activeLayer >= 0 ? d.Scene.layerStart[c.activeLayer + 1] : d.Count();
    for (int i = layerEnd - made; i < layerEnd; ++i) copies.push_back(d.Objects()[static_cast<std::size_t>(i)]);
    ExpectSelectionAgrees(d, copies);
    for (std::size_t i = 0; i < copies.size(); ++i) {
      BasicObject* copy = copies[i];
      EXPECT_EQ(std::count(before.begin(), before.end(), copy), 0);
      EXPECT_EQ(copy->type, sources[i]->type);
      EXPECT_STREQ(copy->name, sources[i]->name);
      EXPECT_EQ(copy->parent, nullptr);
      EXPECT_EQ(copy->GetLayer(), static_cast<unsigned>(c.activeLayer));
      // Measured from the source itself for every copy, so the second and third copies are
      // expected at the same place as the first, not further along.
      const VECTEUR from = sources[i]->GetCenter();
      ExpectAt(copy, c.offset ? VECTEUR{from.x + step.x, from.y + step.y, from.z + step.z} : from,
               std::to_string(i));
    }
    // Copying a single member must leave the group with its two children; the copy itself has no
    // parent.
    EXPECT_EQ(d.group->children->GetItemsInContainer(), 2);
    UndoLastChange(d);
    // Compares addresses this time: Duplicate changes none of the old objects, so Undo must keep
    // those very objects.
    EXPECT_EQ(d.Objects(), before);
  }
}

TEST_F(EditCommands, SelectAllTakesEveryTopLevelObjectWhateverItsLayer) {
  Document d;
  auto* light = new TPointLight;
  ASSERT_TRUE(d.AddObject(light, -1, 3));
  d.Scene.SetLayerStatus(0, 0);  // hidden
  d.Scene.SetLayerStatus(3, 1);  // locked
  // A child is selected to begin with. It must leave the list, which ends up holding top-level
  // objects alone, yet carry the selected flag again through its group.
  d.Select({d.child1});
  SelectAllObjects(d);
  ExpectSelectionAgrees(d, {d.camera, d.a, d.group, d.b, light});
  EXPECT_TRUE(d.child1->IsSelected() && d.child2->IsSelected());
  EXPECT_FALSE(d.UndoAvailable);
}

// The object list's layer commands, with a panel that shows a layer or none.
TEST_F(EditCommands, LayerCommands) {
  using Statuses = std::vector<std::int32_t>;
  // Copies all eight statuses, where 0 is hidden, 1 locked and 2 normal.
  const auto statuses = [](const Document& d) { return Statuses(d.Scene.layerStatus, d.Scene.layerStatus + 8); };
  {
    Document d;
    for (unsigned l : {0u, 2u, 5u}) d.Scene.SetLayerStatus(l, 0);
    d.Scene.SetLayerStatus(6, 1);
    ShowAllLayers(d);
    EXPECT_EQ(statuses(d), Statuses(8, 2));
    EXPECT_EQ(d.Scene.modified, 1);
    EXPECT_FALSE(d.UndoAvailable);
  }
  {
    Document d;
    const bool done = HideAllButLayerUnderCursor(d, [&d] {
      // Stands for the panel: it shows one layer and makes it active. The command itself never
      // sets the active layer, so the 3 expected below comes from here.
      d.Scene.SetLayerStatus(3, 2);
      d.Scene.activeLayer = 3;
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(statuses(d), (Statuses{0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(d.Scene.activeLayer, 3);
    EXPECT_EQ(d.Scene.modified, 1);
    EXPECT_FALSE(d.UndoAvailable);
  }
  // A callback that does nothing and no callback at all must both lead to the way back. Layers 4
  // and 6 start out locked and hidden, so putting every layer to normal would not pass for a
  // restore.
  for (const bool withPanel : {true, false}) {
    SCOPED_TRACE(withPanel ? "no row under the point" : "no panel");
    Document d;
    d.Scene.SetLayerStatus(4, 1);
    d.Scene.SetLayerStatus(6, 0);
    const Statuses before = statuses(d);
    EXPECT_FALSE(HideAllButLayerUnderCursor(d, withPanel ? std::function<void()>([] {}) : nullptr));
    EXPECT_EQ(statuses(d), before);
    EXPECT_EQ(d.Scene.activeLayer, 1);
    // A command that was taken back must not leave the scene marked as changed.
    EXPECT_EQ(d.Scene.modified, 0);
  }
}

class ChangeMaterial : public EditCommands {
 protected:
  std::string MaterialFile(const std::string& name, float scale) {
    // Just scale and name differ from a default material. The files use the regular material
    // format, because this fixture does not replace the codec.
    Texture t;
    t.scale = scale;
    t.SetName(name.c_str());
    const std::string path = folder_.File(name + ".mat");
    EXPECT_EQ(SaveKindFile(path, [&](TDataStream& stream) { return WriteMaterialFile(t, stream, nullptr); }),
              SaveResult::kSaved);
    return path;
  }
  TempFolder folder_;
};

TEST_F(ChangeMaterial, TheSelectionTakesOneMaterialAndTheNextObjectToo) {
  const std::string fresh = MaterialFile("Fresh", 7);
  Document d;
  d.Scene.currentMaterial = 0;
  // child1 is selected without its group, so the change must reach it directly while its neighbour
  // child2 keeps index 2.
  d.Select({d.a, d.b, d.child1});
  ASSERT_TRUE(ChangeSelectionMaterial(d, fresh));
  ASSERT_EQ(d.Scene.materials->GetItemsInContainer(), 4);
  // The scene had m0 to m2, so the new material is appended at index 3, and the objects and the
  // current material must all name that index.
  EXPECT_EQ((*d.Scene.materials)[3]->scale, 7.0f);
  for (Sph* o : {d.a, d.b, d.child1}) EXPECT_EQ(o->material, 3) << o->name;
  EXPECT_EQ(d.child2->material, 2);
  EXPECT_EQ(d.Scene.currentMaterial, 3);
  EXPECT_EQ(d.Scene.modified, 1);
  // An object created afterwards takes the scene's current material, which is how the command
  // reaches the next object.
  BasicObject* next = CreateNewObject(d, NewObjectKind::Sphere);
  ASSERT_TRUE(next);
  EXPECT_EQ(static_cast<TObject3D*>(next)->material, 3);

  // The same file again, or an equal material, adds nothing.
  d.Select({d.child2});
  ASSERT_TRUE(ChangeSelectionMaterial(d, fresh));
  EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), 4);
  EXPECT_EQ(d.child2->material, 3);
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(ChangeMaterial, UndoGivesBackTheMaterialsAndTheIndicesTogether) {
  const std::string fresh = MaterialFile("Fresh", 9);
  Document d;
  d.Select({d.a, d.b});
  ASSERT_TRUE(ChangeSelectionMaterial(d, fresh));
  ASSERT_EQ(d.a->material, 3);
  UndoLastChange(d);
  ASSERT_EQ(d.Scene.materials->GetItemsInContainer(), 3);
  // Found again by position in the scene: the objects' own materials.
  const Document original;
  EXPECT_EQ(d.Records(), original.Records());
}

TEST_F(ChangeMaterial, AnUnreadableFileShowsItsPathAndChangesNothing) {
  const std::string good = MaterialFile("Good", 3);
  Bytes cut = ReadFileBytes(good);
  // Half of a good file begins correctly and breaks off later, so the failure comes in the middle
  // of reading; the missing file fails at opening.
  cut.resize(cut.size() / 2);
  const std::string truncated = folder_.File("Cut.mat");
  ASSERT_TRUE(WriteFileBytes(truncated, cut));
  for (const std::string& path : {truncated, folder_.File("missing.mat")}) {
    SCOPED_TRACE(path);
    RecordingUi ui;
    Document d;
    d.Select({d.a, d.b});
    const std::vector<Bytes> before = d.Records();
    EXPECT_FALSE(ChangeSelectionMaterial(d, path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to read file " + path + ".");
    // Masks out the button bits, so that just the icon is compared.
    EXPECT_EQ(ui.Boxes()[0].flags & kMbIconMask, unsigned{kMbIconError});
    EXPECT_EQ(d.Records(), before);
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), 3);
    // The file is read before the snapshot is taken, so a failure must not use up the undo step.
    EXPECT_FALSE(d.UndoAvailable);
    EXPECT_EQ(d.Scene.modified, 0);
  }
  // Nothing selected: nothing read, nothing shown.
  Document d;
  d.Select({});
  // The file is a good one, so the false answer can come just from the empty selection.
  EXPECT_FALSE(ChangeSelectionMaterial(d, good));
  EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), 3);
}

TEST_F(EditCommands, UndoWithoutASnapshotStillMarksTheScene) {
  Document d;
  const std::vector<Bytes> before = d.Records();
  // With no snapshot there is nothing to bring back: the records stay equal, but the scene counts
  // as modified all the same.
  UndoLastChange(d);
  EXPECT_EQ(d.Records(), before);
  EXPECT_EQ(d.Scene.modified, 1);
}

}  // namespace
