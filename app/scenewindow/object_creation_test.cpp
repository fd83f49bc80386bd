/*
 * Runs the creation commands on a small prepared scene and compares what they leave behind: the
 * object's attributes and position, its slot in the layer, the selection, the undo state and the
 * messages. The Creation fixture fixes the engine settings and the program folder, and Document
 * supplies a scene with distinctive values, so that one taken from the wrong place shows up. Many
 * tests walk a table of cases with a new Document for each, so counts and names start over. Plant
 * tests first load a species through a throwaway document, because the species outlives it.
 */
#include "app/scenewindow/object_creation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "app/platform/ui_context.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/plant_builder.h"
#include "app/scene/scene_file.h"
#include "app/scene/species_file.h"
#include "app/scenewindow/default_plane_materials.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_clock.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "app/test_support/test_paths.h"

namespace {

// Engine preferences the creations read, restored after each test; the
// program folder is an empty temporary one unless a test writes the files.
class Creation : public testing::Test {
 protected:
  // The environment and the folder are shared by the whole process, so both are saved before
  // anything is changed. A grid step of 5 puts water 20 and clouds 40 away from the centre in x
  // and y, and the camera stop is off so that a new water moves no camera unless a test asks for
  // it.
  void SetUp() override {
    saved_ = EngineEnvironment();
    EngineEnvironment().GridStep = {5, 5, 5};
    EngineEnvironment().AutoNumberPrimitives = 1;
    EngineEnvironment().StopCameraAtClipPlane = 0;
    EngineEnvironment().pointsAtCamera = 0;
    savedFolder_ = GetCheminInEngine();
    SetCheminInEngine(folder_.Path());
  }
  // Runs after a failed ASSERT as well, so tests may change these settings midway without
  // restoring them themselves.
  void TearDown() override {
    EngineEnvironment() = saved_;
    SetCheminInEngine(savedFolder_);
  }

