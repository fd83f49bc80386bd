/*
 * Exercises the atmosphere and material-summary helpers directly on scene and layer objects, with
 * no window open. The slider and text primitives are checked first, then the sky and cloud rows
 * that build on them through SlideRow, TypeRow and FillRow, and last the code that edits a scene:
 * the layer list, the Cancel snapshot and the search for a material's users. Tests share no scene.
 * The snapshot test depends on its order: Take runs before the edits that Restore must undo.
 */
#include "app/editors/materials/atmosphere_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/test_support/comma_locale.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Tangent of an angle in degrees, times 1e8, the form in which the two angle rows store their
// field. Past 90 degrees the tangent turns negative, so a typed 100 gives a negative field.
double TanDeg(double a) { return std::tan(a * kPi / 180) * 1e8; }

TEST(AtmosphereValues, SliderPositionsAreSaturatedTruncatedAndClamped) {
  struct Case {
    double value;
    int maximum, position;
  };
  // The last three cases pin the 0.001 added before truncation: 28.9995 becomes 29.0005 and gives
  // 29, 28.99 becomes 28.991 and stays 28, and 0.29f * 100.0, which falls just under 29, still
  // gives 29.
  const Case cases[] = {
      {0, 90, 0},         {-5, 90, 0},          {89.9, 90, 89},       {90, 90, 90},
      {1e300, 90, 90},    {-1e300, 90, 0},      {NAN, 90, 0},         {INFINITY, 90, 90},
      {-INFINITY, 90, 0}, {28.9995, 100, 29},   {28.99, 100, 28},     {0.29f * 100.0, 100, 29},
  };
  for (const Case& c : cases) EXPECT_EQ(SliderPosition(c.value, c.maximum), c.position) << c.value;
}

TEST(AtmosphereValues, TextsAreInTheCLocaleAndEditsReadTheirFirst19Characters) {
  // Stays in force to the end of the test, so a formatter or reader that followed the current
  // locale would fail on the decimal points below.
  const CommaLocale comma;
  EXPECT_EQ(FormatValue("%.2f\xB0", 24.2), "24.20\xB0");
  EXPECT_EQ(FormatValue("%.0f%%", 71), "71%");
  EXPECT_EQ(FormatValue("%+.2f diaph", -2), "-2.00 diaph");
  EXPECT_EQ(FormatValue("%+.2f diaph", 0), "+0.00 diaph");
  // The degree sign the row itself writes is part of the edit's text, so reading has to stop at
  // the end of the number and ignore the rest.
  EXPECT_EQ(ReadTyped("12.5\xB0", -1e6f, 1e6f), 12.5f);
  EXPECT_EQ(ReadTyped("71%", 0, 1e6f), 71.0f);
  EXPECT_EQ(ReadTyped("0000000000000000001234", -1e6f, 1e6f), 1.0f);  // the 20th character on is not read
  EXPECT_EQ(ReadTyped("x", 2, 1e6f), 2.0f);                          // no number: 0, clamped
}

