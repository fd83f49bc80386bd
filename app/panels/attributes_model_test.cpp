// The attributes panel without a window: the band's texts, the rename, the
// edited list, the Aspect tab's kinds, fields and appliers, and the
// Numerics tab's values and edits, checked against the engine's own
// getters.
#include "app/panels/attributes_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/panels/panels_test_scene.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"

namespace {

using namespace attributes;
using panels_test::Named;

// A document whose selection is the given objects, in order, all in layer 0.
struct Doc {
  SceneDocument document;
  explicit Doc(std::vector<BasicObject*> objects, bool select = true) {
    // Gives index 0 a material, so that a material added later by a test gets index 1.
    document.Scene.materials->Add(new Texture);
    for (BasicObject* o : objects) {
      // The tests hand over objects made with new and do not delete them afterwards.
      document.AddObject(o, -1, 0);
      if (select) document.SetObjectSelected(o, true);
    }
    // Cleared last, so that a flag seen later comes from the action under test and not from
    // setting up the scene.
    document.Scene.modified = 0;
  }
  // A copy in selection order; it does not follow later changes of the selection.
  std::vector<BasicObject*> Selected() {
    return std::vector<BasicObject*>(document.SelectedObjects->begin(), document.SelectedObjects->end());
  }
};

// Runs DescribeSelection over selections that each isolate one rule: no objects, a shared name,
// differing types, and the edit button, which needs exactly one terrain or mesh. Names are
// compared by case, so "A" and "a" give an empty name but still "Sphere (2)".
TEST(AttributesBand, NamesTypesAndTheEditButtonFollowTheSelection) {
  struct Case {
    const char* what;
    // A function and not a ready list, so each case builds its objects only when its own document
    // is about to take them.
    std::function<std::vector<BasicObject*>()> make;
    bool any;
    std::string name, type;
    bool edit;
  } cases[] = {
      {"nothing", [] { return std::vector<BasicObject*>{}; }, false, "", "", false},
      {"two spheres", [] { return std::vector<BasicObject*>{Named(new Sph, "s"), Named(new Sph, "s")}; }, true, "s",
       "Sphere (2)", false},
      {"sphere and cube", [] { return std::vector<BasicObject*>{Named(new Sph, "a"), Named(new TCube, "b")}; }, true, "",
       "Mixed objects (2)", false},
      {"one terrain", [] { return std::vector<BasicObject*>{Named(new Terrain(3, 2, 0), "t")}; }, true, "t",
       "Terrain (1)", true},
      {"one mesh", [] { return std::vector<BasicObject*>{Named(new TMesh, "m")}; }, true, "m", "3D Mesh (1)", true},
      {"two terrains", [] { return std::vector<BasicObject*>{new Terrain(3, 2, 0), new Terrain(3, 2, 0)}; }, true, "",
       "Terrain (2)", false},
      {"names differ only in case", [] { return std::vector<BasicObject*>{Named(new Sph, "A"), Named(new Sph, "a")}; },
       true, "", "Sphere (2)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc(c.make());
    const Band band = DescribeSelection(*doc.document.SelectedObjects);
    EXPECT_EQ(band.any, c.any);
    // These terrains are not given names, so the case makes no claim about the name and checks
    // only the type text and the button.
    if (c.what != std::string("two terrains")) {
      EXPECT_EQ(band.name, c.name);
    }
    EXPECT_EQ(band.typeText, c.type);
    EXPECT_EQ(band.editObject, c.edit);
  }
}

TEST(AttributesBand, ARenameGivesEveryObjectTheNameCutAndMarksTheScene) {
  BasicObject* a = Named(new Sph, "a");
  BasicObject* b = Named(new TCube, "b");
  BasicObject* c = Named(new Sph, "c");
  // Added without selecting, so that b stays outside the selection and can show that the rename
  // leaves it alone.
  Doc doc({a, b, c}, false);
  doc.document.SetObjectSelected(a, true);
  doc.document.SetObjectSelected(c, true);
  doc.document.NotifyChange(0);
  // Taken just before the rename, so that the last check sees only the bits the rename itself
  // raised.
  const std::uint32_t before = doc.document.GetChangeFlags();
  // Twenty-six letters, three more than the field holds, so the name must end in w.
  RenameSelection(doc.document, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_STREQ(a->name, "abcdefghijklmnopqrstuvw");
  EXPECT_STREQ(c->name, "abcdefghijklmnopqrstuvw");
  EXPECT_STREQ(b->name, "b");
  EXPECT_EQ(doc.document.Scene.modified, 1) << "else the scene closes without asking and the names are lost";
  EXPECT_EQ(doc.document.GetChangeFlags() & ~before, 0x40u) << "only the object list";
}

TEST(AttributesBand, PanelTipsByControlAndCursor) {
  EXPECT_EQ(PanelTip(10199, true, false), "Name of selected objects");
  EXPECT_EQ(PanelTip(10389, true, false), "Edit selected object");
  EXPECT_EQ(PanelTip(0, true, true), "Type of selected objects [number]");
  EXPECT_EQ(PanelTip(0, true, false), "");
  EXPECT_EQ(PanelTip(0, false, false), "No objects selected");
  // An id the panel does not know gives no tip, whatever the two flags say.
  EXPECT_EQ(PanelTip(10386, true, true), "");
}

// Walks one list through a first fill, a repeat, a reordering, a removal and a swap. Take must
// report true only where the set of objects changed.
TEST(EditedObjects, RefillsOnlyWhenTheSetOfSelectedObjectsChanges) {
  BasicObject* a = new Sph;
  BasicObject* b = new Sph;
  BasicObject* c = new Sph;
  Doc doc({a, b, c});
  EditedObjects edited;
  EXPECT_TRUE(edited.Take(*doc.document.SelectedObjects));
  EXPECT_FALSE(edited.Take(*doc.document.SelectedObjects));
  // The same set in another order keeps the list's order.
  doc.document.DeselectAll();
  // The same three objects in the order c, a, b. The list must still read a, b, c afterwards.
  for (BasicObject* o : {c, a, b}) doc.document.SetObjectSelected(o, true);
  EXPECT_TRUE(edited.InStep(*doc.document.SelectedObjects));
  EXPECT_FALSE(edited.Take(*doc.document.SelectedObjects));
  EXPECT_EQ(edited.Objects(), (std::vector<BasicObject*>{a, b, c}));
  doc.document.SetObjectSelected(b, false);
  EXPECT_FALSE(edited.InStep(*doc.document.SelectedObjects));
  // A real change refills in the selection's present order, which is why c now precedes a.
  EXPECT_TRUE(edited.Take(*doc.document.SelectedObjects));
  EXPECT_EQ(edited.Objects(), (std::vector<BasicObject*>{c, a}));
  // Same count, one object swapped for another.
  doc.document.SetObjectSelected(a, false);
  // The list holds c and a, the selection c and b. Both count two, so only the membership test can
  // notice the swap.
  doc.document.SetObjectSelected(b, true);
  EXPECT_FALSE(edited.InStep(*doc.document.SelectedObjects));
}

// Checks first the kind found for a list of types, then the controls shown for each kind. A
// directional and a laser light share a kind; a point and a spot light do not.
TEST(AspectKinds, TheKindOfTheSelectionAndItsControls) {
  struct Case {
    std::vector<BasicObject::ObjectType> types;
    int kind;
  } cases[] = {
      {{BasicObject::TypeSphere, BasicObject::TypeGroup, BasicObject::TypeTerrain}, kKindOrdinary},
      {{BasicObject::TypeDirectionalLight, BasicObject::TypeLaserLight}, kKindDirectional},
      {{BasicObject::TypePointLight}, kKindPoint},
      {{BasicObject::TypeSpotLight, BasicObject::TypeSpotLight}, kKindSpot},
      {{BasicObject::TypeCamera}, kKindCamera},
      {{BasicObject::TypePointLight, BasicObject::TypeSpotLight}, kKindMixed},
      {{BasicObject::TypeSphere, BasicObject::TypeCamera}, kKindMixed},
  };
  for (const Case& c : cases) {
    // Owns the objects, since no document takes them here; it has to outlive the raw pointers in
    // objects.
    std::vector<std::unique_ptr<Sph>> owned;
    std::vector<BasicObject*> objects;
    for (BasicObject::ObjectType t : c.types) {
      owned.push_back(std::make_unique<Sph>());
      // Spheres with a changed type field are enough, because KindOf reads nothing else of an
      // object.
      owned.back()->type = t;
      objects.push_back(owned.back().get());
    }
    EXPECT_EQ(SelectionKind(objects), c.kind) << c.types.size();
  }
  // The visibility table: rows of controls, columns the kinds 0..5.
  using namespace aspect;
  // States the visibility by control, while ShownControls builds it by kind, so the two are
  // written independently. A new control or kind needs an entry here too.
  const struct Row {
    std::vector<int> ids;
    std::set<int> kinds;
  } rows[] = {
      {{kMaterial, kLoadButton, kBox}, {1}},
      {{kColourLabel, kColour}, {2, 3, 4}},
      {{kCameras, kStoreCamera, kKeepLevel}, {5}},
      {{kLabel1, kField1, kSpin1}, {2, 3, 4, 5}},
      {{kLabel2, kSpread, kSpin2}, {4}},
      {{kPointsAtCamera}, {2}},
      {{kLabel3, kField3, kSpin3}, {4, 5}},
      {{kLabel4, kField4, kSpin4}, {1, 3, 4, 5}},
      {{kWireColour}, {0, 1, 2, 3, 4, 5}},
  };
  for (int kind = 0; kind <= 5; ++kind) {
    const std::vector<int> shown = ShownControls(kind);
    // Compared as sets: the order of the controls and any repeats are not checked.
    const std::set<int> got(shown.begin(), shown.end());
    std::set<int> want;
    for (const Row& row : rows)
      if (row.kinds.count(kind)) want.insert(row.ids.begin(), row.ids.end());
    EXPECT_EQ(got, want) << "kind " << kind;
  }
}

TEST(AspectLights, SpotFieldsBlankWhereTheyDifferAndTypingGivesAll) {
  // The three lights share everything but power, so exactly one field must come out blank while
  // the others show a value.
  auto spot = [](float power) {
    auto* s = new TSpotLight;
    s->power = power;
    s->coneCosine = std::cos(30 * 0.0174532925f);
    s->falloff = 0.25f;
    s->size = 0.1f;
    return s;
  };
  Doc doc({spot(100), spot(100), spot(50)});
  const AspectView view = ReadAspect(doc.document.Scene, doc.Selected());
  using namespace aspect;
  EXPECT_EQ(view.kind, kKindSpot);
  EXPECT_EQ(view.texts.at(kField4), "");
  // The cosine of 30 degrees must come back as the angle, through SpreadText.
  EXPECT_EQ(view.texts.at(kSpread), "30.00\xB0");
  EXPECT_EQ(view.texts.at(kField3), "25%");
  EXPECT_EQ(view.texts.at(kField1), "11.54\xB0") << "asin(0.2) in degrees";
  EXPECT_EQ(view.labels.at(kLabel4), "Power");
  // Only the power field is in the edits, so the other values must survive. The third light, which
  // had 50, must take 75 like the others.
  EXPECT_TRUE(ApplyLightFields(doc.Selected(), kKindSpot, {{kField4, "75"}}));
  for (BasicObject* o : doc.Selected()) {
    EXPECT_EQ(static_cast<TSpotLight*>(o)->power, 75);
    EXPECT_FLOAT_EQ(static_cast<TSpotLight*>(o)->size, 0.1f) << "an untouched field is not written";
  }
  // One real edit together with an empty one: the size changes and the empty spread text is passed
  // over.
  ApplyLightFields(doc.Selected(), kKindSpot, {{kField1, "10"}, {kSpread, ""}});
  // Half the sine of 10 degrees is 0.0868, and reading it back must give 10.00 again.
  EXPECT_NEAR(static_cast<TLight*>(doc.Selected()[0])->size, 0.0868, 1e-4);
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).texts.at(kField1), "10.00\xB0");
  EXPECT_FALSE(ApplyLightFields(doc.Selected(), kKindSpot, {{kField1, ""}, {kField4, ""}})) << "empty changes nothing";
}

// Covers the limits of the light readers: channels above 1, sizes whose doubled value is no sine,
// cosines above 1, and channels that differ.
TEST(AspectLights, ColoursMixedGreyAndOutOfRangeValuesNeverPrintNan) {
  auto* a = new TPointLight;
  auto* b = new TPointLight;
  // Chosen for the conversion to bytes: 1 gives 255, 0.5 gives 127.5 and is cut to 127, and 2 is
  // held at 255.
  a->colour = b->colour = VECFLOAT{1, 0.5f, 2};
  // Set on one light only, so the first reading finds differing sizes. Once b has it as well, the
  // clamped 1.4 reads as 90 degrees.
  a->size = 0.7f;  // asin(1.4)
  Doc doc({a, b});
  AspectView view = ReadAspect(doc.document.Scene, doc.Selected());
  EXPECT_EQ(view.colour, (CLR{255, 127, 255})) << "bytes saturate";
  EXPECT_EQ(view.texts.at(aspect::kField1), "") << "sizes differ";
  b->size = 0.7f;
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).texts.at(aspect::kField1), "90.00\xB0");
  // Clamped to a cosine of 1, whose angle is 0.
  EXPECT_EQ(SpreadText(1.5f), "0.00\xB0");
  // Only red differs now, and that alone must turn the whole colour grey.
  b->colour.x = 0.25f;
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).colour, (CLR{192, 192, 192}));
  // In the order blue, green, red this is a red of 255 and a green of 51, so x becomes 1, y
  // becomes 0.2 and z becomes 0.
  ApplyLightColour(doc.Selected(), CLR{0, 51, 255});
  EXPECT_FLOAT_EQ(a->colour.x, 1);
  EXPECT_FLOAT_EQ(b->colour.y, 0.2f);
  EXPECT_FLOAT_EQ(b->colour.z, 0);
}