  TEnvironment saved_;
  std::string savedFolder_;
  // Belongs to the fixture, which is built anew for each test, so files written by one test are
  // not seen by the next.
  TempFolder folder_;
};

// Three materials, current material 2, colour 0x105, views centred on the
// world point (100, 50, 20); layer 0 holds a sphere, layer 1 the
// active layer two spheres, layer 2 one.
struct Document : SceneDocument {
  // The scales 10, 20 and 30 keep the three materials distinct from one another. Colour 0x105 has
  // a bit above the low byte, which makes a missing mask visible: the expected colour is 5.
  Document() {
    for (float v : {10.0f, 20.0f, 30.0f}) {
      auto* t = new Texture;
      t->scale = v;
      Scene.materials->Add(t);
    }
    Scene.currentMaterial = 2;
    Scene.currentWireframeColour = 0x105;
    Scene.viewOffset = {-100, 50, 20};
    // Gives layer starts of 0, 1 and 3 for the first three layers. An object added at the end of
    // layer 1 therefore lands at index 3 and moves the start of layer 2 to 4. EXPECT is used
    // because ASSERT cannot return from a constructor.
    for (int layer : {0, 1, 1, 2}) EXPECT_TRUE(AddObject(new Sph(0), -1, layer));
    Scene.activeLayer = 1;
  }
  int Count() { return Scene.objects->GetItemsInContainer(); }
};

// The flags word holds other bits besides the colour, hence the mask.
unsigned Colour(BasicObject* o) { return o->flags & BasicObject::kColourMask; }

// The tolerance allows for the rounding of coordinates that pass through MoveTo as floats.
void ExpectNear(const VECTEUR& a, const VECTEUR& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST_F(Creation, EachPrimitiveTakesTheCurrentChoicesAndTheViewCentre) {
  const VECTEUR c{100, 50, 20};
  const struct {
    NewObjectKind kind;
    BasicObject::ObjectType type;
    const char* name;
    // For these rows the box follows from the centre and half size: the sphere, scaled by 30,
    // reaches from (70, 20, -10) to (130, 80, 50), and the flat plane from (77.5, 27.5, 20) to
    // (122.5, 72.5, 20).
    bool closedForm;    // the world box below is known
    VECTEUR halfSize;
  } cases[] = {
      {NewObjectKind::Sphere, BasicObject::TypeSphere, "Sphere", true, {30, 30, 30}},
      {NewObjectKind::Cylinder, BasicObject::TypeCylinder, "Cylinder", false, {}},
      {NewObjectKind::Cube, BasicObject::TypeCube, "Cube", false, {}},
      {NewObjectKind::Cone, BasicObject::TypeCone, "Cone", false, {}},
      {NewObjectKind::Pyramid, BasicObject::TypePyramid, "Pyramid", false, {}},
      {NewObjectKind::Plane, BasicObject::TypePlane, "Plane", true, {22.5, 22.5, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Document d;
    const int before = d.Count();
    BasicObject* o = CreateNewObject(d, k.kind);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->type, k.type);
    EXPECT_STREQ(o->name, k.name);
    EXPECT_EQ(o->GetTexture(), 2u);
    EXPECT_EQ(Colour(o), 5u);
    ExpectNear(o->GetCenter(), c, "centre");
    if (k.closedForm) {
      TBoundingBox box;
      o->IncludeObjectInBox(box, false, true);
      ExpectNear(box.GetMin(), c - k.halfSize, "box min");
      ExpectNear(box.GetMax(), c + k.halfSize, "box max");
    }
    // At the end of the active layer, selected alone, after a snapshot.
    ASSERT_EQ(d.Count(), before + 1);
    // The slot just before the start of layer 2 is the last one of layer 1, the active layer. The
    // start is read after the insertion, so it already counts the new object.
    EXPECT_EQ(d.Scene.objects->At(d.Scene.layerStart[2] - 1), o);
    EXPECT_EQ(o->GetLayer(), 1u);
    ASSERT_EQ(d.SelectedObjects->GetItemsInContainer(), 1);
    EXPECT_EQ(d.SelectedObjects->At(0), o);
    EXPECT_TRUE(d.UndoAvailable);
    EXPECT_EQ(d.Scene.modified, 1);
    // The snapshot is taken before the object exists, so the undo scene must not contain it.
    EXPECT_EQ(d.UndoScene.objects->Find(o), -1);
  }
}

TEST_F(Creation, AMaterialIndexOutsideTheListGivesTheFirstMaterial) {
  const struct {
    int current;
    unsigned expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4000, 0}, {-1, 0}, {-2147483647 - 1, 0}};
  // With three materials, 3 is the first index past the end. The smallest int is written as a
  // subtraction because 2147483648 does not fit an int literal.
  for (const auto& k : cases) {
    Document d;
    d.Scene.currentMaterial = k.current;
    // One primitive and one infinite plane, as both take the current material.
    for (NewObjectKind kind : {NewObjectKind::Cube, NewObjectKind::GroundPlane}) {
      BasicObject* o = CreateNewObject(d, kind);
      ASSERT_TRUE(o);
      EXPECT_EQ(o->GetTexture(), k.expected) << k.current;
    }
  }
}

TEST_F(Creation, NumberingNamesTheSecondAndThirdAndOffKeepsThePlainName) {
  for (bool numbering : {true, false}) {
    EngineEnvironment().AutoNumberPrimitives = numbering;
    Document d;
    std::string names[3];
    for (std::string& name : names) name = CreateNewObject(d, NewObjectKind::Sphere)->name;
    EXPECT_EQ(names[0], "Sphere");
    // The four spheres already in the Document do not count: the first one created is still plain
    // Sphere, and numbers begin with the second.
    EXPECT_EQ(names[1], numbering ? "Sphere 2" : "Sphere");
    EXPECT_EQ(names[2], numbering ? "Sphere 3" : "Sphere");
  }
}

TEST_F(Creation, PlanesOfTheirOwnNameAreNeverNumberedLightsAndGroundPlanesAre) {
  // Writes the water and cloud material files into the folder that SetUp made the program folder.
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder_.Path()));
  const struct {
    NewObjectKind kind;
    const char* first;
    const char* second;
  } cases[] = {
      {NewObjectKind::Water, "Water", "Water"},
      {NewObjectKind::CloudPlane, "Cloud plane", "Cloud plane"},
      {NewObjectKind::GroundPlane, "Infinite plane", "Infinite plane 2"},
      {NewObjectKind::DirectionalLight, "Directional light", "Directional light 2"},
      {NewObjectKind::PointLight, "Point light", "Point light 2"},
      {NewObjectKind::SpotLight, "Spot light", "Spot light 2"},
  };
  for (const auto& k : cases) {
    Document d;
    // Both objects of a row go into the same document; the second name shows whether the first was
    // taken into account.
    EXPECT_STREQ(CreateNewObject(d, k.kind)->name, k.first);
    EXPECT_STREQ(CreateNewObject(d, k.kind)->name, k.second);
  }
}

