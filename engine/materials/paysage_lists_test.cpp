// The scene record's own lists: construction, copy, release, materials
// found and added, the picture's aspect ratio, and the scene window's undo
// protocol played on two scenes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/borrowed_lists.h"

namespace {

// The scale decides whether two of these compare equal and the name does not, so a test can tell
// by the name which of two equal materials a slot holds.
std::unique_ptr<Texture> Material(const char* name, float scale) {
  auto m = std::make_unique<Texture>();
  std::strncpy(m->name, name, sizeof m->name - 1);
  m->scale = scale;
  return m;
}

// Checks what the constructor builds and the default of each plain member, so a changed default
// shows up here first.
TEST(Scene, ANewSceneHasItsListsLayersAndDefaults) {
  TPaysage scene;
  ASSERT_NE(scene.objects, nullptr);
  ASSERT_NE(scene.materials, nullptr);
  ASSERT_NE(scene.cloudLayers, nullptr);
  ASSERT_NE(scene.storedCameras, nullptr);
  EXPECT_TRUE(scene.objects->IsEmpty());
  EXPECT_TRUE(scene.materials->IsEmpty());
  EXPECT_EQ(scene.storedCameras->GetItemsInContainer(), 0);
  for (int i = 0; i < TPaysage::kLayers; ++i) {
    EXPECT_EQ(std::string(scene.layerNames[i]), "Layer " + std::to_string(i + 1));
    EXPECT_EQ(scene.layerShown[i], 1);
    EXPECT_EQ(scene.GetLayerStatus(static_cast<unsigned>(i)), TPaysage::kLayerNormal);
    EXPECT_EQ(scene.layerStart[i], 0);
  }
  // layerStart has one entry more than there are layers, so the last one is checked outside the
  // loop.
  EXPECT_EQ(scene.layerStart[TPaysage::kLayers], 0);
  EXPECT_EQ(scene.activeLayer, 0);
  EXPECT_EQ(scene.activeStoredCamera, 0);
  EXPECT_EQ(scene.aspectPreset, 0);
  EXPECT_EQ(scene.renderAreaSet, 0);
  EXPECT_EQ(scene.frameRate, 15.0f);
  EXPECT_EQ(scene.animationValue, 18.0f);
  EXPECT_EQ(scene.currentMaterial, 0);
  EXPECT_EQ(scene.currentWireframeColour, 0);
  EXPECT_EQ(scene.renderOffsetX, 0.0f);
  EXPECT_EQ(scene.renderOffsetY, 0.0f);
  EXPECT_TRUE(scene.thirdColourMap == TableDeCouleurs());
  EXPECT_TRUE(scene.SunColorMap == TableDeCouleurs());
  EXPECT_TRUE(scene.SkyColorMap == TableDeCouleurs());
  // The new-scene values of the block members that only the scene code keeps.
  EXPECT_EQ(scene.lightBalance, 1.0f);
  EXPECT_EQ(scene.exposure, 0.0f);
  EXPECT_EQ(scene.pictureDepth, 24);
  EXPECT_EQ(scene.pictureQuality, 80);
  EXPECT_EQ(scene.pictureFormat, 0);
  EXPECT_EQ(scene.pictureDither, 1);
  EXPECT_EQ(scene.modified, 0);
  for (int c : scene.nameCounters) EXPECT_EQ(c, 0);
}

// The floats lie at unaligned offsets such as 21 and 25, so the bytes are copied out instead of
// read through a float pointer.
float FloatAt(const std::uint8_t* b, std::size_t at) {
  float f;
  std::memcpy(&f, b + at, 4);
  return f;
}

// Pins the byte layout of the atmosphere block as well as its default values. Fields are packed
// without padding: the single byte at 20 is followed directly by a float at 21.
TEST(Scene, ANewSceneHasItsAtmosphereBlockAtTheStoredOffsets) {
  TPaysage scene;
  std::uint8_t block[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(block);
  const struct {
    std::size_t at;
    float value;
  } floats[] = {{0, 1e7f},          {4, 1},          {8, 0},          {12, 4.5e7f},      {16, 0.71f},
                {21, 0.75f},        {25, 1},         {29, 0},         {33, 1.0f / 1400}, {37, 0},
                {41, 0},            {45, 0},         {52, 1.0f / 1200}, {59, 1 + 1.0f / 300}, {63, 240.0f / 255},
                {67, 240.0f / 255}, {71, 1},         {75, 1},         {79, 1},           {83, 240.0f / 255},
                {125, 1},           {137, 0},        {142, 6.2831855f}, {146, 0},        {150, 0},
                {155, 0.5f},        {159, 0.1f}};
  // Compared exactly, so the table spells its fractions in float arithmetic; the offset is printed
  // to show which field differs.
  for (const auto& f : floats) EXPECT_EQ(FloatAt(block, f.at), f.value) << f.at;
  const struct {
    std::size_t at;
    std::uint8_t value;
  } bytes[] = {{20, 0}, {49, 220}, {50, 220}, {51, 220}, {56, 255}, {57, 150}, {58, 120},
               {87, 0}, {88, 24},  {92, 80},  {96, 0},   {100, 1},  {141, 0},  {154, 0}};
  for (const auto& b : bytes) EXPECT_EQ(block[b.at], b.value) << b.at;
  // Offsets 101 to 124 lie between the byte at 100 and the float at 125 and are all zero in a new
  // scene.
  for (std::size_t at = 101; at < 125; ++at) EXPECT_EQ(block[at], 0) << at;
  for (std::size_t at : {129u, 130u, 131u, 132u, 133u, 134u, 135u, 136u}) EXPECT_EQ(block[at], 0) << at;
}

// Sends a patterned block through reading, CopyFrom and writing, and expects the same bytes back.
TEST(Scene, TheAtmosphereBlockTravelsUnchangedThroughACopy) {
  std::uint8_t block[TPaysage::kAtmosphereSize];
  // Byte i holds i + 1, so neighbouring bytes differ and a field that is shifted, swapped or
  // skipped changes the result.
  for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
  // Flag bytes get 0 or 1, since a true/false value need not carry any other number through. Odd
  // offsets 87 and 141 become 1, even offsets 20, 100 and 154 become 0, and the next line raises
  // 154 to 1.
  for (std::size_t flag : {20u, 87u, 100u, 141u, 154u}) block[flag] = flag % 2 ? 1 : 0;
  block[154] = 1;
  TPaysage scene;
  scene.AtmosphereFromBytes(block);
  EXPECT_TRUE(scene.attachSunToCamera);
  // 50 is the pattern's value at offset 49, which places this colour byte in the block.
  EXPECT_EQ(scene.FogColor.b, 50);
  TPaysage copy;
  copy.CopyFrom(scene);
  std::uint8_t out[TPaysage::kAtmosphereSize];
  copy.AtmosphereToBytes(out);
  EXPECT_EQ(std::memcmp(out, block, sizeof block), 0);
  // memcmp only tells that something differs; this loop names the offsets.
  for (std::size_t i = 0; i < sizeof block; ++i) EXPECT_EQ(out[i], block[i]) << i;
}

TEST(Scene, AspectRatioByPreset) {
  // Presets 0..20: the fractions rounded once to single precision.
  const double fractions[21] = {4.0 / 3,   3.0 / 4,     3.0 / 2,     2.0 / 3,     1,          18.0 / 13, 13.0 / 18,
                                10.0 / 7,  16.0 / 9,    37.0 / 20,   46.0 / 21,   2.21,       47.0 / 20, 8.0 / 3,
                                11.0 / 4,  69.0 / 25,   72.0 / 25,   279.0 / 216, 216.0 / 279, 297.0 / 210, 210.0 / 297};
  TPaysage scene;
  for (int p = 0; p < 21; ++p) {
    scene.aspectPreset = p;
    EXPECT_EQ(GetPictureAspectRatio(scene), static_cast<float>(fractions[p])) << p;
  }
  // The environment is shared by the whole engine, so it is saved here and put back at the end;
  // otherwise later tests would see this output size.
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  env.OutputWidth = 1000;
  env.OutputHeight = 300;
  const float free = 1000.0f / 300.0f;
  // Preset 22 takes its ratio from the render area, but only when the area flag is exactly 1 and
  // both width and height are positive; otherwise it gives 4:3. The other presets outside 0..20,
  // negative ones included, use the output size, here 1000 by 300.
  struct Case {
    int preset;
    std::uint8_t areaSet;
    // Left, top, right and bottom: {10, 20, 410, 120} is 400 wide and 100 high, hence a ratio of
    // 4.
    std::int32_t area[4];
    float ratio;
  } const cases[] = {
      {21, 0, {0, 0, 0, 0}, free},
      {23, 0, {0, 0, 0, 0}, free},
      {1000, 0, {0, 0, 0, 0}, free},
      {-1, 0, {0, 0, 0, 0}, free},
      {-2147483647 - 1, 0, {0, 0, 0, 0}, free},
      {22, 1, {0, 0, 320, 240}, 4.0f / 3},
      {22, 1, {10, 20, 410, 120}, 4.0f},
      {22, 0, {10, 20, 410, 120}, 4.0f / 3},
      {22, 1, {10, 20, 10, 120}, 4.0f / 3},
      {22, 1, {10, 20, 410, 20}, 4.0f / 3},
      {22, 1, {410, 20, 10, 120}, 4.0f / 3},
      {22, 2, {10, 20, 410, 120}, 4.0f / 3},
      {22, 1, {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}, 1.0f},
  };
  // The last case spans the full 32-bit range. Its width and height are 2^32 - 1, too large for a
  // signed 32-bit difference, and the ratio must still be 1.
  for (const Case& c : cases) {
    scene.aspectPreset = c.preset;
    scene.renderAreaSet = c.areaSet;
    std::memcpy(scene.renderArea, c.area, sizeof c.area);
    EXPECT_EQ(GetPictureAspectRatio(scene), c.ratio) << c.preset << " " << c.area[2];
  }
  // With no output height the free ratio cannot be computed, and the result falls back to 4:3.
  env.OutputHeight = 0;
  scene.aspectPreset = 21;
  EXPECT_EQ(GetPictureAspectRatio(scene), 4.0f / 3);
  // A panoramic view overrides the preset, so fixed, free, area and out-of-range presets all
  // return the angle, even while the output height is still 0.
  scene.panoramicView = 1;
  scene.panoramicAngle = 3.5f;
  for (int p : {0, 11, 21, 22, 40}) {
    scene.aspectPreset = p;
    EXPECT_EQ(GetPictureAspectRatio(scene), 3.5f) << p;
  }
  env = saved;
}

// The three materials share a name and differ in scale. release() hands each to the scene, whose
// destructor frees it.
TEST(Scene, FindOrAddMaterialReusesAnEqualOne) {
  TPaysage scene;
  for (float s : {1.0f, 2.0f, 3.0f}) scene.materials->Add(Material("own", s).release());
  const int count = scene.materials->GetItemsInContainer();
  // Scale 3 matches the entry at index 2 although the names differ.
  std::unique_ptr<Texture> equal = Material("pasted", 3.0f);
  EXPECT_EQ(scene.FindMaterial(*equal), 2);
  EXPECT_EQ(scene.FindOrAddMaterial(*equal), 2);
  EXPECT_EQ(scene.materials->GetItemsInContainer(), count);
  // Reuse keeps the slot and the count but takes over the content, so the name changes from "own"
  // to "pasted".
  EXPECT_STREQ((*scene.materials)[2]->name, "pasted");
  // The scene's own material handed in stays as it is.
  EXPECT_EQ(scene.FindOrAddMaterial(*(*scene.materials)[1]), 1);
  EXPECT_STREQ((*scene.materials)[1]->name, "own");
  std::unique_ptr<Texture> fresh = Material("new", 9.0f);
  EXPECT_EQ(scene.FindMaterial(*fresh), -1);
  // count was taken before the addition, so it equals the index of the appended material.
  EXPECT_EQ(scene.FindOrAddMaterial(*fresh), count);
  EXPECT_NE((*scene.materials)[count], fresh.get());  // a copy the scene owns
  EXPECT_EQ(scene.FindMaterial(*fresh), count);
}

// Fills the list to one below its limit, adds the last material that fits, then expects the next
// new one to be refused.
TEST(Scene, NoMaterialIsAddedPast16BitIndices) {
  TPaysage scene;
  // One filler pointer stands in nearly every slot, so the scene must not release the entries. The
  // guard is declared after the scene so that it is destroyed before it.
  const BorrowedLists borrowed(scene, TPaysage::kBorrowedMaterials);
  std::unique_ptr<Texture> filler = Material("filler", 1.0f);
  for (int i = 0; i < TPaysage::kMaxMaterials - 1; ++i) scene.materials->Add(filler.get());
  std::unique_ptr<Texture> last = Material("last", 2.0f);
  EXPECT_EQ(scene.FindOrAddMaterial(*last), TPaysage::kMaxMaterials - 1);
  // The scene made this copy itself, but its list counts as borrowed here, so the test takes over
  // the deletion.
  std::unique_ptr<Texture> owned((*scene.materials)[TPaysage::kMaxMaterials - 1]);
  std::unique_ptr<Texture> beyond = Material("beyond", 3.0f);
  EXPECT_EQ(scene.FindOrAddMaterial(*beyond), -1);
  EXPECT_EQ(scene.materials->GetItemsInContainer(), TPaysage::kMaxMaterials);
  // A full list still finds an equal material, since nothing has to be added for it.
  EXPECT_EQ(scene.FindOrAddMaterial(*last), TPaysage::kMaxMaterials - 1);
}

// After CopyFrom both scenes list the same object pointers, while materials and cloud layers are
// separate clones and cameras are copied by value.
TEST(Scene, CopiesShareObjectsAndOwnTheirMaterials) {
  TPaysage source;
  auto* ball = new Sph(0);
  auto* box = new TCube(1);
  source.objects->Add(ball);
  source.objects->Add(box);
  source.materials->Add(Material("a", 1).release());
  source.materials->Add(Material("b", 2).release());
  auto* layer = new CloudLayer;
  layer->altitude = 1234;
  // The layer carries a material of its own, to prove that copying a layer clones this too and
  // does not leave two layers sharing one.
  layer->material = Material("cloud", 5).release();
  source.cloudLayers->Add(layer);
  TCamera stored;
  stored.focal = 44;
  source.storedCameras->Add(stored);
  // Values set in scattered members, array elements and strings check that the assignment carries
  // the whole record and not just the lists.
  source.activeStoredCamera = 3;
  source.aspectPreset = 7;
  source.renderArea[2] = 99;
  source.nameCounters[49] = 12;
  std::strcpy(source.animationPath, "Animations\\a.avi");
  std::strcpy(source.layerNames[7], "Top");
  source.layerStatus[3] = TPaysage::kLayerLocked;
  source.layerStart[8] = 2;
  source.thirdColourMap.Flush();
  source.currentTime = 2.5f;
  source.exposure = -1.5f;

  TPaysage copy;
  auto* dropped = new Sph(0);
  copy.objects->Add(dropped);  // dropped by the copy, not deleted
  // The copy owns this material and CopyFrom releases it, so the test keeps no pointer to it.
  copy.materials->Add(Material("old", 7).release());
  copy.CopyFrom(source);
  ASSERT_EQ(copy.objects->GetItemsInContainer(), 2);
  EXPECT_EQ((*copy.objects)[0], ball);
  EXPECT_EQ((*copy.objects)[1], box);
  ASSERT_EQ(copy.materials->GetItemsInContainer(), 2);
  EXPECT_NE((*copy.materials)[0], (*source.materials)[0]);
  EXPECT_TRUE(*(*copy.materials)[1] == *(*source.materials)[1]);
  ASSERT_EQ(copy.cloudLayers->GetItemsInContainer(), 1);
  EXPECT_NE((*copy.cloudLayers)[0], layer);
  EXPECT_EQ((*copy.cloudLayers)[0]->altitude, 1234.0f);
  EXPECT_NE((*copy.cloudLayers)[0]->material, layer->material);
  ASSERT_EQ(copy.storedCameras->GetItemsInContainer(), 1);
  EXPECT_EQ((*copy.storedCameras)[0].focal, 44.0f);
  EXPECT_EQ(copy.activeStoredCamera, 3);
  EXPECT_EQ(copy.aspectPreset, 7);
  EXPECT_EQ(copy.renderArea[2], 99);
  EXPECT_EQ(copy.nameCounters[49], 12);
  EXPECT_STREQ(copy.animationPath, "Animations\\a.avi");
  EXPECT_STREQ(copy.layerNames[7], "Top");
  EXPECT_EQ(copy.layerStatus[3], TPaysage::kLayerLocked);
  EXPECT_EQ(copy.layerStart[8], 2);
  EXPECT_TRUE(copy.thirdColourMap == source.thirdColourMap);
  EXPECT_EQ(copy.currentTime, 2.5f);
  EXPECT_EQ(copy.exposure, -1.5f);

  // Deleting a material of the copy leaves the source's whole.
  ReleaseMaterial((*copy.materials)[0]);
  // The slot is removed after the release, or the copy's destructor would release the same
  // material again.
  copy.materials->Detach(0);
  EXPECT_STREQ((*source.materials)[0]->name, "a");

  // Onto itself nothing changes.
  Texture* first = (*source.materials)[0];
  source.CopyFrom(source);
  // The same pointer shows that nothing was cloned; the counts below show that no list was
  // flushed.
  EXPECT_EQ((*source.materials)[0], first);
  EXPECT_EQ(source.objects->GetItemsInContainer(), 2);
  EXPECT_EQ(source.cloudLayers->GetItemsInContainer(), 1);

  // Both scenes list ball and box. The copy is destroyed first and would release them, leaving the
  // source with dead pointers.
  copy.ForgetBorrowed(TPaysage::kBorrowedObjects);  // the source owns them
  // The copy's flush removed this sphere from its list, so the test is its only owner.
  delete dropped;
}

// Counts what the scene's destructor hands to the object deleter.
std::vector<BasicObject*> released;
// Only records the pointer and frees nothing, so the addresses can still be compared after the
// scene is gone.
void Defer(BasicObject* object) { released.push_back(object); }

// The spheres belong to the vector, not to the scene, because the connected deleter does not
// delete them. The inner block ends the scene's life while that deleter is in place.
TEST(Scene, TheDestructorReleasesEveryListedObjectThroughTheDeleter) {
  TEnvironment* env = nullptr;
  released.clear();
  std::vector<std::unique_ptr<BasicObject>> owned;
  {
    TPaysage scene;
    for (int i = 0; i < 3; ++i) {
      owned.push_back(std::make_unique<Sph>(0));
      scene.objects->Add(owned.back().get());
    }
    Connect(env, nullptr, nullptr, Defer, nullptr, nullptr, nullptr);
  }
  // The recording deleter is taken out again, or objects released by later scenes would be noted
  // and not freed.
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(released.size(), 3u);
  // The destructor takes index 0 each time, so the objects arrive in list order.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(released[i], owned[i].get());
}

// The scene window's one-level undo over a current scene and an undo scene:
// the undo scene shares the current objects except where the snapshot put
// deep copies, which a list of its own owns.
class UndoWindow {
 public:
  // This scene owns the objects it lists; undoScene only borrows its objects, though it owns its
  // cloned materials.
  TPaysage scene;
  TPaysage undoScene;
  // Deep copies that undoScene lists and this window owns, until RestoreUndo passes them to the
  // scene.
  std::vector<BasicObject*> undoCopies;

  // The body runs before the members are destroyed. Once undoScene has forgotten its objects, each
  // one has a single owner left: the scene, undoCopies or removed_.
  ~UndoWindow() {
    // The window's order: the undo scene holds borrowed pointers only.
    undoScene.ForgetBorrowed(TPaysage::kBorrowedObjects);
    for (BasicObject* c : undoCopies) delete c;
    for (BasicObject* o : removed_) delete o;
  }

  // Call this before the objects change. It takes the ones about to be altered, or null when none
  // will be, and replaces any earlier snapshot.
  void SaveUndo(const std::vector<BasicObject*>* changing) {
    undoScene.CopyFrom(scene);
    // The copies of the previous snapshot go only after CopyFrom has dropped undoScene's pointers
    // to them.
    for (BasicObject* c : undoCopies) DeleteIfUnreferenced(c);
    undoCopies.clear();
    if (!changing) return;
    for (BasicObject* o : *changing) {
      // The scene lists top-level objects only, so a change to a child needs a copy of its
      // outermost parent. In the test below, inner leads to group at index 0.
      BasicObject* top = o;
      while (top->parent) top = top->parent;
      const int i = scene.objects->Find(top);
      // An object whose top is not in the scene has no slot in the snapshot and is passed over.
      if (i < 0) continue;
      BasicObject* copy = nullptr;
      CopyObject(&copy, top);
      ASSERT_NE(copy, nullptr);
      // Recorded as owned here, then put in the original's slot, so that the snapshot keeps the
      // order of the scene.
      undoCopies.push_back(copy);
      (*undoScene.objects)[i] = copy;
    }
  }

  // Deleting takes the object out of the scene; the snapshot may still need it.
  void Remove(BasicObject* o) {
    // Detached but not deleted: the snapshot may list the same pointer, so removed_ keeps the
    // object alive until a restore or the window's end.
    scene.objects->DetachItem(o);
    removed_.push_back(o);
  }

  // First deletes what the snapshot does not list, then copies the snapshot over the scene, then
  // settles ownership. Originals that were replaced by deep copies are among the deleted, because
  // the snapshot lists the copy instead.
  void RestoreUndo() {
    // Objects made or replaced since the snapshot go.
    for (int i = 0; i < scene.objects->GetItemsInContainer();) {
      BasicObject* o = (*scene.objects)[i];
      if (undoScene.objects->Find(o) >= 0) {
        ++i;
        continue;
      }
      // Detaching moves the next object into slot i, so i is not advanced here.
      scene.objects->Detach(i);
      delete o;
    }
    scene.CopyFrom(undoScene);
    // A removed object that is back in the scene belongs to it again and leaves this list; kept in
    // both, it would be freed twice.
    for (auto it = removed_.begin(); it != removed_.end();) {
      if (scene.objects->Find(*it) >= 0) it = removed_.erase(it);
      else ++it;
    }
    undoCopies.clear();  // now the scene's
  }

 private:
  // After a restore a copy may have become one of the scene's own objects, and then it is the
  // scene's to release.
  void DeleteIfUnreferenced(BasicObject* c) {
    if (scene.objects->Find(c) < 0) delete c;
  }
  // Objects taken out of the scene and not restored, which the window must delete.
  std::vector<BasicObject*> removed_;
};

// Plays a full round of snapshot, edits, restore and second snapshot. Besides the checks below,
// the destructors must free each object exactly once when the window closes.
TEST(Scene, TheUndoProtocolFreesEverythingOnce) {
  UndoWindow window;
  TPaysage& scene = window.scene;
  scene.materials->Add(Material("ground", 1).release());
  scene.materials->Add(Material("stone", 2).release());
  auto* group = new Group;
  auto* inner = new Sph(1);
  group->Add(inner, kAppend);
  auto* ball = new Sph(0);
  auto* box = new TCube(1);
  for (BasicObject* o : {static_cast<BasicObject*>(group), static_cast<BasicObject*>(ball), static_cast<BasicObject*>(box)})
    scene.objects->Add(o);
  // This is the position the restored copy of the ball must show after the later move.
  ball->MoveTo(1, 2, 3, nullptr);
  std::vector<int> before;
  for (BasicObject* o : *scene.objects) before.push_back(o->type);

  // A change of a group's child and of the ball, a deletion and a creation.
  const std::vector<BasicObject*> changing{inner, ball};
  window.SaveUndo(&changing);
  inner->MoveTo(50, 0, 0, nullptr);
  ball->MoveTo(-7, 0, 0, nullptr);
  window.Remove(box);
  scene.objects->Add(new TCube(0));
  // Removes "stone" from the scene only; undoScene holds its own clone, from which the restore
  // brings it back.
  ReleaseMaterial((*scene.materials)[1]);
  scene.materials->Detach(1);
  window.RestoreUndo();

  ASSERT_EQ(scene.objects->GetItemsInContainer(), 3);
  EXPECT_EQ((*scene.objects)[2], box);  // the deleted object is back
  // Moving inner counted as a change to group, so the whole group was replaced by its copy.
  EXPECT_NE((*scene.objects)[0], group);  // the copies stand for the changed ones
  EXPECT_EQ((*scene.objects)[1]->GetCenter(), (VECTEUR{1, 2, 3}));
  ASSERT_EQ(scene.materials->GetItemsInContainer(), 2);
  EXPECT_STREQ((*scene.materials)[1]->name, "stone");
  // The restored scene is the first: the same objects where nothing
  // changed, copies of the first state where something did.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*scene.objects)[i]->type, before[static_cast<std::size_t>(i)]) << i;
  }
  auto* restoredGroup = static_cast<Group*>((*scene.objects)[0]);
  ASSERT_EQ(restoredGroup->children->GetItemsInContainer(), 1);
  // The move by 50 reached only the original child; the copy made before it still sits at the
  // origin.
  EXPECT_EQ((*restoredGroup->children)[0]->GetCenter(), (VECTEUR{0, 0, 0}));

  // A second snapshot, then the window closes.
  window.SaveUndo(nullptr);
  // Made after the snapshot, so only the scene lists it, while the older objects are listed by
  // both scenes when the window closes.
  scene.objects->Add(new Sph(0));
}

}  // namespace