TEST(AspectLights, DirectionalLightsPointAtTheCameraTogether) {
  auto* a = new TDirectionLight;
  auto* b = new TDirectionLight;
  auto* c = new TDirectionLight;
  a->pointsAtCamera = b->pointsAtCamera = c->pointsAtCamera = 1;
  // The camera is in the scene but not selected, because selecting it would make the kind mixed.
  Doc doc({a, b, c, Named(new TCamera, "cam")}, false);
  // The casts give the braced list a single element type, which three pointers of a derived class
  // would not match to BasicObject*.
  for (BasicObject* o : {static_cast<BasicObject*>(a), static_cast<BasicObject*>(b), static_cast<BasicObject*>(c)})
    doc.document.SetObjectSelected(o, true);
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).pointsAtCamera, kChecked);
  // One flag out of three differs, so the box must show the third state.
  b->pointsAtCamera = 0;
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).pointsAtCamera, kIndeterminate);
  TDrawInfo info;
  info.scene = &doc.document.Scene;
  // Starts at the opposite value, so the 0 found afterwards can only come from SetPointsAtCamera.
  EngineEnvironment().pointsAtCamera = 1;
  SetPointsAtCamera(doc.Selected(), false, info);
  for (auto* l : {a, b, c}) EXPECT_EQ(l->pointsAtCamera, 0);
  EXPECT_EQ(EngineEnvironment().pointsAtCamera, 0) << "byte 132 follows";
  // Lasers alone: the box has nothing to show.
  Doc lasers({new TLaserLight});
  // A laser has the directional kind but is not found as a TDirectionLight, which leaves the list
  // behind the check box empty.
  const AspectView laserView = ReadAspect(lasers.document.Scene, lasers.Selected());
  EXPECT_EQ(laserView.kind, kKindDirectional);
  EXPECT_FALSE(laserView.pointsAtCameraEnabled);
  EXPECT_EQ(laserView.pointsAtCamera, kUnchecked);
}

