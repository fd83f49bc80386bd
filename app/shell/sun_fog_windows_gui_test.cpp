// The sun and light window and the fog and haze window in the program:
// opened by F2 and F4, their pages filled and edited, the sun asked for and
// made, OK, Cancel, Escape and Undo, the fog curve, and what they set kept
// by a saved scene.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "app/editors/materials/fog_and_haze.h"
#include "app/editors/materials/sun_and_light.h"
#include "app/picture_display/colour_button.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/command_enabler.h"
#include "app/platform/message_box.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/object_creation.h"
#include "app/shell/atmosphere_gui_fixture.h"
#include "app/test_support/comma_locale.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"

namespace {

double D(double p) { return 1 / (220000 / p - 200); }

VECTEUR StoredAngles(TDirectionLight& sun) {
  VECTEUR rotation, scale;
  float a = 0, b = 0, c = 0;
  sun.GetTransformParameters(rotation, scale, a, b, c);
  return rotation;
}

// A click as the button reports it (a wide check box's middle may miss its text).
void Click(const TWindow& page, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(page.Control(id)); button && button->isEnabled()) button->click();
}
bool Checked(const TWindow& page, int id) {
  auto* button = qobject_cast<QAbstractButton*>(page.Control(id));
  return button && button->isChecked();
}

class SunAndFogWindows : public AtmosphereWindowTest {
 public:
  void SetUp() override {
    AtmosphereWindowTest::SetUp();
    pointsAtCamera_ = EngineEnvironment().pointsAtCamera;
    EngineEnvironment().pointsAtCamera = 0;
  }
  void TearDown() override {
    EngineEnvironment().pointsAtCamera = pointsAtCamera_;
    AtmosphereWindowTest::TearDown();
  }
  TLightAndSun& SunWindow() { return *dynamic_cast<TLightAndSun*>(app_->LightAndSunWindow); }
  TFogAndHaze& FogWindow() { return *dynamic_cast<TFogAndHaze*>(app_->FogAndHazeWindow); }
  // The sun tab shown; a scene without a sun asks, answered yes.
  TSoleil& SunPage() {
    if (!Sun()) gui::Answers().ExpectBox(kIdYes);
    ClickTab(*SunWindow().Tabs(), 0);
    Idle();
    return SunWindow().Sun();
  }
  // The refreshes the idle handler runs: a sun made refills the page.
  void Idle() {
    gui::Pump();
    Window().RefreshToolWindows();
  }
  // Opened on the sun page, where the last opening left it or not.
  TSoleil& OpenOnSunPage() {
    if (!Sun()) gui::Answers().ExpectBox(kIdYes);
    Window().SendCommand(TLightAndSun::kCommand);
    ClickTab(*SunWindow().Tabs(), 0);
    Idle();
    return SunWindow().Sun();
  }
  TDirectionLight* Sun() { return SceneSun(Scene()); }
  std::string LastBox() { return gui::Answers().Boxes().empty() ? "" : gui::Answers().Boxes().back().text; }

  std::uint8_t pointsAtCamera_ = 0;
};