TEST_F(Creation, UndoTakesTheNewObjectAndItsMaterialAway) {
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder_.Path()));
  // Walks the enum by number and relies on SpotLight being its last value; a kind declared after
  // it would not be reached.
  for (int kind = 0; kind <= static_cast<int>(NewObjectKind::SpotLight); ++kind) {
    Document d;
    d.Scene.modified = 0;
    // Taken before the command, since water and clouds each add a material that the undo must
    // remove again.
    const int count = d.Count(), materials = d.Scene.materials->GetItemsInContainer();
    BasicObject* o = CreateNewObject(d, static_cast<NewObjectKind>(kind));
    ASSERT_TRUE(o);
    d.RestoreUndo();
    EXPECT_EQ(d.Count(), count) << kind;
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), materials) << kind;
    EXPECT_TRUE(d.SelectedObjects->IsEmpty());
  }
}

TEST_F(Creation, AfterAPanTheNextObjectStandsAtTheNewCentre) {
  Document d;
  CreateNewObject(d, NewObjectKind::Cube);
  // The first offset moves only x, from world 100 to 160. The second is fractional and negative
  // and must give (-35.5, -12.25, -3), which shows that the centre is not snapped to the grid
  // step.
  const struct {
    VECTEUR offset;
  } pans[] = {{{-160, 50, 20}}, {{35.5, -12.25, -3}}, {{0, 0, 0}}};
  for (const auto& p : pans) {
    d.Scene.viewOffset = p.offset;
    BasicObject* cube = CreateNewObject(d, NewObjectKind::Cube);
    ExpectNear(cube->GetCenter(), {-p.offset.x, p.offset.y, p.offset.z}, "cube");
  }
}

TEST_F(Creation, WithoutAnActiveLayerNothingIsAddedAndTheMessageComesOnce) {
  RecordingUi ui;
  for (int kind = 0; kind <= static_cast<int>(NewObjectKind::SpotLight); ++kind) {
    // One index below the range of layers and one above it.
    for (int layer : {-1, 8}) {
      Document d;
      // Selected beforehand to show that a refused command leaves the selection as it was,
      // SelectOnly being reached only after a successful insertion.
      BasicObject* selected = d.Scene.objects->At(0);
      d.SelectOnly(selected);
      d.Scene.activeLayer = layer;
      const int count = d.Count(), materials = d.Scene.materials->GetItemsInContainer();
      // The recorder keeps the boxes of earlier passes, so the test compares with the number
      // before this command rather than with 1.
      const std::size_t boxes = ui.Boxes().size();
      EXPECT_EQ(CreateNewObject(d, static_cast<NewObjectKind>(kind)), nullptr) << kind;
      EXPECT_EQ(d.Count(), count);
      ASSERT_EQ(ui.Boxes().size(), boxes + 1) << kind;
      EXPECT_EQ(ui.Boxes().back().text, SceneDocument::kNoActiveLayerText);
      ASSERT_EQ(d.SelectedObjects->GetItemsInContainer(), 1);
      EXPECT_EQ(d.SelectedObjects->At(0), selected);
      EXPECT_TRUE(d.UndoAvailable);  // the snapshot stays
      // A plane's material may have been added: the undo takes it back.
      EXPECT_GE(d.Scene.materials->GetItemsInContainer(), materials);
    }
  }
}