// Reads one camera with two stored ones beside it, then types values at and beyond the limits of
// each field.
TEST(AspectCamera, FocalFocusBlurAndTheStoredCameras) {
  auto* camera = static_cast<TCamera*>(Named(new TCamera, "Camera 2"));
  // Stored as halves: 17.5 must show as 35mm, and the blur of 0.1 as 20.00%.
  camera->focal = 17.5f;
  camera->blur = 0.1f;
  camera->focus = 123.456f;
  Doc doc({camera});
  TPaysage& scene = doc.document.Scene;
  panels_test::AddStoredCameras(scene, {"Camera 1", "Camera 2"});
  // Makes "Camera 1" the current entry, so the read overwrites it with the scene camera and both
  // entries end up with the name "Camera 2".
  scene.activeStoredCamera = 0;
  const AspectView view = ReadAspect(scene, doc.Selected());
  using namespace aspect;
  EXPECT_EQ(view.texts.at(kField1), "35mm");
  EXPECT_EQ(view.texts.at(kField4), "123.46");
  EXPECT_EQ(view.texts.at(kField3), "20.00%");
  EXPECT_EQ(view.cameras, (std::vector<std::string>{"Camera 2", "Camera 2"})) << "the write-back copies the name too";
  EXPECT_EQ(view.cameraSelection, 0) << "the first entry named as the scene camera";
  EXPECT_EQ(view.cameraText, "Camera 2");
  // The pointer to member lets one loop check three different fields.
  struct Edit {
    int id;
    const char* text;
    float TCamera::*field;
    float expected;
  } edits[] = {{kField1, "50", &TCamera::focal, 25},
               {kField1, "2", &TCamera::focal, 4},
               {kField3, "0", &TCamera::blur, 0},
               {kField3, "20", &TCamera::blur, 0.1f},
               {kField3, "1e9", &TCamera::blur, 0},
               {kField4, "-5", &TCamera::focus, 0}};
  // The edits run one after another on the same camera, each checking only its own field. A focal
  // of 2 is raised to 8 and halved to 4; a blur of 1e9 is beyond the limit and becomes 0; a
  // negative focus stops at 0.
  for (const Edit& e : edits) {
    EXPECT_TRUE(ApplyCameraFields(*camera, {{e.id, e.text}}));
    EXPECT_FLOAT_EQ(camera->*e.field, e.expected) << e.text;
  }
}

