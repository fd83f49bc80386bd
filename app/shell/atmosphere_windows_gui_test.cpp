// The sky and clouds window and the summary of materials in the program:
// opened by F3 and F6, their pages filled and edited, OK, Cancel, the keys
// and Undo, and the material buttons letting go of materials before the
// scene frees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <cmath>
#include <numbers>
#include <optional>

#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/sky_and_clouds.h"
#include "app/editors/materials/textures_service.h"
#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/scenewindow/object_creation.h"
#include "app/shell/atmosphere_gui_fixture.h"
#include "app/shell/default_content.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "app/views/purge_materials_pending.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

// The running render ends and its blocks arrive; a restart that waited
// for an old render to stop runs at its poll, and ends too.
void Finish(TImageTexture* picture) {
  if (!picture) return;
  picture->WaitForPreviewThread();
  gui::Pump();
  gui::Clock().Advance(TImageTexture::kStopPollMs);
  gui::Pump();
  picture->WaitForPreviewThread();
  gui::Pump();
}

Texture* NamedMaterial(const char* name, float scale = 1) {
  auto* material = new Texture;
  std::snprintf(material->name, sizeof material->name, "%s", name);
  material->scale = scale;
  return material;
}

class AtmosphereWindows : public AtmosphereWindowTest {
 public:
  TSkyAndClouds& Sky() { return *app_->SkyAndClouds(); }
  TClouds& Clouds() {
    ClickTab(*Sky().Tabs(), 1);
    return Sky().Clouds();
  }
  TTexturesService& Summary() { return *app_->Summary(); }
};

TEST_F(AtmosphereWindows, F3OpensTheSkyPageAndASecondPressRaisesIt) {
  const CommaLocale comma;
  PressF(Qt::Key_F3);
  ASSERT_TRUE(app_->SkyAndClouds() && Sky().HasWindow());
  EXPECT_EQ(Sky().Widget()->windowTitle(), "Sky and clouds settings");
  EXPECT_EQ(Sky().Tabs()->GetCount(), 2);
  EXPECT_EQ(Sky().SelectedTab, 0);
  EXPECT_TRUE(Window().UndoAvailable);
  const TSky& sky = Sky().Sky();
  ASSERT_TRUE(sky.HasWindow());
  EXPECT_TRUE(sky.Widget()->isVisible());
  EXPECT_FALSE(Sky().Clouds().HasWindow());  // made at its first show
  // A new landscape's sky, in the C locale; the degree sign is Latin-1.
  struct Expected {
    int edit;
    const char* text;
    int slider, position;
  };
  const double height = std::atan(0.45) * 180 / std::numbers::pi;
  const std::string heightText = FormatValue("%.2f\xB0", height);
  const Expected fills[] = {{10390, "0.00\xB0", 10112, 10},        {10389, heightText.c_str(), 10195, 22},
                            {10387, "10", 10104, 40},              {10386, "100%", 10165, 100},
                            {10388, "7%", 10178, 7}};
  for (const Expected& e : fills) {
    EXPECT_EQ(Text(sky, e.edit), e.text) << e.edit;
    EXPECT_EQ(Slider(sky, e.slider), e.position) << e.slider;
  }
  EXPECT_EQ(heightText, "24.23\xB0");
  gui::Screenshot(Sky().Widget(), "sky_page");

  // Typing 100 into the map height: tan(100 degrees) x 10^8, the slider at its end.
  Scene().modified = 0;
  TypeOver(sky.Control(10389), "100");
  EXPECT_EQ(Scene().SkyMapHeight, static_cast<float>(std::tan(100 * std::numbers::pi / 180) * 1e8));
  EXPECT_EQ(Slider(sky, 10195), 88);
  EXPECT_EQ(Scene().modified, 1);
  // The colour map's notices only mark the scene modified.
  Scene().modified = 0;
  const float before = Scene().SkyMapHeight;
  Sky().Sky().SendCommand(TSky::kIdColorMap, 0, sky.Control(TSky::kIdColorMap));
  Sky().Sky().SendCommand(0, 0, nullptr);
  EXPECT_EQ(Scene().modified, 1);
  EXPECT_EQ(Scene().SkyMapHeight, before);
  EXPECT_EQ(Text(sky, 10389), "100");
  // A slider's step writes the field and its edit, not the edit's own text back.
  Slide(sky, 10178, QAbstractSlider::SliderSingleStepAdd);
  EXPECT_FLOAT_EQ(Scene().SkyMapSunDistortion, 0.8f);
  EXPECT_EQ(Text(sky, 10388), "8%");

  // Pressed again: raised, the same window, no new snapshot (F6 too).
  PressF(Qt::Key_F6);
  ASSERT_TRUE(app_->Summary() && Summary().HasWindow());
  const WindowHandle summaryHandle = Summary().Handle();
  PressF(Qt::Key_F6);
  EXPECT_EQ(Summary().Handle(), summaryHandle);
  ExpectRaisedWithoutSnapshot(Sky(), Qt::Key_F3, &TPaysage::SkyMapHeight);

  // OK keeps the edits; Undo gives back the sky of the opening.
  gui::Click(Sky().Control(1));
  gui::Pump();
  EXPECT_FALSE(Sky().HasWindow());
  EXPECT_NE(Scene().SkyMapHeight, 4.5e7f);
  Window().SendCommand(108);
  EXPECT_EQ(Scene().SkyMapHeight, 4.5e7f);
  EXPECT_EQ(Scene().SkyMapSunDistortion, 0.71f);
}