// The six planes and lights, with the files of the program folder written.
TEST_F(Creation, EachPlaneAndLightByItsRow) {
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder_.Path()));
  const VECTEUR c{100, 50, 20};
  // Where the object must stand within the active layer.
  enum Where { First, Last };
  const struct {
    NewObjectKind kind;
    BasicObject::ObjectType type;
    const char* name;
    const char* material;  // the material's name; null: the current (2); "": none
    unsigned colour;
    // Worked out with the fixture's grid step of 5: water is at 100 + 4 * 5 = 120 and 50 - 4 * 5 =
    // 30, clouds at 100 + 8 * 5 = 140 and 50 - 8 * 5 = 10. The altitudes 10 and 100 do not come
    // from the centre.
    VECTEUR centre;
    VECTEUR rotation;
    Where where;
    bool notifies;
  } cases[] = {
      {NewObjectKind::Water, BasicObject::TypeInfinitePlane, "Water", "Default water", 3, {120, 30, 10}, {0, 0, 0}, First, true},
      {NewObjectKind::GroundPlane, BasicObject::TypeInfinitePlane, "Infinite plane", nullptr, 5, c, {0, 0, 0}, Last, false},
      {NewObjectKind::CloudPlane, BasicObject::TypeInfinitePlane, "Cloud plane", "Cumulus", 7, {140, 10, 100}, {180, 0, 0}, Last, true},
      {NewObjectKind::DirectionalLight, BasicObject::TypeDirectionalLight, "Directional light", "", 4, c, {180, 0, 0}, Last, false},
      {NewObjectKind::PointLight, BasicObject::TypePointLight, "Point light", "", 4, c, {0, 0, 0}, Last, false},
      {NewObjectKind::SpotLight, BasicObject::TypeSpotLight, "Spot light", "", 4, c, {180, 0, 0}, Last, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Document d;
    d.NotifyChange(0);
    const int materials = d.Scene.materials->GetItemsInContainer();
    BasicObject* o = CreateNewObject(d, k.kind);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->type, k.type);
    EXPECT_STREQ(o->name, k.name);
    EXPECT_EQ(Colour(o), k.colour);
    ExpectNear(o->GetCenter(), k.centre, "centre");
    VECTEUR rotation, scale;
    float sx, sy, sz;
    // Recovers the angles from the object's transform; of the values returned, only the rotation
    // is compared.
    o->GetTransformParameters(rotation, scale, sx, sy, sz);
    ExpectNear(rotation, k.rotation, "rotation");
    // Layer starts are read after the insertion. Water must be at the start of layer 1, ahead of
    // its two spheres, and the others at its last slot.
    EXPECT_EQ(d.Scene.objects->At(k.where == First ? d.Scene.layerStart[1] : d.Scene.layerStart[2] - 1), o);
    EXPECT_EQ(o->GetLayer(), 1u);
    EXPECT_EQ(d.SelectedObjects->GetItemsInContainer(), 1);
    EXPECT_TRUE(d.UndoAvailable);
    if (!k.material) {
      EXPECT_EQ(o->GetTexture(), 2u);
    } else if (*k.material) {
      // The material is appended, so its index equals the old count: 3 in this scene.
      ASSERT_EQ(d.Scene.materials->GetItemsInContainer(), materials + 1);
      EXPECT_EQ(o->GetTexture(), static_cast<unsigned>(materials));
      EXPECT_STREQ(d.Scene.materials->At(materials)->name, k.material);
    }
    if (k.material && *k.material) continue;
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), materials);
    // Kind 1 reaches the tool windows' bits beyond selection's.
    EXPECT_EQ((d.GetChangeFlags() & 0x02) != 0, k.notifies);
  }
}

TEST_F(Creation, TheGridStepPlacesWaterAndCloudsAwayFromTheCentre) {
  // The second row gives water 100 + 4 * 2 = 108 and 50 - 4 * 3 = 38, and clouds 116 and 26. The
  // third takes the clouds' y below zero, 50 - 8 * 10 = -30. The z step differs between rows
  // without changing an altitude.
  const struct {
    VECTEUR grid, water, cloud;
  } cases[] = {
      {{5, 5, 5}, {120, 30, 10}, {140, 10, 100}},
      {{2, 3, 7}, {108, 38, 10}, {116, 26, 100}},
      {{0.5, 10, 1}, {102, 10, 10}, {104, -30, 100}},
  };
  for (const auto& k : cases) {
    // Must be set before the creation, which reads the grid step when it places the object.
    EngineEnvironment().GridStep = k.grid;
    Document d;
    ExpectNear(CreateNewObject(d, NewObjectKind::Water)->GetCenter(), k.water, "water");
    ExpectNear(CreateNewObject(d, NewObjectKind::CloudPlane)->GetCenter(), k.cloud, "cloud");
  }
}

TEST_F(Creation, WatersShareOneMaterialAndAMissingFileGivesADefaultOne) {
  for (bool written : {true, false}) {
    SCOPED_TRACE(written);
    // A folder for each pass, so the files written in the first are absent in the second.
    TempFolder program;
    SetCheminInEngine(program.Path());
    if (written) {
      ASSERT_TRUE(EnsureDefaultPlaneMaterials(program.Path()));
    }
    Document d;
    const int materials = d.Scene.materials->GetItemsInContainer();
    BasicObject* first = CreateNewObject(d, NewObjectKind::Water);
    BasicObject* second = CreateNewObject(d, NewObjectKind::Water);
    // Two waters add one material: the first appends it, and the second finds an equal one in the
    // list. This holds for the default material too, as it equals none of the document's three.
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), materials + 1);
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_STREQ(first->name, "Water");
    EXPECT_STREQ(second->name, "Water");
    EXPECT_EQ(d.Scene.objects->At(d.Scene.layerStart[1]), second);  // each new water goes first
    const Texture& m = *d.Scene.materials->At(static_cast<int>(first->GetTexture()));
    if (written) {
      EXPECT_TRUE(m == DefaultWaterMaterial()) << "the file read back whole";
    } else {
      EXPECT_TRUE(m == Texture());
    }
  }
}