// One valid case and four that must fail: a negative index, an index equal to the count, an empty
// list, and a scene without a camera.
TEST(AspectCamera, TheWriteBackOnlyIntoAStoredCameraThatExists) {
  struct Case {
    const char* what;
    int stored;
    int index;
    bool camera;
    bool written;
  } cases[] = {{"index below the count", 2, 1, true, true},
               {"-1 after a Delete", 2, -1, true, false},
               {"past the list", 2, 2, true, false},
               {"empty list", 0, 0, true, false},
               {"no scene camera", 2, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc({});
    TPaysage& scene = doc.document.Scene;
    if (c.camera) doc.document.AddObject(Named(new TCamera, "scene camera"), -1, 0);
    // Ensures a list exists, so that the "empty list" case tests a count of 0 and not a missing
    // list.
    if (!scene.storedCameras) scene.storedCameras = new TArray<TCamera>;
    for (int k = 0; k < c.stored; ++k) scene.storedCameras->Add(TCamera());
    scene.activeStoredCamera = c.index;
    EXPECT_EQ(WriteBackStoredCamera(scene), c.written);
    // A write-back replaces an entry or does nothing; it must not lengthen the list.
    EXPECT_EQ(scene.storedCameras->GetItemsInContainer(), c.stored);
    if (c.written) {
      // The stored cameras were added without names, so finding this one shows that the scene
      // camera was copied.
      EXPECT_STREQ((*scene.storedCameras)[c.index].name, "scene camera");
    }
  }
}

TEST(AspectOrdinary, MaterialsBoxAndWireframeColour) {
  // The two spheres start with materials 0 and 1, so the first reading has no common material and
  // a blank scale.
  auto* a = new Sph(0);
  auto* b = new Sph(1);
  Doc doc({a, b});
  auto* second = new Texture;
  // Shown with two decimals, hence the expected 0.12.
  second->scale = 0.123f;
  doc.document.Scene.materials->Add(second);
  AspectView view = ReadAspect(doc.document.Scene, doc.Selected());
  EXPECT_EQ(view.commonMaterial, -1);
  EXPECT_EQ(view.texts.at(aspect::kField4), "");
  a->SetTexture(1);
  view = ReadAspect(doc.document.Scene, doc.Selected());
  EXPECT_EQ(view.commonMaterial, 1);
  EXPECT_EQ(view.texts.at(aspect::kField4), "0.12");
  EXPECT_EQ(view.box, kUnchecked);
  // Set on one of two objects, which must give the third state and not a tick.
  a->flags |= BasicObject::kBoxOnlyBit;
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).box, kIndeterminate);
  SetBoxOnly(*doc.document.SelectedObjects, true);
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).box, kChecked);
  // Only the low three bits count, so 13 becomes 5, for the objects as well as for the colour of
  // new ones.
  SetWireColour(doc.document, 13);
  EXPECT_EQ(a->GetWireFrameColor(), 5u);
  EXPECT_EQ(doc.document.Scene.currentWireframeColour, 5);
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).wireColour, 5);
  // One object with another colour is enough for -1.
  b->SetWireFrameColor(2);
  EXPECT_EQ(ReadAspect(doc.document.Scene, doc.Selected()).wireColour, -1);
  EXPECT_EQ(WireColour(1), (CLR{0, 127, 255})) << "red 255, green 127, blue 0";
}