// Each sky row against the closed forms of its table, at every position.
TEST(AtmosphereSky, EverySliderPositionGivesTheClosedFormAndItsText) {
  const CommaLocale comma;
  struct Form {
    int slider, edit, maximum;
    double (*field)(int);
    double (*shown)(int);
    const char* format;
  };
  // The two percentage rows pass through float before scaling back because SlideRow builds the
  // text from the stored field, not from the position.
  const Form forms[] = {
      {10112, 10390, 90, [](int p) { return TanDeg(p - 10); }, [](int p) { return p - 10.0; }, "%.2f\xB0"},
      {10195, 10389, 88, [](int p) { return TanDeg(p + 2); }, [](int p) { return p + 2.0; }, "%.2f\xB0"},
      {10104, 10387, 1000, [](int p) { return p * 250000.0; }, [](int p) { return p * 250000.0 * 1e-6; }, "%.0f"},
      {10165, 10386, 100, [](int p) { return p * 0.01; }, [](int p) { return static_cast<float>(p * 0.01) * 100.0; }, "%.0f%%"},
      {10178, 10388, 100, [](int p) { return p * 0.1; }, [](int p) { return static_cast<float>(p * 0.1) * 10.0; }, "%.0f%%"},
  };
  // A fatal check, since the loop below indexes SkyRows() by the position in this table.
  ASSERT_EQ(SkyRows().size(), std::size(forms));
  for (std::size_t r = 0; r < std::size(forms); ++r) {
    const Form& f = forms[r];
    const ValueRow<TPaysage>& row = SkyRows()[r];  // the fill's order
    ASSERT_EQ(row.slider, f.slider);
    ASSERT_EQ(row.edit, f.edit);
    ASSERT_EQ(row.maximum, f.maximum);
    for (int p = 0; p <= f.maximum; ++p) {
      TPaysage scene;
      const std::string text = SlideRow(row, scene, p);
      EXPECT_EQ(scene.*row.field, static_cast<float>(f.field(p))) << f.slider << " at " << p;
      EXPECT_EQ(text, FormatValue(f.format, f.shown(p))) << f.slider << " at " << p;
      // Reopened: the slider stays where it was, the edit says the same.
      const RowTexts filled = FillRow(row, scene);
      EXPECT_EQ(filled.position, p) << f.slider << " at " << p;
      EXPECT_EQ(filled.text, text) << f.slider << " at " << p;
    }
  }
}

TEST(AtmosphereSky, TypedValuesAreBoundedAndPlaceTheirSlider) {
  struct Case {
    int edit;
    const char* text;
    float field;
    int position;
  };
  // The bounds apply to the typed number, before it is mapped: -3000000 is held at -1000000 and
  // then scaled by 1e6 to -1e12. The slider is clamped separately, so 250 stores 25.0 although the
  // slider stops at 100. For 12, the field 12e6 divided by 250000 per step gives position 48.
  const Case cases[] = {
      {10389, "100", static_cast<float>(TanDeg(100)), 88},  // a negative height, the slider at its end
      {10389, "1", static_cast<float>(TanDeg(2)), 0},       // below the bound of 2 degrees
      {10390, "-20", static_cast<float>(TanDeg(-20)), 0},
      {10390, "30\xB0", static_cast<float>(TanDeg(30)), 40},
      {10387, "12", 12e6f, 48},
      {10387, "-3000000", -1e12f, 0},
      {10386, "29%", 0.29f, 29},
      {10386, "-4", 0.0f, 0},
      {10388, "71", 7.1f, 71},
      {10388, "250", 25.0f, 100},
  };
  for (const Case& c : cases) {
    TPaysage scene;
    const ValueRow<TPaysage>* row = RowOf(SkyRows(), c.edit);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TypeRow(*row, scene, c.text), c.position) << c.edit << " " << c.text;
    EXPECT_EQ(scene.*row->field, c.field) << c.edit << " " << c.text;
  }
}

TEST(AtmosphereClouds, RowsMapAsTheirTablesSayAndRoundTripEveryPosition) {
  CloudLayer layer;
  // The edit does not show the stored number: position 0 stores 1000 and shows 3000. Typing 3000
  // comes back through a different mapping, hence the tolerant float comparison.
  const ValueRow<CloudLayer>& altitude = *RowOf(CloudRows(), 10034);
  EXPECT_EQ(SlideRow(altitude, layer, 0), "3000");
  EXPECT_EQ(layer.altitude, 1000);
  EXPECT_EQ(TypeRow(altitude, layer, "3000"), 0);
  EXPECT_FLOAT_EQ(layer.altitude, 1000);
  // Control ids are unique only within a page: 10386 is also the fog thickness edit among the sky
  // rows, so a lookup must use the list of its own page.
  const ValueRow<CloudLayer>& exposure = *RowOf(CloudRows(), 10386);
  EXPECT_EQ(SlideRow(exposure, layer, 200), "+0.00 diaph");
  EXPECT_EQ(layer.exposure, 0);
  EXPECT_EQ(SlideRow(exposure, layer, 0), "-2.00 diaph");
  EXPECT_EQ(layer.exposure, -2);
  for (const ValueRow<CloudLayer>& row : CloudRows())
    for (int p = 0; p <= row.maximum; ++p) {
      // A new layer for each position, so that the filled position can come only from the field
      // just written.
      CloudLayer l;
      const std::string text = SlideRow(row, l, p);
      const RowTexts filled = FillRow(row, l);
      EXPECT_EQ(filled.position, p) << row.slider;
      EXPECT_EQ(filled.text, text) << row.slider;
    }
}