TEST_F(Creation, ADamagedWaterFileGivesTheDefaultMaterialNotAHalfReadOne) {
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder_.Path()));
  const std::string path = folder_.File(kDefaultWaterMaterialFile);
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  // Makes sure there is real content to cut, so that half of the file is neither empty nor nearly
  // so.
  ASSERT_GT(bytes.size(), 200u);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  Document d;
  BasicObject* water = CreateNewObject(d, NewObjectKind::Water);
  ASSERT_TRUE(water);
  // Comparing with a default Texture shows that values read before the cut did not reach the
  // scene.
  EXPECT_TRUE(*d.Scene.materials->At(static_cast<int>(water->GetTexture())) == Texture());
}

TEST_F(Creation, WaterLiftsTheCameraToItsAltitudeOnlyWhenTheStopIsOn) {
  ASSERT_TRUE(EnsureDefaultPlaneMaterials(folder_.Path()));
  const struct {
    bool stop;
    // The camera starts at altitude 5, below the water at 10: with the stop on it is raised to 10,
    // with it off it stays at 5.
    double expected;
  } cases[] = {{true, 10}, {false, 5}};
  for (const auto& k : cases) {
    Document d;
    auto* camera = new TCamera(nullptr);
    camera->center = {0, -200, 5};
    // Goes into layer 0, so the water added to layer 1 does not share a layer with the camera.
    ASSERT_TRUE(d.AddObject(camera, 0, 0));
    EngineEnvironment().StopCameraAtClipPlane = k.stop;
    CreateNewObject(d, NewObjectKind::Water);
    EXPECT_NEAR(camera->GetCenter().z, k.expected, 1e-4) << k.stop;
    // A cloud plane faces down: it is no ground and moves no camera.
    CreateNewObject(d, NewObjectKind::CloudPlane);
    // The clouds are at altitude 100, so a camera that treated them as ground would be far from
    // the expected height.
    EXPECT_NEAR(camera->GetCenter().z, k.expected, 1e-4) << k.stop;
    EngineEnvironment().StopCameraAtClipPlane = 0;
  }
}

// A species file of the given name in the test's folder; its one material
// file is absent, so the plant takes the default material.
std::string WritePlantSpecies(const TempFolder& folder, const std::string& file, const std::string& name) {
  Species species;
  species.speciesNumber = 4;
  species.materials = {{"Plants\\bark.mat", {0, 0.5f, 0}}};
  TurtleState start;
  start.heading = {0, 0, 1};
  species.turtleState = EncodeTurtleState(start);
  TDib24 preview(100, 100);
  const std::string path = folder.File(file);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(SaveKindFile(path, [&](TDataStream& stream) {
              return WriteSpeciesFile(species, stream, preview, nullptr, &name);
            }),
            SaveResult::kSaved);
  return path;
}

TEST_F(Creation, PlantsAreNumberedFromTheirNameStandOnTheGroundAndMarkTheScene) {
  RecordingUi ui;
  TestClock clock;
  // The document is a temporary that is destroyed with its plant at the end of this statement.
  // What remains is the current species, which the CreatePlant calls below grow in another
  // document.
  ASSERT_TRUE(LoadSpeciesAndCreatePlant(*std::make_unique<Document>(), WritePlantSpecies(folder_, "plum.veg", "Plum")));
  // Numbering starts over in the new document, so the plant of the temporary one does not count.
  // The last offset has a z of 400 to show that the altitude stays 0 whatever the view's height.
  const struct {
    const char* name;
    VECTEUR offset;
  } cases[] = {{"Plum", {-100, 50, 20}}, {"Plum 2", {35.5, -12.25, -3}}, {"Plum 3", {0, 0, 400}}};
  Document d;
  // Differs from the plants' colour 2, so a plant that took the scene's colour would be noticed.
  d.Scene.currentWireframeColour = 5;
  d.Scene.modified = 0;
  for (const auto& c : cases) {
    d.Scene.viewOffset = c.offset;
    const int count = d.Count();
    BasicObject* plant = CreatePlant(d);
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->type, BasicObject::TypePlant);
    EXPECT_STREQ(plant->name, c.name);
    EXPECT_EQ(Colour(plant), 2u);
    ExpectNear(plant->GetCenter(), {-c.offset.x, c.offset.y, 0}, c.name);
    EXPECT_EQ(d.Count(), count + 1);
    EXPECT_EQ(d.Scene.objects->At(d.Scene.layerStart[2] - 1), plant);  // the active layer's end
    ASSERT_EQ(d.SelectedObjects->GetItemsInContainer(), 1);
    EXPECT_EQ(d.SelectedObjects->At(0), plant);
    EXPECT_TRUE(d.Scene.modified);
  }
  EXPECT_FALSE(d.UndoAvailable);  // no snapshot of its own
}