TEST(AspectOrdinary, TheFirstMaterialSkipsCamerasAndLightsAndDescendsIntoGroups) {
  auto* camera = new TCamera;
  auto* light = new TPointLight;
  // Nested so that the search has to go down twice: from outer to inner, then to the sphere with
  // material 3. The spheres numbered 4 to 6 show that no later one is taken by mistake.
  Group* inner = panels_test::GroupOf("inner", {new Sph(3), new Sph(4)});
  Group* outer = panels_test::GroupOf("outer", {inner, new Sph(5)});
  auto* last = new Sph(6);
  Doc doc({camera, light, outer, last});
  EXPECT_EQ(FirstMaterialIndex(*doc.document.SelectedObjects), 3);
  // Deselecting from the front of the list leaves the next candidate, material 6, and then only
  // the camera and the light.
  doc.document.SetObjectSelected(outer, false);
  EXPECT_EQ(FirstMaterialIndex(*doc.document.SelectedObjects), 6);
  doc.document.SetObjectSelected(last, false);
  EXPECT_EQ(FirstMaterialIndex(*doc.document.SelectedObjects), 0) << "cameras and lights alone";
  // A group without children has no material to offer, so the answer falls back to 0.
  Doc empty({panels_test::GroupOf("empty", {})});
  EXPECT_EQ(FirstMaterialIndex(*empty.document.SelectedObjects), 0);
}