TEST_F(SunAndFogWindows, F2OpensTheLightPageAndItsEditsGoIntoTheScene) {
  const CommaLocale comma;
  // Live from the frame: the menu items, keys and the control bar's buttons.
  for (int id : {TLightAndSun::kCommand, TFogAndHaze::kCommand}) {
    TCommandEnabler enabler(id);
    app_->MainFrame()->EnableCommand(enabler);
    EXPECT_TRUE(enabler.Enabled()) << id;
  }
  PressF(Qt::Key_F2);
  ASSERT_TRUE(app_->LightAndSunWindow && SunWindow().HasWindow());
  EXPECT_EQ(SunWindow().Widget()->windowTitle(), "Sun and light settings");
  EXPECT_EQ(SunWindow().SelectedTab, 1);
  EXPECT_TRUE(Window().UndoAvailable);
  EXPECT_FALSE(SunWindow().Sun().HasWindow());  // no sun asked for yet
  TLumiere& light = SunWindow().Light();
  ASSERT_TRUE(light.HasWindow() && light.Widget()->isVisible());
  struct Expected {
    int edit;
    const char* text;
    int slider, position;
  };
  const Expected fills[] = {{10119, "None", 10120, 200}, {10386, "50%", 10044, 100}, {10387, "50%", 10285, 50}};
  for (const Expected& e : fills) {
    EXPECT_EQ(Text(light, e.edit), e.text) << e.edit;
    EXPECT_EQ(Slider(light, e.slider), e.position) << e.slider;
  }
  EXPECT_EQ(light.LightColour(), (CLR{240, 255, 255}));
  EXPECT_EQ(light.AmbientColour(), (CLR{255, 240, 240}));
  EXPECT_TRUE(Checked(light, TLumiere::kIdSunOnly));
  EXPECT_FALSE(Checked(light, TLumiere::kIdAllLights));
  gui::Screenshot(SunWindow().Widget(), "light_page");

  // The light page marks the scene modified and tells nobody.
  Window().NotifyChange(0);
  Scene().modified = 0;
  DragTo(light, 10120, 250);
  EXPECT_EQ(Scene().exposure, 0.5f);
  EXPECT_EQ(Text(light, 10119), "+0.50 diaph");
  EXPECT_EQ(Scene().modified, 1);
  EXPECT_EQ(Window().GetChangeFlags(), 0u);
  DragTo(light, 10120, 200);
  EXPECT_EQ(Text(light, 10119), "None");
  TypeOver(light.Control(10119), "-7");
  EXPECT_EQ(Scene().exposure, -7);
  EXPECT_EQ(Slider(light, 10120), 0);
  EXPECT_EQ(Text(light, 10119), "-7");
  light.UpdateControls();
  EXPECT_EQ(Text(light, 10119), "-7.00 diaph");
  DragTo(light, 10285, 100);
  EXPECT_EQ(Scene().ambientLightBalance, 1.5f);
  EXPECT_EQ(Text(light, 10387), "100%");
  TypeOver(light.Control(10387), "40");
  EXPECT_FLOAT_EQ(Scene().ambientLightBalance, 0.6f);
  Click(light, TLumiere::kIdAllLights);
  EXPECT_EQ(Scene().applyToAllLights, 1);
  // A colour chosen: the scene takes the page's bytes over 255.
  gui::Answers().ExpectColour(0x00336699);  // red 0x99, green 0x66, blue 0x33
  dynamic_cast<TBoutonCouleur*>(light.Control(TLumiere::kIdLightColor))->CmEditColor();
  EXPECT_EQ(Scene().lightColour, (VECFLOAT{0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}));
  EXPECT_EQ(Scene().ambientLightColour, (VECFLOAT{240 / 255.0f, 240 / 255.0f, 1}));
  // The colours go back whatever the command, before its code is looked at.
  Scene().lightColour = {0, 0, 0};
  light.SendCommand(TLumiere::kIdLightColor, 100, light.Control(TLumiere::kIdLightColor));
  EXPECT_EQ(Scene().lightColour, (VECFLOAT{0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}));

  // Pressed again: raised, no new snapshot.
  ExpectRaisedWithoutSnapshot(SunWindow(), Qt::Key_F2, &TPaysage::exposure);
  // OK keeps the edits; Undo gives back the light of the opening.
  gui::Click(SunWindow().Control(1));
  gui::Pump();
  EXPECT_FALSE(SunWindow().HasWindow());
  EXPECT_EQ(Scene().exposure, -7);
  Window().SendCommand(108);
  EXPECT_EQ(Scene().exposure, 0);
  EXPECT_EQ(Scene().applyToAllLights, 0);
  EXPECT_EQ(Scene().lightColour, (VECFLOAT{1, 1, 240 / 255.0f}));
}