TEST_F(Creation, UndoRemovesAPlantWithThePreviousChange) {
  RecordingUi ui;
  TestClock clock;
  WritePlantSpecies(folder_, "plum.veg", "Plum");
  ASSERT_TRUE(LoadSpeciesAndCreatePlant(*std::make_unique<Document>(), folder_.File("plum.veg")));
  Document d;
  const int count = d.Count();
  ASSERT_TRUE(CreateNewObject(d, NewObjectKind::Sphere));
  ASSERT_TRUE(CreatePlant(d));
  EXPECT_EQ(d.Count(), count + 2);
  // The only snapshot is the one taken before the sphere. Restoring it removes the sphere and,
  // since the plant took none, the plant as well.
  d.RestoreUndo();
  EXPECT_EQ(d.Count(), count);
}

TEST_F(Creation, AnUnreadableSpeciesFileSaysSoAndKeepsTheSpecies) {
  RecordingUi ui;
  TestClock clock;
  const std::string good = WritePlantSpecies(folder_, "pine.veg", "Pine");
  // Loads a valid species first, so there is one to keep when the reads below fail.
  ASSERT_TRUE(LoadSpeciesAndCreatePlant(*std::make_unique<Document>(), good));
  std::vector<std::uint8_t> bytes = ReadFileBytes(good);
  // Cuts only the last 10 bytes, so the read fails late, after most of the species has been read;
  // a reader that filled the current species as it went would be caught.
  bytes.resize(bytes.size() - 10);
  ASSERT_TRUE(WriteFileBytes(folder_.File("cut.veg"), bytes));
  for (const std::string& path : {folder_.File("cut.veg"), folder_.File("missing.veg")}) {
    Document d;
    d.Scene.modified = 0;
    const int count = d.Count();
    const std::size_t boxes = ui.Boxes().size();
    EXPECT_EQ(LoadSpeciesAndCreatePlant(d, path), nullptr);
    ASSERT_EQ(ui.Boxes().size(), boxes + 1) << path;
    EXPECT_EQ(ui.Boxes().back().text, "Unable to read file " + path + ".");
    EXPECT_EQ(ui.Boxes().back().flags & kMbIconMask, unsigned{kMbIconError});
    EXPECT_EQ(d.Count(), count);
    EXPECT_FALSE(d.Scene.modified);
    // The path recorded with the current species must still be that of the valid file.
    EXPECT_EQ(CurrentPlantSpecies().speciesPath, good);
  }
}

TEST_F(Creation, WithoutAnActiveLayerAPlantIsNotInserted) {
  RecordingUi ui;
  TestClock clock;
  ASSERT_TRUE(LoadSpeciesAndCreatePlant(*std::make_unique<Document>(), WritePlantSpecies(folder_, "plum.veg", "Plum")));
  Document d;
  d.Scene.activeLayer = -1;
  d.Scene.modified = 0;
  const int count = d.Count();
  EXPECT_EQ(CreatePlant(d), nullptr);
  EXPECT_EQ(d.Count(), count);
  // Creating a plant marks the scene only after the document has accepted it.
  EXPECT_FALSE(d.Scene.modified);
  EXPECT_EQ(ui.Boxes().back().text, SceneDocument::kNoActiveLayerText);
}

// An object file of a sphere of material 3 among four, named "Pebble",
// saved away from the centre.
std::string WritePebble(const TempFolder& folder) {
  TPaysage source;
  // Four materials give the pebble's index 3 a meaning in the source scene. A Document has only
  // three, so the import must bring the material along and give it an index of its own.
  for (const char* name : {"Zero", "One", "Two", "Three"}) {
    auto* material = new Texture();
    std::strcpy(material->name, name);
    material->colourMode = Texture::ColourProcedural;
    source.materials->Add(material);
  }
  // Stays on the stack and is not added to the source scene; WriteObjectFile is given it directly,
  // so nothing else deletes it.
  Sph pebble(3);
  pebble.SetName("Pebble");
  CreationContext context(source);
  // Far from the (100, 50, 20) that the import must produce, so a position kept from the file
  // would show.
  pebble.MoveTo(500, -70, 9, &context.info);
  const std::string path = folder.File("pebble.vob");
  std::string description = "object";
  EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteObjectFile(source, pebble, s, &description); }),
            SaveResult::kSaved);
  return path;
}