TEST(AspectTips, ByControlAndKind) {
  using namespace aspect;
  // The same id is asked for two kinds, since the kind and not the control decides the wording
  // here.
  EXPECT_EQ(AspectTip(kStoreCamera, kKindCamera), "Store camera settings");
  EXPECT_EQ(AspectTip(kStoreCamera, kKindOrdinary), "Edit object");
  EXPECT_EQ(AspectTip(kSpin4, kKindOrdinary), "Scale of material");
  EXPECT_EQ(AspectTip(kField4, kKindSpot), "Light power");
  EXPECT_EQ(AspectTip(kField4, kKindCamera), "Distance to focus plane");
  EXPECT_EQ(AspectTip(kField3, kKindCamera), "Depth of field");
  EXPECT_EQ(AspectTip(kKeepLevel, kKindCamera), "Always keep level");
  // Not every control has a tip; this one must come back empty.
  EXPECT_EQ(AspectTip(kPointsAtCamera, kKindDirectional), "");
  EXPECT_EQ(AspectTip(kBox, kKindOrdinary), "Draw as a box");
}

// ---- Numerics.

TEST(CoordsFields, CommonValuesShowBlankOnesDoNot) {
  auto* a = new Sph;
  auto* b = new Sph;
  TDrawInfo info;
  // The two spheres agree on X and Z and differ on Y, so only the Y field is expected to be blank.
  a->MoveTo(5, 1, 0, &info);
  b->MoveTo(5, 2, 0, &info);
  Doc doc({a, b});
  const std::array<std::string, 12> texts = CoordTexts(RunningCoords(doc.Selected()));
  EXPECT_EQ(texts[0], "5.00");
  EXPECT_EQ(texts[1], std::string(10, ' '));
  EXPECT_EQ(texts[3], "0.0\xB0");
  // The twist fields show the slant with its sign turned, and a turned 0 is -0; Fixed has to drop
  // that sign.
  EXPECT_EQ(texts[9], "0.0\xB0") << "no negative zero";
  // Typing into the blank Y: both take it, each keeps its X and Z.
  EXPECT_TRUE(ApplyCoordField(10020, std::string(10, ' ') + "7", doc.Selected(), info));
  EXPECT_DOUBLE_EQ(a->GetCenter().y, 7);
  EXPECT_DOUBLE_EQ(b->GetCenter().x, 5);
  EXPECT_FALSE(ApplyCoordField(10020, "", doc.Selected(), info));
  // A valid number with an id outside the Numerics fields must be refused.
  EXPECT_FALSE(ApplyCoordField(10199, "3", doc.Selected(), info));
}