TEST_F(SunAndFogWindows, TheSunPageMakesTheSunAndTurnsIt) {
  const CommaLocale comma;
  Window().SendCommand(TLightAndSun::kCommand);
  TSoleil& sun = SunPage();
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(LastBox(), MessageText(50000));
  EXPECT_EQ(gui::Answers().Boxes()[0].flags, unsigned{kMbYesNo | kMbIconQuestion});
  TDirectionLight* light = Sun();
  ASSERT_TRUE(light);
  EXPECT_STREQ(light->name, "Sun light");
  EXPECT_EQ(light->GetWireFrameColor(), 4u);
  // Pointing down from the views' centre: pitch 90, azimuth 90.
  EXPECT_EQ(Text(sun, TSoleil::kIdPitchEdit), "90.00\xB0");
  EXPECT_EQ(Slider(sun, TSoleil::kIdPitch), 90);
  EXPECT_EQ(Text(sun, TSoleil::kIdAzimuthEdit), "90.00\xB0");
  EXPECT_EQ(Slider(sun, TSoleil::kIdAzimuth), 90);
  EXPECT_EQ(Text(sun, 10386), "0%");  // a new landscape shows no sun disc
  EXPECT_EQ(Slider(sun, 10343), 0);
  EXPECT_EQ(Text(sun, 10427), "0%");
  EXPECT_FALSE(Checked(sun, TSoleil::kIdAttach));
  gui::Screenshot(SunWindow().Widget(), "sun_page");

  // The pitch keeps the y and z angles.
  DragTo(sun, TSoleil::kIdPitch, 45);
  DragTo(sun, TSoleil::kIdAzimuth, 30);
  const VECTEUR turned = StoredAngles(*light);
  DragTo(sun, TSoleil::kIdPitch, 90);
  EXPECT_NEAR(StoredAngles(*light).x, 180, 1e-4);
  EXPECT_NEAR(StoredAngles(*light).y, turned.y, 1e-4);
  EXPECT_NEAR(StoredAngles(*light).z, turned.z, 1e-4);
  EXPECT_EQ(Text(sun, TSoleil::kIdPitchEdit), "90.00\xB0");
  DragTo(sun, TSoleil::kIdPitch, 0);
  EXPECT_NEAR(StoredAngles(*light).x, 90, 1e-4);
  EXPECT_NEAR(StoredAngles(*light).z, turned.z, 1e-4);
  // Typed: the slider follows, the edit stays as typed until a refill.
  Window().NotifyChange(0);
  TypeOver(sun.Control(TSoleil::kIdAzimuthEdit), "45.6");
  EXPECT_EQ(Slider(sun, TSoleil::kIdAzimuth), 45);
  EXPECT_EQ(Text(sun, TSoleil::kIdAzimuthEdit), "45.6");
  EXPECT_NEAR(SunAnglesOf(*light).azimuth, 45.6, 1e-3);
  // Each change tells the other windows (the time line's bit stays: it is closed), not this one.
  EXPECT_NE(Window().GetChangeFlags() & 0x10u, 0u);
  EXPECT_EQ(Window().GetChangeFlags() & 0x04u, 0u);
  sun.UpdateControls();
  EXPECT_EQ(Text(sun, TSoleil::kIdAzimuthEdit), "45.60\xB0");
  TypeOver(sun.Control(TSoleil::kIdPitchEdit), "-30");
  EXPECT_EQ(Slider(sun, TSoleil::kIdPitch), 0);
  EXPECT_NEAR(SunAnglesOf(*light).pitch, -30, 1e-3);

  // The size: the slider's own text, a typed size past the slider's end.
  DragTo(sun, 10343, 300);
  EXPECT_EQ(Scene().SunDiscCosine, static_cast<float>(1 - 0.03 * 0.03));
  EXPECT_EQ(Text(sun, 10386), "30%");
  TypeOver(sun.Control(10386), "200");
  EXPECT_EQ(Scene().SunDiscCosine, static_cast<float>(1 - 0.2 * 0.2));
  EXPECT_EQ(Slider(sun, 10343), 1000);
  DragTo(sun, 10367, 25);
  EXPECT_EQ(Scene().sunMaskedByClouds, 0.25f);
  EXPECT_EQ(Text(sun, 10427), "25%");
  Click(sun, TSoleil::kIdAttach);
  EXPECT_TRUE(Scene().attachSunToCamera);
  // The colour map's notices take the same road.
  Window().NotifyChange(0);
  sun.SendCommand(TSoleil::kIdColorMap, 0, sun.Control(TSoleil::kIdColorMap));
  EXPECT_NE(Window().GetChangeFlags() & 0x10u, 0u);
  EXPECT_EQ(gui::Answers().Boxes().size(), 1u);  // the sun is there now: no more questions
}