TEST_F(Creation, ObjectFilesComeInAtTheCentreWithTheCurrentChoices) {
  // Each line is one triangle, three corners of three coordinates, without a name; the object's
  // name Rock then comes from the file's name.
  const std::string raw = "0 0 0 10 0 0 0 10 0\n0 0 0 0 10 0 0 0 10\n";
  ASSERT_TRUE(WriteFileBytes(folder_.File("rock.raw"), std::vector<std::uint8_t>(raw.begin(), raw.end())));
  const std::string pebble = WritePebble(folder_);
  const struct {
    std::string file;
    const char* name;
    // The raw object arrives with material 0 and takes the current one, 2. The pebble arrives with
    // a material of its own and keeps it.
    int material;  // -1: the scene's material named Three
  } cases[] = {{"rock.raw", "Rock", 2}, {"pebble.vob", "Pebble", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Document d;
    d.Scene.modified = 0;
    d.NotifyChange(0);
    const int count = d.Count();
    BasicObject* object = InsertObjectFile(d, folder_.File(c.file));
    ASSERT_TRUE(object);
    EXPECT_STREQ(object->name, c.name);
    if (c.material >= 0) {
      EXPECT_EQ(object->GetTexture(), unsigned(c.material));
    } else {
      // Checked before the index is used to look up the material on the next line.
      ASSERT_LT(object->GetTexture(), unsigned(d.Scene.materials->GetItemsInContainer()));
      EXPECT_STREQ(d.Scene.materials->At(static_cast<int>(object->GetTexture()))->name, "Three");
    }
    EXPECT_EQ(Colour(object), 5u);
    ExpectNear(object->GetCenter(), {100, 50, 20}, c.name);
    EXPECT_EQ(d.Count(), count + 1);
    EXPECT_EQ(d.SelectedObjects->At(0), object);
    EXPECT_TRUE(d.Scene.modified);
    // Compares all the bits of change 18, so a notification that sets only some of them fails.
    EXPECT_EQ(d.GetChangeFlags() & SceneDocument::ChangeBits(18), SceneDocument::ChangeBits(18));
    EXPECT_FALSE(d.UndoAvailable);
  }
}

TEST_F(Creation, AnObjectFileThatDoesNotReadOrFindsNoLayerChangesNothing) {
  RecordingUi ui;
  // Also leaves the whole pebble.vob in the folder, which the last row needs: that file reads well
  // and is refused only for lack of a layer.
  std::vector<std::uint8_t> bytes = ReadFileBytes(WritePebble(folder_));
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(WriteFileBytes(folder_.File("cut.vob"), bytes));
  const struct {
    std::string file;
    int layer;
    std::string message;
  } cases[] = {
      {"cut.vob", 1, "Unable to read file " + folder_.File("cut.vob") + "."},
      {"missing.raw", 1, "Unable to read file " + folder_.File("missing.raw") + "."},
      {"pebble.vob", -1, SceneDocument::kNoActiveLayerText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Document d;
    d.Scene.activeLayer = c.layer;
    d.Scene.modified = 0;
    const int count = d.Count();
    const std::size_t boxes = ui.Boxes().size();
    EXPECT_EQ(InsertObjectFile(d, folder_.File(c.file)), nullptr);
    // Exactly one message for each failure: an unreadable file is reported by the import, a
    // missing layer by AddObject, and neither is followed by the other.
    ASSERT_EQ(ui.Boxes().size(), boxes + 1);
    EXPECT_EQ(ui.Boxes().back().text, c.message);
    EXPECT_EQ(d.Count(), count);
    EXPECT_FALSE(d.Scene.modified);
  }
}

// An imported group of two meshes, from a raw file of two named objects and
// from a DXF file of two layers: its meshes stand on its layer, a snapshot of
// one of them keeps the whole group for undo, and removing one takes it out
// of the group and nowhere else.
TEST_F(Creation, AnImportedGroupsMeshesLeaveItCleanly) {
  // A word before the coordinates names the object, so these two lines give two meshes of one
  // triangle each.
  const std::string raw = "Left 0 0 0 10 0 0 0 10 0\nRight 20 0 0 30 0 0 20 10 5\n";
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (const char* layer : {"0", "WALL"}) {
    dxf += "0\n3DFACE\n8\n" + std::string(layer) + "\n";
    // The layers lie at different heights, so the two meshes have different boxes and the group's
    // box must cover both.
    const int z = layer[0] == '0' ? 0 : 3;
    const int corners[3][3] = {{0, 0, z}, {2, 0, z}, {0, 1, z + 1}};
    // The codes are paired with values on separate lines: 10, 20 and 30 carry x, y and z of the
    // first corner, 11, 21 and 31 those of the second. The corner's number is also added to the
    // value, so the second corner's x is written as 2 + 1 = 3 under code 11.
    for (int c = 0; c < 3; ++c)
      for (int axis = 0; axis < 3; ++axis)
        dxf += std::to_string(10 * (axis + 1) + c) + "\n" + std::to_string(corners[c][axis] + c) + "\n";
  }
  dxf += "0\nENDSEC\n0\nEOF\n";
  for (const auto& [file, text] : {std::pair{"two.raw", raw}, std::pair{"two.dxf", dxf}}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(WriteFileBytes(folder_.File(file), std::vector<std::uint8_t>(text.begin(), text.end())));
    Document d;
    auto* group = dynamic_cast<TAggregate*>(InsertObjectFile(d, folder_.File(file)));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children->GetItemsInContainer(), 2);
    // Grows into the union of the meshes' world boxes, which the group's stored box must match.
    TBoundingBox meshes;
    for (BasicObject* mesh : *group->children) {
      EXPECT_EQ(mesh->parent, group);
      EXPECT_EQ(mesh->GetLayer(), 1u);
      mesh->IncludeObjectInBox(meshes, false, true);
    }
    ExpectNear(group->box.min, meshes.min, "box");
    ExpectNear(group->box.max, meshes.max, "box");

    // The undo may replace the objects, so the group is found again by its index and not through
    // the old pointer.
    const int at = d.Scene.objects->Find(group);
    BasicObject* left = (*group->children)[0];
    const VECTEUR before = left->GetCenter();
    d.SelectOnly(left);
    // The selection is a mesh inside the group, and the single copy must stand for the whole
    // group; otherwise the undo could not bring both meshes back.
    d.SaveUndo(d.SelectedObjects);
    ASSERT_NE(d.UndoCopies, nullptr);
    EXPECT_EQ(d.UndoCopies->GetItemsInContainer(), 1);
    left->MoveOf(5, 0, 0, nullptr);
    d.RestoreUndo();
    auto* restored = dynamic_cast<TAggregate*>(d.Scene.objects->At(at));
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->children->GetItemsInContainer(), 2);
    ExpectNear((*restored->children)[0]->GetCenter(), before, "undone");

    // There is one entry more than there are layers, the last being the end of the final layer.
    const std::vector<int> layers(d.Scene.layerStart, d.Scene.layerStart + TPaysage::kLayers + 1);
    const int count = d.Count();
    BasicObject* right = (*restored->children)[1];
    d.RemoveObject(right);
    EXPECT_EQ(right->parent, nullptr);
    EXPECT_EQ(restored->children->Find(right), -1);
    EXPECT_EQ(restored->children->GetItemsInContainer(), 1);
    ExpectNear(restored->GetCenter(), (*restored->children)[0]->GetCenter(), "centre");
    // The mesh was a child and not an entry of the scene's list, so neither the count nor the
    // layer starts may change.
    EXPECT_EQ(d.Count(), count);
    EXPECT_EQ(std::vector<int>(d.Scene.layerStart, d.Scene.layerStart + TPaysage::kLayers + 1), layers);
    // RemoveObject only detaches the mesh, which leaves its deletion to the caller.
    delete right;
  }
}

// ezdxf's R12 file of two layers comes in as one group whose meshes all take
// the current material.
TEST_F(Creation, ADxfFileOfTwoLayersTakesTheCurrentMaterial) {
  const std::string python = "/usr/bin/python3";
  // Without the interpreter the test fails here instead of being skipped.
  ASSERT_TRUE(ToolPresent(python));
  std::string output;
  // The script writes r12.dxf into the test's folder; whatever it printed is added to the failure
  // message.
  ASSERT_EQ(RunProgram({python, SourcePath("app/scene/testdata/dxf_files.py"), "write", folder_.Path()}, &output, true), 0) << output;
  Document d;
  BasicObject* object = InsertObjectFile(d, folder_.File("r12.dxf"));
  ASSERT_TRUE(object);
  auto* group = dynamic_cast<TAggregate*>(object);
  ASSERT_TRUE(group);
  EXPECT_GE(group->children->GetItemsInContainer(), 2);
  // Setting the material on the group must reach its meshes, each of which is asked for its own
  // index.
  for (BasicObject* mesh : *group->children) EXPECT_EQ(mesh->GetTexture(), 2u) << mesh->name;
  ExpectNear(object->GetCenter(), {100, 50, 20}, "dxf");
}

}  // namespace
