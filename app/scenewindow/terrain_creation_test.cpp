/*
 * Runs the terrain commands with the size dialog and the editor replaced by lambdas, and compares
 * the altitudes with a terrain generated separately from the same seed. The expected seed is
 * worked out from the random state before the command draws it, so it has to be read before each
 * creation. The commands read settings shared by the whole process, which the fixture sets to
 * known values and puts back afterwards. The last tests put edited flat terrains back into a
 * document, where a single altitude tells the old terrain from the new one.
 */
#include "app/scenewindow/terrain_creation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/group.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "runtime/kor_random.h"

namespace {

// The settings the commands read and write, restored after each test.
class TerrainCreation : public testing::Test {
 protected:
  // Width and height differ, 40 by 24, so swapping them would show in the size checks. The filter
  // starts neutral for tests that do not set their own.
  void SetUp() override {
    saved_ = EngineEnvironment();
    savedFilter_ = TerrainAltitudeFilter();
    EngineEnvironment().NewTerrainWidth = 40;
    EngineEnvironment().NewTerrainHeight = 24;
    EngineEnvironment().NewTerrainFractal = 1;
    EngineEnvironment().AutoNumberPrimitives = 1;
    TerrainAltitudeFilter() = FiltreNumerique();
  }
  void TearDown() override {
    EngineEnvironment() = saved_;
    TerrainAltitudeFilter() = savedFilter_;
  }
  TEnvironment saved_;
  FiltreNumerique savedFilter_;
};

// Two materials, current 1, the views centred on the world point (30, -12, 7),
// one sphere-free active layer 2.
struct TerrainDocument : SceneDocument {
  TerrainDocument() {
    // Two materials with the second one current, so a terrain that just kept material 0 would be
    // noticed.
    for (int k = 0; k < 2; ++k) Scene.materials->Add(new Texture);
    Scene.currentMaterial = 1;
    // The x offset has the opposite sign of the world coordinate: -30 centres the views on x = 30,
    // while y is taken as it is.
    Scene.viewOffset = {-30, -12, 7};
    Scene.activeLayer = 2;
  }
  int Count() { return Scene.objects->GetItemsInContainer(); }
};

// The altitudes (border included) of a terrain.
std::vector<int> Altitudes(Terrain& t) {
  // Runs from -1 to size + 1 in both directions, so a 40 by 24 terrain gives 43 * 27 = 1161
  // values.
  std::vector<int> a;
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) a.push_back(t.GetAltitude(x, y));
  return a;
}

// What a generation from seed gives a fresh terrain, the filter applied when
// asked: computed apart from the commands.
std::vector<int> Expected(unsigned w, unsigned h, short seed, FiltreNumerique* filter) {
  // Follows the order of the command: relief, filter, edges. The clusters are left out, since only
  // altitudes are compared.
  Terrain fresh(w, h, 0);
  GenerateFractalTerrain(&fresh, nullptr, seed);
  if (filter) {
    FilterTerrainAltitudes(&fresh, filter);
    fresh.PrepareEdges();
  }
  return Altitudes(fresh);
}

// The seed the next KorRand draw gives, without moving the sequence.
short NextSeed() { return static_cast<short>(kor::RandomValueOf(kor::NextRandomState(kor::RandomState()))); }