TEST(CoordsFields, ZeroSizeIsOneAndTwistIsTheNegatedSlant) {
  auto* a = new TCube;
  TDrawInfo info;
  Doc doc({a});
  // Asks for a Y size of 0, which must be stored as 1.
  EXPECT_TRUE(ApplyCoordField(10026, "0", doc.Selected(), info));
  EXPECT_NEAR(CoordValues(*a)[7], 1, 1e-5);
  auto* b = new TCube;
  Doc slanted({b});
  b->Slant(10, 0, 0, &info);
  // The field shows the engine's own reading, negated.
  EXPECT_EQ(CoordTexts(RunningCoords(slanted.Selected()))[9], Fixed(-CoordValues(*b)[9], 1) + "\xB0");
  // Makes sure the slant is well away from zero; otherwise the sign check before it could pass
  // without proving anything.
  EXPECT_GT(CoordValues(*b)[9], 5) << "a positive slant, shown as a negative twist";
  // A cube is not an aggregate, so the typed value replaces the slant: from about 10 it goes to
  // -10, not to 0.
  EXPECT_TRUE(ApplyCoordField(10068, "10", slanted.Selected(), info));
  // The engine reads a slant back within a degree of what it was given.
  EXPECT_NEAR(CoordValues(*b)[9], -10, 1) << "typing 10 slants by -10";
}