// Cancel, Escape in either page and the close box; a sun made in this
// opening goes with Cancel, one deleted meanwhile comes back.
TEST_F(SunAndFogWindows, CancelAndEscapeRestoreTheLightAndTheSunOfTheOpening) {
  struct Case {
    const char* what;
    void (*close)(TLightAndSun& window);
    bool keeps;
  };
  const Case cases[] = {
      {"Cancel", [](TLightAndSun& w) { gui::Click(w.Control(2)); }, false},
      {"Escape in the sun page", [](TLightAndSun& w) { gui::Key(w.Sun().Control(10386), Qt::Key_Escape); }, false},
      {"Escape in the light page",
       [](TLightAndSun& w) {
         ClickTab(*w.Tabs(), 1);
         gui::Key(w.Light().Control(10387), Qt::Key_Escape);
       },
       false},
      {"Enter in the sun page", [](TLightAndSun& w) { gui::Key(w.Sun().Control(10386), Qt::Key_Return); }, true},
      {"the close box", [](TLightAndSun& w) { w.Widget()->close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene().sunMaskedByClouds = 0;
    Scene().exposure = 0;
    TSoleil& sun = OpenOnSunPage();
    ASSERT_TRUE(Sun());
    TypeOver(sun.Control(10427), "60");
    Scene().exposure = 1;
    c.close(SunWindow());
    gui::Pump();
    EXPECT_FALSE(SunWindow().HasWindow());
    EXPECT_FLOAT_EQ(Scene().sunMaskedByClouds, c.keeps ? 0.6f : 0);
    EXPECT_EQ(Scene().exposure, c.keeps ? 1 : 0);
    // A sun made in this opening goes with the restore.
    EXPECT_EQ(Sun() != nullptr, c.keeps);
  }

  // Deleted while the window shows the light page (the sun page would ask
  // for a sun at the refresh): Cancel puts back a sun like the opening's,
  // in the active layer.
  TSoleil& sun = OpenOnSunPage();
  DragTo(sun, TSoleil::kIdPitch, 20);
  gui::Click(SunWindow().Control(1));
  gui::Pump();
  Window().SendCommand(TLightAndSun::kCommand);
  ClickTab(*SunWindow().Tabs(), 1);
  const Matrix turned = Sun()->forward;
  TDirectionLight* gone = Sun();
  Window().SelectOnly(gone);
  Window().SendCommand(1005);  // Delete
  ASSERT_EQ(Sun(), nullptr);
  Idle();
  gui::Click(SunWindow().Control(2));
  gui::Pump();
  ASSERT_TRUE(Sun());
  EXPECT_EQ(Sun()->forward, turned);
  EXPECT_FALSE(Sun()->IsSelected());
  EXPECT_EQ(Sun()->OwnLayer(), static_cast<unsigned>(Scene().activeLayer));
}

// No to the question closes the window keeping the scene as it is, also
// when the question comes with the opening.
TEST_F(SunAndFogWindows, DecliningTheSunClosesTheWindowWithoutTheRestore) {
  Window().SendCommand(TLightAndSun::kCommand);
  TypeOver(SunWindow().Light().Control(10119), "1.5");
  gui::Answers().ExpectBox(kIdNo);
  ClickTab(*SunWindow().Tabs(), 0);
  gui::Pump();
  EXPECT_FALSE(SunWindow().HasWindow());
  EXPECT_EQ(Sun(), nullptr);
  EXPECT_EQ(Scene().exposure, 1.5f);
  EXPECT_EQ(SunWindow().SelectedTab, 0);
  // Opened again on the sun tab: asked during the set-up, gone once it is over.
  gui::Answers().ExpectBox(kIdNo);
  Window().SendCommand(TLightAndSun::kCommand);
  gui::Pump();
  EXPECT_EQ(gui::Answers().Boxes().size(), 2u);
  EXPECT_FALSE(SunWindow().HasWindow());
  EXPECT_EQ(Sun(), nullptr);
  EXPECT_EQ(Scene().exposure, 1.5f);
}

// Without an active layer the scene window says so, no sun is made and
// the page ignores its controls; the next fill asks again.
TEST_F(SunAndFogWindows, WithoutAnActiveLayerTheSunPageAsksAgainAtItsNextFill) {
  Window().SendCommand(TLightAndSun::kCommand);
  Scene().activeLayer = -1;
  const int objects = Scene().objects->GetItemsInContainer();
  gui::Answers().ExpectBox(kIdYes);
  gui::Answers().ExpectBox(kIdOk);  // the scene window's message
  ClickTab(*SunWindow().Tabs(), 0);
  TSoleil& sun = SunWindow().Sun();
  EXPECT_EQ(LastBox(), SceneDocument::kNoActiveLayerText);
  EXPECT_EQ(Sun(), nullptr);
  EXPECT_EQ(Scene().objects->GetItemsInContainer(), objects);
  Scene().modified = 0;
  DragTo(sun, 10367, 40);  // unready: nothing asked, nothing written
  EXPECT_EQ(Scene().sunMaskedByClouds, 0);
  EXPECT_EQ(Scene().modified, 0);
  Scene().activeLayer = 0;
  gui::Answers().ExpectBox(kIdYes);
  Refresh();
  ASSERT_TRUE(Sun());
  EXPECT_EQ(gui::Answers().Boxes().size(), 3u);
  DragTo(sun, 10367, 40);
  EXPECT_EQ(Scene().sunMaskedByClouds, 0.4f);
}

// A sun that points at the camera: each turn reads the camera of that
// moment (opening a scene deletes the camera it had).
TEST_F(SunAndFogWindows, ASunPointingAtTheCameraFollowsTheCameraOfEachTurn) {
  EngineEnvironment().pointsAtCamera = 1;
  const auto AddCamera = [this](float x, float y, float z) {
    auto* camera = new TCamera(nullptr);
    CreationContext context(Scene());
    camera->MoveTo(x, y, z, &context.info);
    EXPECT_TRUE(Window().AddObject(camera, -1, -1));
    return camera;
  };
  AddCamera(0, -400, 60);
  OpenOnSunPage();
  ASSERT_TRUE(Sun());
  ASSERT_TRUE(Sun()->pointsAtCamera);
  // Another scene: its camera, and a sun made again at the refresh.
  Scene().modified = 0;
  gui::Answers().ExpectBox(kIdYes);
  OpenEmptyScene(*app_, "other.kor");
  const VECTEUR k = AddCamera(300, 200, 80)->GetCenter();
  Refresh();
  ASSERT_TRUE(Sun());
  const VECTEUR before = Sun()->center;
  const double r = std::sqrt((before.x - k.x) * (before.x - k.x) + (before.y - k.y) * (before.y - k.y) +
                             (before.z - k.z) * (before.z - k.z));
  DragTo(SunWindow().Sun(), TSoleil::kIdPitch, 60);
  const VECTEUR n = Sun()->normal, c = Sun()->center;
  EXPECT_NEAR(c.x, k.x - r * n.x, 1e-3);
  EXPECT_NEAR(c.y, k.y - r * n.y, 1e-3);
  EXPECT_NEAR(c.z, k.z - r * n.z, 1e-3);
}

TEST_F(SunAndFogWindows, F4OpensTheFogPageWithItsCurve) {
  const CommaLocale comma;
  PressF(Qt::Key_F4);
  ASSERT_TRUE(app_->FogAndHazeWindow && FogWindow().HasWindow());
  EXPECT_EQ(FogWindow().Widget()->windowTitle(), "Fog and haze settings");
  EXPECT_EQ(FogWindow().SelectedTab, 0);
  TBrouillard& fog = FogWindow().Fog();
  ASSERT_TRUE(fog.HasWindow());
  EXPECT_EQ(Text(fog, 102), "137");
  EXPECT_EQ(Slider(fog, 10081), 137);
  EXPECT_EQ(Text(fog, 10387), "0.00");
  EXPECT_EQ(Text(fog, 10038), "0.0");
  EXPECT_EQ(Slider(fog, 10363), 20);
  for (int id : {10363, 10038, int{TBrouillard::kIdLow}, int{TBrouillard::kIdHigh}}) EXPECT_FALSE(Enabled(fog, id)) << id;
  EXPECT_TRUE(Checked(fog, TBrouillard::kIdLow));
  // Pressed again: raised, no new snapshot.
  ExpectRaisedWithoutSnapshot(FogWindow(), Qt::Key_F4, &TPaysage::FogDensity);
  // The new landscape's curve: a vertical line at 7 pixels, black on the face.
  ASSERT_TRUE(fog.Curve());
  const QImage& curve = fog.Curve()->Picture();
  const int h = fog.Curve()->GetPictureRect().height();
  for (int y = 2; y < h; ++y) EXPECT_EQ(QColor(curve.pixel(7, y)), QColor(Qt::black)) << y;
  EXPECT_EQ(QColor(curve.pixel(20, h / 2)), TAffichageImage::ButtonFace());

  // The colour button edits the scene's fog colour in place.
  gui::Answers().ExpectColour(0x00405060);
  dynamic_cast<TBoutonCouleur*>(fog.Control(TBrouillard::kIdColor))->CmEditColor();
  EXPECT_EQ(Scene().FogColor, (CLR{0x40, 0x50, 0x60}));
  Scene().AltitudeFogDensity = 0;
  // Only the codes 0 to 3, 5 to 7 and EN_CHANGE are changes.
  Scene().modified = 0;
  fog.SendCommand(10081, 4, fog.Control(10081));
  fog.SendCommand(10081, 8, fog.Control(10081));
  EXPECT_EQ(Scene().modified, 0);
  EXPECT_EQ(Scene().AltitudeFogDensity, 0);
  // Any change, a radio's click too, gives the altitude fog its density.
  Click(fog, TBrouillard::kIdLow);
  EXPECT_EQ(Scene().modified, 0);  // grey: no click
  fog.SendCommand(TBrouillard::kIdColor, 5, fog.Control(TBrouillard::kIdColor));
  EXPECT_EQ(Scene().AltitudeFogDensity, kAltitudeFogDensity);
  EXPECT_EQ(Scene().modified, 1);

  // The thickness at its end: the altitude controls live, the curve from the top.
  Slide(fog, 10350, QAbstractSlider::SliderToMaximum);
  EXPECT_NEAR(Scene().AltitudeFogFalloff, 0.3318, 1e-4);
  EXPECT_EQ(Text(fog, 10387), "1.00");
  for (int id : {10363, 10038, int{TBrouillard::kIdLow}, int{TBrouillard::kIdHigh}}) EXPECT_TRUE(Enabled(fog, id)) << id;
  const std::vector<CurvePoint> low = FogCurve(Scene(), fog.Curve()->GetPictureRect().width(), h);
  EXPECT_EQ(low[1].y, 1);
  gui::Screenshot(FogWindow().Widget(), "fog_page_altitude_fog");
  Click(fog, TBrouillard::kIdHigh);
  EXPECT_NEAR(Scene().AltitudeFogFalloff, -0.3318, 1e-4);
  EXPECT_EQ(FogCurve(Scene(), fog.Curve()->GetPictureRect().width(), h)[1].y, h - 1);
  TypeOver(fog.Control(10038), "120");
  EXPECT_EQ(Scene().AltitudeFogAltitude, 120);
  EXPECT_EQ(Slider(fog, 10363), 68);
  Slide(fog, 10363, QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Scene().AltitudeFogAltitude, 122.5f);
  EXPECT_EQ(Text(fog, 10038), "122.5");
  Slide(fog, 10350, QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Scene().AltitudeFogFalloff, 0);
  for (int id : {10363, 10038, int{TBrouillard::kIdLow}, int{TBrouillard::kIdHigh}}) EXPECT_FALSE(Enabled(fog, id)) << id;
  // The uniform fog typed.
  TypeOver(fog.Control(102), "1000");
  EXPECT_EQ(Scene().FogDensity, 0.05f);
  EXPECT_EQ(Slider(fog, 10081), 1000);
  TypeOver(fog.Control(102), "0");
  EXPECT_EQ(Scene().FogDensity, 0);
  EXPECT_EQ(Slider(fog, 10081), 0);
}

TEST_F(SunAndFogWindows, TheHazePageAndTheFogWindowsCancelAndEscape) {
  const CommaLocale comma;
  Window().SendCommand(TFogAndHaze::kCommand);
  ClickTab(*FogWindow().Tabs(), 1);
  TBrume& haze = FogWindow().Haze();
  ASSERT_TRUE(haze.HasWindow());
  EXPECT_EQ(Text(haze, 10386), "157");
  EXPECT_EQ(Slider(haze, 10081), 157);
  gui::Screenshot(FogWindow().Widget(), "haze_page");
  TypeOver(haze.Control(10386), "123.4");
  EXPECT_EQ(Scene().HazeDensity, static_cast<float>(D(123.4f)));
  EXPECT_EQ(Slider(haze, 10081), 123);
  // A new colour sets the density again from the slider.
  gui::Answers().ExpectColour(0x00102030);
  dynamic_cast<TBoutonCouleur*>(haze.Control(TBrume::kIdColor))->CmEditColor();
  EXPECT_EQ(Scene().HazeColor, (CLR{0x10, 0x20, 0x30}));
  EXPECT_EQ(Scene().HazeDensity, static_cast<float>(D(123)));
  EXPECT_EQ(Text(haze, 10386), "123");

  // Cancel gives back the opening's haze and fog, the altitude fog's
  // density too; Escape in a page closes keeping the edits.
  gui::Click(FogWindow().Control(2));
  gui::Pump();
  EXPECT_FALSE(FogWindow().HasWindow());
  EXPECT_EQ(Scene().HazeColor, (CLR{255, 150, 120}));
  EXPECT_EQ(Scene().HazeDensity, 1.0f / 1200);
  struct Case {
    int tab, control;
  };
  for (const Case c : {Case{0, 102}, Case{1, 10386}}) {
    SCOPED_TRACE(c.tab);
    Window().SendCommand(TFogAndHaze::kCommand);
    ClickTab(*FogWindow().Tabs(), c.tab);
    AtmospherePage& page = FogWindow().Page(c.tab);
    TypeOver(page.Control(c.control), "500");
    gui::Key(page.Control(c.control), Qt::Key_Escape);
    gui::Pump();
    EXPECT_FALSE(FogWindow().HasWindow());
    EXPECT_EQ(c.tab == 0 ? Scene().FogDensity : Scene().HazeDensity, static_cast<float>(D(500)));
  }
  Scene().AltitudeFogDensity = 0;
  Window().SendCommand(TFogAndHaze::kCommand);
  ClickTab(*FogWindow().Tabs(), 0);
  Slide(FogWindow().Fog(), 10350, QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Scene().AltitudeFogDensity, kAltitudeFogDensity);
  gui::Click(FogWindow().Control(2));
  gui::Pump();
  EXPECT_EQ(Scene().AltitudeFogDensity, 0);
  EXPECT_EQ(Scene().AltitudeFogFalloff, 0);
  EXPECT_EQ(Scene().FogDensity, static_cast<float>(D(500)));
}

// The scene window's refresh refills the shown page; what both windows set
// is saved exactly, and Undo after OK gives back the opening.
TEST_F(SunAndFogWindows, RefreshSaveAndUndo) {
  Window().SendCommand(TFogAndHaze::kCommand);
  TBrouillard& fog = FogWindow().Fog();
  Scene().FogDensity = static_cast<float>(D(400));
  Refresh();
  EXPECT_EQ(Text(fog, 102), "400");
  Slide(fog, 10350, QAbstractSlider::SliderPageStepAdd);
  Click(fog, TBrouillard::kIdHigh);
  TypeOver(fog.Control(10038), "33.3");
  gui::Click(FogWindow().Control(1));
  gui::Pump();
  Window().SendCommand(TLightAndSun::kCommand);
  TLumiere& light = SunWindow().Light();
  Scene().lightBalance = 0.5f;
  Refresh();
  EXPECT_EQ(Text(light, 10386), "25%");
  TypeOver(light.Control(10119), "1.25");
  TSoleil& sun = SunPage();
  DragTo(sun, TSoleil::kIdPitch, 33);
  DragTo(sun, 10343, 150);
  gui::Click(SunWindow().Control(1));
  gui::Pump();

  const TPaysage& s = Scene();
  const float fogDensity = s.FogDensity, falloff = s.AltitudeFogFalloff, altitude = s.AltitudeFogAltitude;
  const float exposure = s.exposure, balance = s.lightBalance, disc = s.SunDiscCosine;
  const Matrix turned = Sun()->forward;
  EXPECT_LT(falloff, 0);
  EXPECT_EQ(altitude, 33.3f);
  const std::string path = gui::HomeFile("Landscapes/sun_fog.kor");
  const TDib24 preview(160, 120);
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& stream) {
              return WriteSceneFile(Scene(), preview, stream, nullptr, nullptr);
            }),
            SaveResult::kSaved);
  // Undo after OK: the light of the second opening (its own snapshot).
  Window().SendCommand(108);
  EXPECT_EQ(Scene().exposure, 0);
  EXPECT_EQ(Scene().lightBalance, 1);
  EXPECT_EQ(Scene().AltitudeFogFalloff, falloff);
  EXPECT_EQ(Sun(), nullptr);
  Scene().modified = 0;
  ASSERT_TRUE(app_->OpenLandscape(path));
  EXPECT_EQ(Scene().FogDensity, fogDensity);
  EXPECT_EQ(Scene().AltitudeFogFalloff, falloff);
  EXPECT_EQ(Scene().AltitudeFogAltitude, altitude);
  EXPECT_EQ(Scene().AltitudeFogDensity, kAltitudeFogDensity);
  EXPECT_EQ(Scene().exposure, exposure);
  EXPECT_EQ(Scene().lightBalance, balance);
  EXPECT_EQ(Scene().SunDiscCosine, disc);
  ASSERT_TRUE(Sun());
  EXPECT_TRUE(Sun()->forward.ApproxEqual(turned));
}

}  // namespace