TEST_F(TerrainCreation, BuildsFromTheSettingsAndTheSeedItDrew) {
  struct Case {
    const char* name;
    int filterY;  // 0: neutral filter
    bool smooth;
  } cases[] = {{"neutral", 0, false}, {"halving", 5000, false}, {"smoothed identity", 10000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FiltreNumerique filter;
    // Maps 10000 to filterY: 5000 halves it, and 10000 leaves it alone, so the third row differs
    // from neutral by its smooth flag only.
    if (c.filterY) filter[0].point = {10000, static_cast<std::int16_t>(c.filterY)};
    filter.smooth = c.smooth;
    TerrainAltitudeFilter() = filter;
    TerrainDocument doc;
    RecordingUi ui;
    // Read before the creation, which moves the random sequence on by its own draw.
    const short seed = NextSeed();
    Terrain* t = CreateTerrain(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(EngineEnvironment().FractalSeed, seed);
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(t->height, 24);
    EXPECT_EQ(t->GetTexture(), 1u);
    EXPECT_STREQ(t->name, "Terrain");
    // The test asks the same identity check as the command, so the expected altitudes are filtered
    // exactly when the command filters.
    EXPECT_EQ(Altitudes(*t), Expected(40, 24, seed, IsIdentityFilter(filter) ? nullptr : &filter));
    // Centred on the views, resting a hair below the ground.
    TBoundingBox box;
    t->IncludeObjectInBox(box, false, true);
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 30, 1e-3);
    EXPECT_NEAR((box.min.y + box.max.y) / 2, -12, 1e-3);
    // The tolerance is a hundredth of the offset, so a terrain resting at 0 would fail.
    EXPECT_NEAR(box.min.z, -0.001, 1e-5);
    EXPECT_TRUE(doc.UndoAvailable);
    ASSERT_EQ(doc.SelectedObjects->GetItemsInContainer(), 1);
    EXPECT_EQ(doc.SelectedObjects->At(0), t);
    EXPECT_EQ(doc.Scene.objects->At(doc.Count() - 1), t);
    ASSERT_EQ(ui.Progresses().size(), 1u);
    EXPECT_EQ(ui.Progresses()[0]->caption, "Generating terrain");
    EXPECT_EQ(ui.Progresses()[0]->maximum, 100);
    // The progress box is a local of the generating function, so it has to be closed by the time
    // the command returns.
    EXPECT_TRUE(ui.Progresses()[0]->closed);
  }
}

TEST_F(TerrainCreation, EachTerrainDrawsItsOwnSeedAndIsNumbered) {
  TerrainDocument doc;
  RecordingUi ui;
  Terrain* a = CreateTerrain(doc);
  const short first = EngineEnvironment().FractalSeed;
  // Read between the two creations: the first has already used its draw, and the second uses this
  // one.
  const short expected = NextSeed();
  Terrain* b = CreateTerrain(doc);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(EngineEnvironment().FractalSeed, expected);
  EXPECT_NE(Altitudes(*a), Altitudes(*b)) << first << " " << expected;
  EXPECT_STREQ(b->name, "Terrain 2");
}

TEST_F(TerrainCreation, RefusedGridOrNoLayerInsertsNothing) {
  struct Case {
    const char* name;
    int width;
    int layer;
    std::size_t boxes;  // the engine reports a lost grid itself
  } cases[] = {{"grid past the block limit", 40000, 2, 0}, {"no active layer", 40, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks the premise of the first row: if the block limit were ever raised above this grid,
    // the row would no longer test a refusal.
    ASSERT_GT(TerrainGridBytes(40000, 40000), static_cast<std::int64_t>(MemoryBlock::kMaxSize));
    EngineEnvironment().NewTerrainWidth = c.width;
    // The width serves for both sides, so the rows ask for 40000 by 40000 and 40 by 40.
    EngineEnvironment().NewTerrainHeight = c.width;
    TerrainDocument doc;
    doc.Scene.activeLayer = c.layer;
    RecordingUi ui;
    EXPECT_EQ(CreateTerrain(doc), nullptr);
    EXPECT_EQ(doc.Count(), 0);
    // The snapshot comes before the terrain is built, so it is there even though nothing was
    // inserted.
    EXPECT_TRUE(doc.UndoAvailable);
    EXPECT_EQ(ui.Boxes().size(), c.boxes);
  }
}

TEST_F(TerrainCreation, InEditorFollowsTheDialogAndTheEditor) {
  // The first row sets fractal and kept as well, so only the cancelled dialog can explain that
  // nothing happened, not even a snapshot.
  struct Case {
    const char* name;
    bool sizeOk, fractal, kept;
    int count;
    bool snapshot;
  } cases[] = {
      {"dialog cancelled", false, true, true, 0, false},
      {"editor cancelled", true, true, false, 0, true},
      {"flat terrain kept", true, false, true, 1, true},
      {"fractal terrain kept", true, true, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineEnvironment().NewTerrainFractal = c.fractal;
    TerrainDocument doc;
    RecordingUi ui;
    const short seed = NextSeed();
    std::vector<int> edited;
    int edits = 0;
    Terrain* t = CreateTerrainInEditor(
        doc, [&] { return c.sizeOk; },
        [&](Terrain& terrain) {
          ++edits;
          // Seen by the editor before it is placed or inserted.
          EXPECT_EQ(doc.Count(), 0);
          // Copied inside the callback, because a discarded terrain must not be read after the
          // command returns.
          edited = Altitudes(terrain);
          return c.kept;
        });
    EXPECT_EQ(doc.Count(), c.count);
    EXPECT_EQ(doc.UndoAvailable, c.snapshot);
    EXPECT_EQ(edits, c.sizeOk ? 1 : 0);
    EXPECT_EQ(t != nullptr, c.count == 1);
    if (!c.sizeOk) continue;
    EXPECT_EQ(ui.Progresses().size(), c.fractal ? 1u : 0u);
    // No filter is expected, since the fixture left the neutral one in place.
    if (c.fractal) EXPECT_EQ(edited, Expected(40, 24, seed, nullptr));
    else EXPECT_EQ(edited, std::vector<int>(edited.size(), 0));
    if (!t) continue;
    EXPECT_EQ(doc.SelectedObjects->At(0), t);
    // The views are centred on x = 30, so this shows that a kept terrain is placed after the
    // editor is done.
    EXPECT_NEAR(t->GetCenter().x, 30, 1e-4);
  }
}

}  // namespace

namespace {

// A terrain of its own relief: 7 everywhere, or 3 for the edited copy.
std::unique_ptr<Terrain> Flat(int value, unsigned material = 0) {
  auto t = std::make_unique<Terrain>(8, 6, material);
  t->Lock();
  // The bounds fit the 8 by 6 terrain with its border, -1 to height + 1 = 7 and -1 to width + 1 =
  // 9. The altitudes are written between Lock and Unlock.
  for (int y = -1; y <= 7; ++y)
    for (int x = -1; x <= 9; ++x) t->SetAltitude(x, y, value);
  t->Unlock();
  return t;
}

// Counts the redraws, so the tests can see that the views were refreshed without having any.
struct EditDocument : TerrainDocument {
  int redrawn = 0;
  void RedrawViews(bool) override { ++redrawn; }
};

TEST_F(TerrainCreation, PutEditedTerrainReplacesTheTerrainWhereItWas) {
  enum Where { kTopLevel, kGroup, kDifference, kNotInScene };
  for (Where where : {kTopLevel, kGroup, kDifference, kNotInScene}) {
    SCOPED_TRACE(where);
    EditDocument document;
    // Stands on a lower layer, so the caller gets index 1 and a copy wrongly put at the front
    // would be noticed.
    auto* before = new Terrain(2, 2, 0);
    ASSERT_TRUE(document.AddObject(before, -1, 1));
    std::unique_ptr<Terrain> loose;
    Terrain* caller = nullptr;
    TAggregate* aggregate = nullptr;
    if (where == kNotInScene) {
      loose = Flat(7, 1);
      caller = loose.get();
    } else {
      caller = Flat(7, 1).release();
      if (where == kTopLevel) {
        ASSERT_TRUE(document.AddObject(caller, -1, 2));
      } else {
        // One branch needs the cast, because the two aggregate types have no common pointer type
        // of their own.
        aggregate = where == kGroup ? static_cast<TAggregate*>(new Group) : new TCSGDifference;
        aggregate->Add(caller, 0xFFFFFFFFu);  // the base of the difference
        // A second child makes the first and last places differ, which tells keeping the index
        // from appending.
        aggregate->Add(new Terrain(2, 2, 0), 0xFFFFFFFFu);
        ASSERT_TRUE(document.AddObject(aggregate, -1, 2));
      }
    }
    auto* after = new Terrain(2, 2, 0);
    ASSERT_TRUE(document.AddObject(after, -1, 2));
    // Another terrain is selected beforehand, so the checks below can tell whether the selection
    // moved to the copy.
    document.SelectOnly(after);
    const int count = document.Count();

    // The copy comes with altitude 3 and material 0 against the caller's 7 and 1, so altitude and
    // material each show which terrain they came from.
    Terrain* put = PutEditedTerrain(document, *caller, Flat(3, 0));
    ASSERT_TRUE(put);
    put->Lock();
    EXPECT_EQ(put->GetAltitude(4, 4), 3);
    put->Unlock();
    EXPECT_EQ(put->GetTexture(), 1u);  // the caller's material
    EXPECT_EQ(put->maxAltitude, 10);   // clusters prepared
    // One terrain in and one out leaves the count alone; inside an aggregate the top level does
    // not change at all.
    EXPECT_EQ(document.Count(), count);
    EXPECT_GT(document.redrawn, 0);
    if (where == kNotInScene) {
      EXPECT_EQ(put, caller);  // the caller keeps its terrain, the scene is untouched
      EXPECT_EQ(document.SelectedObjects->At(0), after);
      continue;
    }
    // Only the pointers are compared from here on: the caller was handed to deferred deletion and
    // must not be read.
    EXPECT_NE(put, caller);
    ASSERT_EQ(document.SelectedObjects->Count(), 1);
    EXPECT_EQ(document.SelectedObjects->At(0), put);
    EXPECT_TRUE(put->IsSelected());
    if (where == kTopLevel) {
      EXPECT_EQ(document.Scene.objects->At(1), put);  // same index, same layer
      EXPECT_EQ(put->GetLayer(), 2u);
      EXPECT_EQ(put->parent, nullptr);
    } else {
      ObjectsList* children = aggregate->GetPointerToList();
      ASSERT_EQ(children->Count(), 2);
      // A group takes it at its end; a difference keeps its base first.
      EXPECT_EQ(children->At(where == kGroup ? 1 : 0), put);
      EXPECT_EQ(put->parent, aggregate);
    }
  }
}

TEST_F(TerrainCreation, PutEditedTerrainWithoutAGridKeepsTheCallersTerrain) {
  EditDocument document;
  Terrain* caller = Flat(7, 1).release();
  ASSERT_TRUE(document.AddObject(caller, -1, 2));
  auto gridless = std::make_unique<Terrain>(8, 6, 0);
  // Swapping in an empty block takes the grid away while the size stays 8 by 6, so the refusal has
  // to come from the grid check.
  gridless->block = MemoryBlock();
  EXPECT_EQ(PutEditedTerrain(document, *caller, std::move(gridless)), caller);
  EXPECT_EQ(document.Scene.objects->At(0), caller);
  caller->Lock();
  EXPECT_EQ(caller->GetAltitude(2, 2), 7);
  caller->Unlock();
}

}  // namespace