TEST(AtmosphereClouds, AddPreviousNextAndDelete) {
  TPaysage scene;
  // A material file that is missing: the default material.
  EXPECT_EQ(AddCloudLayer(scene, "/nonexistent/07_Cumulus.mat"), 0);
  ASSERT_EQ(CloudLayerCount(scene), 1);
  EXPECT_EQ(CloudLayerAt(scene, 0)->altitude, 1000);
  ASSERT_NE(CloudLayerAt(scene, 0)->material, nullptr);
  EXPECT_EQ(*CloudLayerAt(scene, 0)->material, Texture());
  // The first layer is made the highest so that the source of the third one's altitude shows: 1200
  // + 1000 = 2200 comes from the last layer, while the highest would give 3500.
  CloudLayerAt(scene, 0)->altitude = 2500;
  AddCloudLayer(scene, "");
  // Added after the last one, whatever layer is shown.
  CloudLayerAt(scene, 1)->altitude = 1200;
  EXPECT_EQ(AddCloudLayer(scene, ""), 2);
  EXPECT_EQ(CloudLayerAt(scene, 2)->altitude, 2200);

  // Starts on the last of three layers. The index is changed in place and only when the step
  // succeeds, so two steps back reach 0 and the third leaves it there.
  int i = 2;
  EXPECT_FALSE(NextLayer(i, 3));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(PreviousLayer(i));
  EXPECT_TRUE(PreviousLayer(i));
  EXPECT_FALSE(PreviousLayer(i));
  EXPECT_EQ(i, 0);
  // The last of several: the new last one shows.
  EXPECT_EQ(DeleteCloudLayer(scene, 2), 1);
  // The layer at 1200 moves down from index 1 to 0, so the same index now shows the next layer.
  EXPECT_EQ(DeleteCloudLayer(scene, 0), 0);
  EXPECT_EQ(CloudLayerAt(scene, 0)->altitude, 1200);
  // The only one: index 0 on an empty list, and no next layer to step to.
  EXPECT_EQ(DeleteCloudLayer(scene, 0), 0);
  EXPECT_EQ(CloudLayerCount(scene), 0);
  i = 0;
  EXPECT_FALSE(NextLayer(i, 0));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(PreviousLayer(i));
}

TEST(AtmosphereSnapshot, CancelRestoresTheSkyAndCopiesOfTheLayers) {
  TPaysage scene;
  scene.SkyMapHeight = 123;
  scene.SkyFogThickness = 0.5f;
  AddCloudLayer(scene, "");
  // Set before Take, so the snapshot holds 4 and the later 7 marks the edited layer.
  CloudLayerAt(scene, 0)->material->scale = 4;
  SkySnapshot snapshot;
  snapshot.Take(scene);
  const TableDeCouleurs map = scene.SkyColorMap;

  scene.SkyMapHeight = 9;
  scene.SkyFogThickness = 1;
  scene.SkyColorMap.Flush();
  CloudLayerAt(scene, 0)->material->scale = 7;
  // An extra layer makes Restore remove what was added as well as bring back what was changed.
  AddCloudLayer(scene, "");
  snapshot.Restore(scene);
  EXPECT_EQ(scene.SkyMapHeight, 123);
  EXPECT_EQ(scene.SkyFogThickness, 0.5f);
  EXPECT_EQ(scene.SkyColorMap.GetItemsInContainer(), map.GetItemsInContainer());
  ASSERT_EQ(CloudLayerCount(scene), 1);
  // A copy of the held layer; the edited one is freed (its address may come
  // back for the copy, so the scale tells them apart).
  EXPECT_EQ(CloudLayerAt(scene, 0)->material->scale, 4);

  // The snapshot stays: also into a scene that replaced this one.
  TPaysage other;
  snapshot.Restore(other);
  EXPECT_EQ(other.SkyMapHeight, 123);
  ASSERT_EQ(CloudLayerCount(other), 1);
  // Each Restore must make its own copies: deleting a layer deletes its material, so two scenes
  // sharing one would both free it.
  EXPECT_NE(CloudLayerAt(other, 0)->material, CloudLayerAt(scene, 0)->material);
  EXPECT_EQ(snapshot.Layers(), 1);
}