// The independent check: over random primitives and groups, a typed field
// changes only its own component on each object, as the engine's getters
// read it.
TEST(CoordsFields, TypingAnyFieldChangesOnlyThatComponent) {
  // A fixed seed repeats the same trials on every run, so the trial number in a failure message
  // can be found again.
  std::mt19937 rng(73);
  // Sizes start at 0.5, which keeps the typed ones clear of 0, the value ApplyCoordField would
  // replace by 1.
  std::uniform_real_distribution<float> position(-50, 50), angle(-60, 60), size(0.5f, 8), slant(-20, 20);
  const auto primitive = [&](int k) -> BasicObject* {
    switch (k % 5) {
      case 0: return new Sph;
      case 1: return new TCube;
      case 2: return new Cyl;
      case 3: return new TCone;
      default: return new TPyramide;
    }
  };
  for (int trial = 0; trial < 40; ++trial) {
    TDrawInfo info;
    std::vector<BasicObject*> objects;
    // The twist fields are left out: the engine's slant works in world
    // axes, so a typed twist moves the read rotation too. A rotation is
    // checked on objects without slant for the same reason.
    const int index = static_cast<int>(rng() % 9);
    // False for the three rotation fields, which are tried on objects without slant.
    const bool slanted = index < 3 || index >= 6;
    for (int n = 0; n < 3; ++n) {
      BasicObject* o;
      // About one object in three is a group, so aggregates and single primitives are both
      // covered, often in the same trial.
      if (rng() % 3 == 0) o = panels_test::GroupOf("g", {primitive(static_cast<int>(rng())), primitive(static_cast<int>(rng()))});
      else o = primitive(static_cast<int>(rng()));
      o->Scale(size(rng), size(rng), size(rng), &info, false);
      o->Rotate(angle(rng), angle(rng), angle(rng), &info, true);
      if (slanted) o->Slant(slant(rng), slant(rng), slant(rng), &info);
      // Placed last, so that scaling, turning and slanting cannot shift the chosen position.
      o->MoveTo(position(rng), position(rng), position(rng), &info);
      objects.push_back(o);
    }
    Doc doc(objects);
    const float typed = index < 3 ? position(rng) : index < 6 ? angle(rng) : index < 9 ? size(rng) : slant(rng);
    std::vector<std::array<double, 12>> before;
    // Kept for each object, because the objects differ and each must keep its own values.
    for (BasicObject* o : objects) before.push_back(CoordValues(*o));
    const std::array<std::string, 12> textsBefore = CoordTexts(RunningCoords(objects));
    // The value goes in as text with three decimals, and the expected number is read from the same
    // text, so the rounding does not count as an error.
    ASSERT_TRUE(ApplyCoordField(coords::kIds[static_cast<std::size_t>(index)], Fixed(typed, 3), objects, info));
    for (std::size_t k = 0; k < objects.size(); ++k) {
      const std::array<double, 12> after = CoordValues(*objects[k]);
      for (int i = 0; i < 12; ++i) {
        const double want = i == index ? (index >= 9 ? -std::stod(Fixed(typed, 3)) : std::stod(Fixed(typed, 3))) : before[k][static_cast<std::size_t>(i)];
        const double got = after[static_cast<std::size_t>(i)];
        // The tolerance grows with the value but not below that for 1: a position of 50 may be off
        // by 0.005, one of 0.3 by 0.0001. Rotations get 0.002 more.
        EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, std::fabs(want)) + (i >= 3 && i < 6 ? 2e-3 : 0))
            << "trial " << trial << " field " << index << " component " << i << " object " << k;
      }
    }
    // The other fields still show what they showed.
    const std::array<std::string, 12> textsAfter = CoordTexts(RunningCoords(objects));
    // Looks at the printed texts and skips the typed field and those that were blank before.
    for (int i = 0; i < 12; ++i)
      if (i != index && textsBefore[static_cast<std::size_t>(i)] != std::string(10, ' ')) {
        EXPECT_EQ(textsAfter[static_cast<std::size_t>(i)], textsBefore[static_cast<std::size_t>(i)]) << i;
      }
  }
}

}  // namespace