TEST_F(AtmosphereWindows, EnterAndEscapeInAPageAndTheCloseBoxKeepEscapeOnTheFrameAndCancelRestore) {
  struct Case {
    const char* what;
    void (*close)(TSkyAndClouds& window);
    bool keeps;
  };
  const Case cases[] = {
      {"Enter in the page",
       [](TSkyAndClouds& w) { gui::Key(w.Sky().Widget(), Qt::Key_Return); }, true},
      {"Escape in the page", [](TSkyAndClouds& w) { gui::Key(w.Sky().Control(10386), Qt::Key_Escape); }, true},
      {"Escape in the clouds page",
       [](TSkyAndClouds& w) {
         ClickTab(*w.Tabs(), 1);
         gui::Key(w.Clouds().Control(TClouds::kIdAdd), Qt::Key_Escape);
       },
       true},
      {"Escape on the frame",
       [](TSkyAndClouds& w) {
         w.Widget()->setFocus();
         gui::Key(w.Widget(), Qt::Key_Escape);
       },
       false},
      {"Cancel", [](TSkyAndClouds& w) { gui::Click(w.Control(2)); }, false},
      {"the close box", [](TSkyAndClouds& w) { w.Widget()->close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene().SkyFogThickness = 1;
    Window().SendCommand(10283);
    ASSERT_TRUE(Sky().HasWindow());
    ClickTab(*Sky().Tabs(), 0);  // the tab shown last comes back
    TypeOver(Sky().Sky().Control(10386), "55");
    EXPECT_FLOAT_EQ(Scene().SkyFogThickness, 0.55f);
    c.close(Sky());
    gui::Pump();
    EXPECT_FALSE(Sky().HasWindow());
    EXPECT_FALSE(Sky().Sky().HasWindow());
    EXPECT_FLOAT_EQ(Scene().SkyFogThickness, c.keeps ? 0.55f : 1.0f);
  }
}

TEST_F(AtmosphereWindows, TheCloudsPageAddsStepsAndDeletesLayers) {
  const CommaLocale comma;
  Window().SendCommand(10283);
  TClouds& clouds = Clouds();
  ASSERT_TRUE(clouds.HasWindow());
  EXPECT_EQ(Sky().SelectedTab, 1);
  EXPECT_FALSE(Sky().Sky().Widget()->isVisible());
  // No clouds: the button hidden, the layer's controls and both steps grey.
  EXPECT_EQ(Title(clouds, TClouds::kIdDetails), "No clouds");
  EXPECT_FALSE(clouds.MaterialButton()->isVisible());
  for (int id : std::initializer_list<int>{10034, 10039, 10386, 10387, TClouds::kIdScale, TClouds::kIdDelete, TClouds::kIdPrevious, TClouds::kIdNext})
    EXPECT_FALSE(Enabled(clouds, id)) << id;
  EXPECT_TRUE(Enabled(clouds, TClouds::kIdAdd));
  gui::Screenshot(Sky().Widget(), "clouds_page_no_clouds");

  // Add: the default cloud material, at 1000, the new layer current.
  gui::Click(clouds.Control(TClouds::kIdAdd));
  ASSERT_EQ(CloudLayerCount(Scene()), 1);
  CloudLayer& first = *CloudLayerAt(Scene(), 0);
  EXPECT_EQ(first.altitude, 1000);
  EXPECT_EQ(Title(clouds, TClouds::kIdDetails), "Details of cloud layer 1 of 1");
  EXPECT_EQ(Text(clouds, 10039), "3000");
  EXPECT_EQ(Slider(clouds, 10034), 0);
  EXPECT_EQ(clouds.MaterialButton()->GetTexture(), first.material);
  EXPECT_TRUE(clouds.MaterialButton()->isVisible());
  EXPECT_FALSE(Enabled(clouds, TClouds::kIdPrevious));
  EXPECT_FALSE(Enabled(clouds, TClouds::kIdNext));
  // The exposure slider at 0 stores -2; typing 3000 stores an altitude of 1000.
  Slide(clouds, 10386, QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(first.exposure, -2);
  EXPECT_EQ(Text(clouds, 10387), "-2.00 diaph");
  first.altitude = 2500;
  clouds.UpdateControls();
  gui::Click(clouds.Control(TClouds::kIdAdd));
  ASSERT_EQ(CloudLayerCount(Scene()), 2);
  EXPECT_EQ(CloudLayerAt(Scene(), 1)->altitude, 3500);
  EXPECT_EQ(Title(clouds, TClouds::kIdDetails), "Details of cloud layer 2 of 2");
  // Next on the last layer and Previous on the first beep and change nothing.
  gui::Click(clouds.Control(TClouds::kIdNext));
  EXPECT_EQ(gui::Beeps(), 0);  // grey: the click does not reach it
  clouds.CmNextLayer();
  EXPECT_EQ(gui::Beeps(), 1);
  EXPECT_EQ(clouds.Current(), 1);
  gui::Click(clouds.Control(TClouds::kIdPrevious));
  EXPECT_EQ(clouds.Current(), 0);
  clouds.CmPreviousLayer();
  EXPECT_EQ(gui::Beeps(), 2);
  EXPECT_EQ(clouds.Current(), 0);
  TypeOver(clouds.Control(10039), "3000");
  EXPECT_FLOAT_EQ(first.altitude, 1000);
  EXPECT_EQ(Slider(clouds, 10034), 0);

  // Only the Scale edit writes its scale: a step to another layer leaves an
  // untouched one unrounded.
  CloudLayerAt(Scene(), 1)->material->scale = 0.123f;
  gui::Click(clouds.Control(TClouds::kIdNext));
  EXPECT_EQ(Text(clouds, TClouds::kIdScale), "0.12");
  Slide(clouds, 10334, QAbstractSlider::SliderSingleStepAdd);
  gui::Click(clouds.Control(TClouds::kIdPrevious));
  EXPECT_EQ(CloudLayerAt(Scene(), 1)->material->scale, 0.123f);
  TypeOver(clouds.Control(TClouds::kIdScale), "2.5");
  EXPECT_EQ(first.material->scale, 2.5f);
  Finish(clouds.MaterialButton());
  gui::Screenshot(Sky().Widget(), "clouds_page_two_layers");

  // Deleting the last of several shows the new last; the only one, "No
  // clouds". The button lets go of a material whose render runs.
  gui::Click(clouds.Control(TClouds::kIdNext));
  clouds.MaterialButton()->Refresh();
  gui::Click(clouds.Control(TClouds::kIdDelete));
  EXPECT_EQ(CloudLayerCount(Scene()), 1);
  EXPECT_EQ(Title(clouds, TClouds::kIdDetails), "Details of cloud layer 1 of 1");
  gui::Click(clouds.Control(TClouds::kIdDelete));
  EXPECT_EQ(CloudLayerCount(Scene()), 0);
  EXPECT_EQ(Title(clouds, TClouds::kIdDetails), "No clouds");
  EXPECT_EQ(clouds.MaterialButton()->GetTexture(), nullptr);
  EXPECT_FALSE(Enabled(clouds, TClouds::kIdPrevious));
  EXPECT_FALSE(Enabled(clouds, TClouds::kIdNext));
  EXPECT_FALSE(Enabled(clouds, TClouds::kIdDelete));
}

TEST_F(AtmosphereWindows, TheShownLayerAndTabOutliveTheWindow) {
  for (int k = 0; k < 2; ++k) AddCloudLayer(Scene(), DefaultCloudMaterialPath());
  Window().SendCommand(10283);
  Clouds();
  gui::Click(Sky().Clouds().Control(TClouds::kIdNext));
  EXPECT_EQ(Sky().Clouds().Current(), 1);
  gui::Click(Sky().Control(1));
  gui::Pump();
  ASSERT_FALSE(Sky().HasWindow());
  Window().SendCommand(10283);
  EXPECT_EQ(Sky().SelectedTab, 1);
  ASSERT_TRUE(Sky().Clouds().HasWindow());
  EXPECT_EQ(Sky().Clouds().Current(), 1);
  EXPECT_EQ(Title(Sky().Clouds(), TClouds::kIdDetails), "Details of cloud layer 2 of 2");
}

// Cancel frees the layers the button shows while its preview runs: the
// button lets go first (AddressSanitizer watches).
TEST_F(AtmosphereWindows, CancelRestoresCopiesOfTheLayersIntoWhateverSceneIsThere) {
  AddCloudLayer(Scene(), DefaultCloudMaterialPath());
  CloudLayerAt(Scene(), 0)->material->scale = 3;
  Window().SendCommand(10283);
  TClouds& clouds = Clouds();
  TypeOver(clouds.Control(TClouds::kIdScale), "7");
  gui::Click(clouds.Control(TClouds::kIdAdd));
  ASSERT_EQ(CloudLayerCount(Scene()), 2);
  clouds.MaterialButton()->Refresh();  // a preview running
  const std::uint32_t bits = Window().GetChangeFlags();
  gui::Click(Sky().Control(2));
  EXPECT_EQ(Window().GetChangeFlags(), bits);  // Cancel notifies nothing
  gui::Pump();
  ASSERT_EQ(CloudLayerCount(Scene()), 1);
  EXPECT_EQ(CloudLayerAt(Scene(), 0)->material->scale, 3);

  // Opened again, the scene replaced meanwhile: Cancel restores into the new one.
  Window().SendCommand(10283);
  Scene().modified = 0;
  OpenEmptyScene(*app_, "other.kor");
  EXPECT_EQ(CloudLayerCount(Scene()), 0);
  gui::Click(Sky().Control(2));
  gui::Pump();
  ASSERT_EQ(CloudLayerCount(Scene()), 1);
  EXPECT_EQ(CloudLayerAt(Scene(), 0)->material->scale, 3);
}

// The summary: one material, seven scrolled to the end, a purge that pulls
// the first shown back, and the scale edits.
TEST_F(AtmosphereWindows, F6OpensTheSummaryThatScrollsFiveMaterialsAtATime) {
  PressF(Qt::Key_F6);
  ASSERT_TRUE(app_->Summary() && Summary().HasWindow());
  TTexturesService& summary = Summary();
  EXPECT_EQ(summary.Widget()->windowTitle(), "Summary of materials : 1 material used in this landscape");
  EXPECT_TRUE(summary.Button(0)->isVisible());
  for (int k = 1; k < 5; ++k) EXPECT_FALSE(summary.Button(k)->isVisible()) << k;
  EXPECT_FALSE(summary.Control(TTexturesService::kIdScroll)->isVisible());
  EXPECT_FALSE(Window().UndoAvailable);  // no snapshot for the summary

  const char* names[] = {"Rock", "Grass", "Snow", "Sand", "Water", "Bark"};
  for (int k = 0; k < 6; ++k) Scene().materials->Add(NamedMaterial(names[k], 1 + k));
  Refresh();
  EXPECT_EQ(summary.Widget()->windowTitle(), "Summary of materials : 7 materials used in this landscape");
  auto* scroll = qobject_cast<QScrollBar*>(summary.Control(TTexturesService::kIdScroll));
  ASSERT_TRUE(scroll);
  EXPECT_TRUE(scroll->isVisible());
  EXPECT_EQ(scroll->maximum(), 2);
  EXPECT_EQ(scroll->pageStep(), 5);
  scroll->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(summary.First(), 2);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(summary.Button(k)->GetTexture(), Scene().materials->At(2 + k)) << k;
    Finish(summary.Button(k));
  }
  EXPECT_EQ(qobject_cast<QLabel*>(summary.Control(TTexturesService::kNames[0]))->text(), "Grass");
  gui::Screenshot(summary.Widget(), "material_summary_seven_scrolled");

  // Typing a scale writes that one material's alone; an untouched one keeps its digits.
  Scene().materials->At(3)->scale = 0.123f;
  Scene().modified = 0;
  TypeOver(summary.Control(TTexturesService::kScales[2]), "2.5");
  EXPECT_EQ(Scene().materials->At(4)->scale, 2.5f);
  EXPECT_EQ(Scene().materials->At(3)->scale, 0.123f);
  EXPECT_EQ(Scene().modified, 1);
  scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(summary.First(), 1);
  EXPECT_EQ(Scene().materials->At(3)->scale, 0.123f);

  // Closed and opened again, the first shown is kept.
  summary.DestroyWindow();
  gui::Pump();
  Window().SendCommand(10001);
  EXPECT_EQ(summary.First(), 1);
  // The purge removes the unused ones (all but one here): the last slots stay used.
  scroll = qobject_cast<QScrollBar*>(summary.Control(TTexturesService::kIdScroll));
  scroll->triggerAction(QAbstractSlider::SliderToMaximum);
  for (int k = 0; k < 5; ++k) summary.Button(k)->Refresh();  // previews running
  ::PurgeMaterialsPending() = true;
  app_->IdleAction(0);
  gui::Pump();
  EXPECT_EQ(Scene().materials->GetItemsInContainer(), 1);
  EXPECT_EQ(summary.First(), 0);
  EXPECT_EQ(summary.Button(0)->GetTexture(), Scene().materials->At(0));
  for (int k = 1; k < 5; ++k) EXPECT_EQ(summary.Button(k)->GetTexture(), nullptr) << k;
}

TEST_F(AtmosphereWindows, WithThePreferenceAClickOrTheFocusSelectsTheObjectsOfAMaterial) {
  Scene().materials->Add(NamedMaterial("Leaves"));
  auto* mesh = new TMesh;
  mesh->AllocateSections(3, 0, 2, 0);
  {
    MeshLock lock(*mesh);
    lock->faces3[0].material = 0;
    lock->faces3[1].material = 1;
  }
  auto* plant = new TPlant;
  PlantCylinder part;
  part.material = 1;
  plant->AddCylinder(part);
  auto* sphere = new Sph(0);
  for (BasicObject* object : std::initializer_list<BasicObject*>{mesh, plant, sphere}) ASSERT_TRUE(Window().AddObject(object, -1, -1));
  const std::uint8_t preference = EngineEnvironment().SelectByMaterial;
  EngineEnvironment().SelectByMaterial = 1;
  Window().SendCommand(10001);
  TTexturesService& summary = Summary();
  EXPECT_TRUE(Window().SelectedObjects->IsEmpty());  // opening selects nothing
  Window().SelectOnly(sphere);
  // The focus reaching a slot's button selects as a click does.
  summary.Widget()->activateWindow();
  summary.Button(1)->setFocus(Qt::TabFocusReason);
  gui::Pump();
  ASSERT_EQ(Window().SelectedObjects->GetItemsInContainer(), 2);
  EXPECT_EQ(Window().SelectedObjects->At(0), mesh);
  EXPECT_EQ(Window().SelectedObjects->At(1), plant);
  // All of them selected already: nothing changes.
  Window().SetObjectSelected(sphere, true);
  gui::Click(summary.Button(1));
  EXPECT_EQ(Window().SelectedObjects->GetItemsInContainer(), 3);
  // Without the preference a click selects nothing.
  EngineEnvironment().SelectByMaterial = 0;
  Window().SelectOnly(sphere);
  gui::Click(summary.Button(1));
  EXPECT_EQ(Window().SelectedObjects->GetItemsInContainer(), 1);
  EngineEnvironment().SelectByMaterial = preference;
}

// What the summary's buttons ask of it and send it: a slot past the list
// only refreshes the summary, an edit deselects first, a refresh rewrites
// the names, a load takes the snapshot first and fills the window again.
TEST_F(AtmosphereWindows, TheSummaryAnswersItsButtons) {
  auto* sphere = new Sph(0);
  ASSERT_TRUE(Window().AddObject(sphere, -1, -1));
  Window().SendCommand(10001);
  TTexturesService& summary = Summary();
  Window().NotifyChange(0);
  Window().NotifyChange(18);
  EXPECT_FALSE(summary.ButtonInUse(*summary.Button(3)));
  EXPECT_EQ(Window().GetChangeFlags() & 0x20u, 0u);  // refreshed at once
  EXPECT_TRUE(summary.ButtonInUse(*summary.Button(0)));
  Window().SelectOnly(sphere);
  summary.Button(0)->EditMaterial(summary.Button(0)->GetTexture());
  EXPECT_TRUE(Window().SelectedObjects->IsEmpty());
  EXPECT_EQ(summary.Button(0)->SubIndex(), 0);

  std::snprintf(Scene().materials->At(0)->name, sizeof Scene().materials->At(0)->name, "%s", "Renamed");
  summary.SendCommand(0, 0, nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(summary.Control(TTexturesService::kNames[0]))->text(), "Renamed");

  Window().DiscardUndo();
  gui::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  gui::Click(summary.Control(TTexturesService::kLoads[0]));
  EXPECT_TRUE(Window().UndoAvailable);
  EXPECT_EQ(summary.Button(0)->GetTexture(), Scene().materials->At(0));
}

// Undo, an opened scene and a loaded atmosphere free the materials the
// buttons show, with their previews running: the buttons let go first and
// point at the new ones at the refresh.
TEST_F(AtmosphereWindows, TheButtonsLetGoBeforeTheSceneFreesTheirMaterials) {
  AddCloudLayer(Scene(), DefaultCloudMaterialPath());
  struct Case {
    const char* what;
    void (*free)(AtmosphereWindows& t);
  };
  const Case cases[] = {
      {"undo", [](AtmosphereWindows& t) { t.Window().SendCommand(108); }},
      {"open",
       [](AtmosphereWindows& t) {
         t.Scene().modified = 0;
         OpenEmptyScene(*t.app_, "third.kor");
       }},
      {"load atmosphere",
       [](AtmosphereWindows& t) { ASSERT_TRUE(t.Window().LoadAtmosphere(gui::HomeFile(kDefaultAtmosphereFile))); }},
  };
  bool hidden = false;  // the clouds page shown, then made but hidden, in turn
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (CloudLayerCount(Scene()) == 0) AddCloudLayer(Scene(), DefaultCloudMaterialPath());
    Window().SendCommand(10283);  // its snapshot: the undo's copy
    Window().SendCommand(10001);
    Clouds();
    if (hidden) ClickTab(*Sky().Tabs(), 0);
    hidden = !hidden;
    TBoutonTexture* cloudButton = Sky().Clouds().MaterialButton();
    ASSERT_NE(cloudButton->GetTexture(), nullptr);
    cloudButton->Refresh();
    Summary().Button(0)->Refresh();
    c.free(*this);
    EXPECT_TRUE(cloudButton->GetTexture() == nullptr || cloudButton->GetTexture() == CloudLayerAt(Scene(), 0)->material);
    Window().RefreshToolWindows();
    gui::Pump();
    EXPECT_EQ(Summary().Button(0)->GetTexture(), Scene().materials->At(0));
    EXPECT_EQ(cloudButton->GetTexture(), CloudLayerCount(Scene()) ? CloudLayerAt(Scene(), 0)->material : nullptr);
    Finish(cloudButton);
    Finish(Summary().Button(0));
    Sky().DestroyWindow();
    gui::Pump();
  }
}

// The summary's Edit opens the material editor in the program: the scene
// snapshot first, the edits live in the scene's material, Cancel gives it back.
TEST_F(AtmosphereWindows, TheSummaryOpensTheMaterialEditor) {
  auto* sphere = new Sph(0);
  ASSERT_TRUE(Window().AddObject(sphere, -1, -1));
  Window().SendCommand(10001);
  TTexturesService& summary = Summary();
  Window().NotifyChange(18);
  Window().RefreshToolWindows();
  Window().DiscardUndo();
  TBoutonTexture* button = summary.Button(0);
  Texture* material = Scene().materials->At(0);
  const Texture before = *material;
  button->SendCommand(1000);
  ASSERT_TRUE(button->EditorOpen());
  TTexture* editor = button->Editor();
  EXPECT_EQ(editor->Edited(), material);
  EXPECT_TRUE(Window().UndoAvailable);
  gui::Click(gui::Find(*editor, TTexture::kIdOneSided));
  EXPECT_NE(material->oneSided, before.oneSided);
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_FALSE(button->EditorOpen());
  EXPECT_TRUE(*material == before);
}

}  // namespace