TEST(MaterialSummary, FirstCaptionAndScrollRange) {
  struct Case {
    int first, n, kept;
  };
  // The first slot is limited to n - 5, or to 0 for fewer than five materials: 3 of 7 becomes 2,
  // and 4 of 5 becomes 0.
  const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 7, 0}, {2, 7, 2}, {3, 7, 2}, {9, 7, 2}, {4, 5, 0}, {1, 6, 1}, {5, 6, 1}};
  for (const Case& c : cases) EXPECT_EQ(SummaryFirst(c.first, c.n), c.kept) << c.first << " of " << c.n;
  EXPECT_EQ(SummaryCaption(1), "Summary of materials : 1 material used in this landscape");
  EXPECT_EQ(SummaryCaption(7), "Summary of materials : 7 materials used in this landscape");
  EXPECT_EQ(SummaryScrollMaximum(3), 0);
  EXPECT_EQ(SummaryScrollMaximum(7), 2);
}

TEST(MaterialSummary, TheFinderReadsFacesPartsAndOwnIndicesAndSkipsCamerasAndLights) {
  TPaysage scene;
  for (int k = 0; k < 4; ++k) scene.materials->Add(new Texture);
  auto* mesh = new TMesh;
  mesh->AllocateSections(3, 0, 2, 0);
  {
    // The inner block ends the lock before the mesh is used again.
    MeshLock lock(*mesh);
    lock->faces3[0].material = 0;
    lock->faces3[1].material = 2;
  }
  mesh->TObject3D::SetTexture(3);  // a mesh answers by its faces only
  auto* plant = new TPlant;
  PlantCylinder part;
  part.material = 2;
  plant->AddCylinder(part);
  auto* sphere = new Sph(2);
  auto* light = new TPointLight;
  // The light and the camera carry the index searched for, so only their kind can keep them out of
  // the result. The qualified call runs TObject3D's own version, whatever the derived class
  // overrides.
  light->TObject3D::SetTexture(2);
  auto* camera = new TCamera(nullptr);
  camera->TObject3D::SetTexture(2);
  auto* group = new Group;
  group->children->Add(sphere);
  for (BasicObject* o : std::initializer_list<BasicObject*>{mesh, light, camera, group, plant}) scene.objects->Add(o);

  // The sphere comes after the plant although its group was added before it: the expansion lists a
  // group's children behind the top-level leaves. The group itself is not reported.
  EXPECT_EQ(ObjectsUsingMaterial(scene, 2), (std::vector<BasicObject*>{mesh, plant, sphere}));
  EXPECT_EQ(ObjectsUsingMaterial(scene, 3), std::vector<BasicObject*>{});
  EXPECT_EQ(ObjectsUsingMaterial(scene, 1), std::vector<BasicObject*>{});
  std::vector<BasicObject*> found = ObjectsUsingMaterial(scene, 2);
  EXPECT_TRUE(AnyUnselected(found));
  for (BasicObject* o : found) o->Select(true);
  EXPECT_FALSE(AnyUnselected(found));
  // With no objects there is nothing to select, so the answer is false.
  EXPECT_FALSE(AnyUnselected({}));
}

}  // namespace
