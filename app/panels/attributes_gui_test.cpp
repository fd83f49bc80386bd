// The attributes panel in its dock over a scene window without views: the
// band, the two pages made at their first choice, typing into the fields,
// the buttons, lists and check boxes of each kind, the tips and the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/editors/materials/material_button.h"
#include "app/panels/attributes.h"
#include "app/panels/attributes_aspect.h"
#include "app/panels/attributes_coords.h"
#include "app/panels/panel_tooltips.h"
#include "app/panels/panels_test_scene.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/harbor.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/tab_control.h"
#include "app/scenewindow/kor_child.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_clock.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"

namespace {

using namespace panels_test;
namespace ids = attributes::aspect;

// A scene window that records the commands the panel sends it.
class RecordingScene final : public TKorChild {
 public:
  // Filled when a returned call is run, not when Find is asked, so a panel that only probes
  // whether a command exists leaves no trace here.
  std::vector<int> commands;
  // These ids are answered whatever the code; others, apart from Edit object, go on to the real
  // scene window.
  std::set<int> recorded = {10131, 10124, 10224, 10324};
  // Off: the window refuses Edit object, as a route without it would.
  bool editObject = false;
  CommandCall Find(int id, int code) override {
    // An empty call means that nobody handles the command, which is what greys the panel's button.
    if (id == 10143 && !editObject) return {};
    if (recorded.count(id) || id == 10143) return [this, id] { commands.push_back(id); };
    return TKorChild::Find(id, code);
  }
};

// Each member is built from those declared above it: the harbor from the frame, the host from the
// harbor, the panel from the host and the scene. Destruction runs in reverse, so the panel goes
// before everything it points to. Keep this order when adding members.
struct Panel {
  QMainWindow frame;
  THarbor harbor{&frame};
  RecordingScene scene;
  TDockableDialog host{nullptr, harbor, "Properties"};
  TAttributes panel{&host, &scene, 0};

  explicit Panel(std::vector<BasicObject*> objects = {}, int tab = 0) {
    // Added before the objects, so that material index 0, which the tests expect on fresh objects,
    // exists.
    scene.Scene.materials->Add(new Texture);
    for (BasicObject* o : objects) scene.AddObject(o, -1, 0);
    // Set before the dialog is hosted and shown, so the wanted page is the first one made; with
    // tab 0 the Numerics page stays without a window.
    panel.SetCurrentTab(tab);
    frame.setCentralWidget(new QWidget);
    frame.resize(600, 500);
    frame.show();
    host.SetDialog(&panel);
    harbor.Insert(host, kSiteRight);
    gui::Pump();
  }
  // Replaces the whole selection and refreshes the panel directly instead of waiting for a change
  // notice. An empty list leaves nothing selected.
  void Select(std::vector<BasicObject*> objects) {
    scene.DeselectAll();
    for (BasicObject* o : objects) scene.SetObjectSelected(o, true);
    panel.UpdateSelection();
    gui::Pump();
  }
  QWidget* Band(int id) { return panel.Control(id); }
  template <class T = QWidget>
  T* Aspect(int id) {
    return gui::Find<T>(panel.Aspect(), id);
  }
  template <class T = QLineEdit>
  T* Coords(int id) {
    return gui::Find<T>(panel.Coords(), id);
  }
  // Goes through a real click on the tab bar, so the panel's own reaction to a tab choice is
  // tested, unlike SetCurrentTab in the constructor.
  void ChooseTab(int tab) {
    QTabBar* bar = panel.Tabs()->Bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    gui::Pump();
  }
  // Replaces a field's text as a user would: select all, type.
  void Retype(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    // Typing no characters would leave the selected text in place, so an empty text needs Delete.
    // Other texts arrive one key at a time, and the first replaces the selection: "50" makes the
    // field read "5" and then "50", and both states are applied.
    if (text.empty()) gui::Key(edit, Qt::Key_Delete);
    else gui::Type(edit, text);
  }
  // The tip the panel's filters answer for widget at a point of it.
  std::string Tip(QWidget* widget, QPoint at = {2, 2}) {
    // Remembers how often each tip filter was asked, so that the one that handles the event can be
    // told by its changed count. A page not made yet has no filter and is skipped.
    std::vector<std::pair<PanelTooltips*, int>> before;
    for (PanelTooltips* tips : {panel.Tooltips(), panel.Aspect().Tooltips(), panel.Coords().Tooltips()})
      if (tips) before.emplace_back(tips, tips->Asked());
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    for (auto [tips, asked] : before)
      if (tips->Asked() != asked) return tips->LastTip();
    // Distinct from an empty tip: here no filter saw the event, while "" means that one was asked
    // and had nothing to say.
    return "(not asked)";
  }
};

// The tabs must be disabled as well as hidden, and the tip is asked at a point of the panel's own
// widget.
TEST(AttributesPanel, NothingSelectedShowsTheBackgroundAlone) {
  Panel p;
  EXPECT_FALSE(p.Band(TAttributes::kTypeId)->isVisible());
  EXPECT_FALSE(p.Band(TAttributes::kBandId)->isVisible());
  EXPECT_FALSE(p.Band(TAttributes::kNameId)->isVisible());
  EXPECT_FALSE(p.panel.Tabs()->isVisible());
  EXPECT_FALSE(p.panel.Tabs()->isEnabled());
  EXPECT_EQ(p.Tip(p.panel.Widget(), {40, 80}), "No objects selected");
  gui::Screenshot(p.panel.Widget(), "attributes_nothing_selected");
}

TEST(AttributesPanel, TheBandNamesTypesAndOffersEditObject) {
  Sph* a = Sphere("ball");
  Sph* b = Sphere("ball");
  auto* cube = static_cast<TCube*>(Named(new TCube, "box"));
  auto* terrain = new Terrain(3, 2, 0);
  auto* terrain2 = new Terrain(3, 2, 0);
  Panel p({a, b, cube, terrain, terrain2});
  auto* type = qobject_cast<QLabel*>(p.Band(TAttributes::kTypeId));
  auto* name = qobject_cast<QLineEdit*>(p.Band(TAttributes::kNameId));
  auto* edit = p.Band(TAttributes::kEditObjectId);
  p.Select({a, b});
  EXPECT_EQ(type->text(), "Sphere (2)");
  EXPECT_EQ(name->text(), "ball");
  EXPECT_FALSE(edit->isVisible());
  EXPECT_TRUE(p.panel.Tabs()->isVisible());
  p.Select({a, cube});
  EXPECT_EQ(type->text(), "Mixed objects (2)");
  EXPECT_EQ(name->text(), "");
  // Measured while the Edit object button is hidden, as the label's full width; the button takes
  // 18 pixels of it when shown.
  const int wide = type->width();
  p.Select({terrain});
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(type->width(), wide - 18);
  EXPECT_FALSE(edit->isEnabled()) << "greyed while nothing on its route carries Edit object";
  p.scene.editObject = true;
  // Selecting again makes the panel ask Find anew; switching editObject on does not by itself
  // refresh the button.
  p.Select({terrain});
  ASSERT_TRUE(edit->isEnabled());
  gui::Click(edit);
  EXPECT_EQ(p.scene.commands, (std::vector<int>{10143}));
  // Two objects of the same type still hide the button, since it serves a single object, and the
  // label gets its 18 pixels back.
  p.Select({terrain, terrain2});
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(type->width(), wide);
  // Tips: by control, and the panel-wide one over the type text alone.
  EXPECT_EQ(p.Tip(name), "Name of selected objects");
  const QPoint overType = type->geometry().center();
  EXPECT_EQ(p.Tip(p.panel.Widget(), overType), "Type of selected objects [number]");
  EXPECT_EQ(p.Tip(p.panel.Widget(), {type->geometry().center().x(), type->geometry().bottom() + 3}), "");
}

TEST(AttributesPanel, EachKeystrokeRenamesEverySelectedObject) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Sph* c = Sphere("c");
  Panel p({a, b, c});
  p.Select({a, c});
  // Mark and flags are put in a known state after the selection's own notices, so that what is
  // read below comes from the typing.
  p.scene.Scene.modified = 0;
  p.scene.NotifyChange(0);
  auto* name = qobject_cast<QLineEdit*>(p.Band(TAttributes::kNameId));
  p.Retype(name, "rock");
  EXPECT_STREQ(a->name, "rock");
  EXPECT_STREQ(c->name, "rock");
  EXPECT_STREQ(b->name, "b");
  EXPECT_EQ(p.scene.Scene.modified, 1);
  EXPECT_EQ(p.scene.GetChangeFlags(), 0x40u) << "kind 19: the object list alone";
  // Of these 30 characters the first 23 are kept, a to w; the last seven are refused.
  p.Retype(name, "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_STREQ(a->name, "abcdefghijklmnopqrstuvw");
  // Enter and Escape in the field stay the panel's and change nothing.
  gui::Key(name, Qt::Key_Return);
  gui::Key(name, Qt::Key_Escape);
  EXPECT_TRUE(p.panel.HasWindow());
  EXPECT_EQ(name->text(), "abcdefghijklmnopqrstuvw");
}

TEST(AttributesPanel, NumericsIsMadeAtItsFirstChoiceAndOnlyTheShownPageUpdates) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Panel p({a, b});
  p.Select({a});
  EXPECT_TRUE(p.panel.Aspect().HasWindow());
  EXPECT_FALSE(p.panel.Coords().HasWindow());
  p.ChooseTab(1);
  ASSERT_TRUE(p.panel.Coords().HasWindow());
  EXPECT_TRUE(p.panel.Coords().Widget()->isVisible());
  EXPECT_FALSE(p.panel.Aspect().Widget()->isVisible());
  EXPECT_EQ(p.panel.CurrentTab(), 1);
  // Made while Numerics is shown, so that page takes both objects while Aspect still holds the one
  // from the earlier selection.
  p.Select({a, b});
  EXPECT_EQ(p.panel.Coords().Edited().Objects().size(), 2u);
  EXPECT_EQ(p.panel.Aspect().Edited().Objects().size(), 1u) << "the hidden page waits";
  gui::Screenshot(p.panel.Widget(), "attributes_numerics");
  // The focus leaves the controls that go with the selection.
  p.Coords(10019)->setFocus();
  // Hiding a focused widget makes Qt pass the focus along the tab chain; it must not land in the
  // name field, where the next keys would rename objects.
  p.Select({});
  EXPECT_FALSE(p.Coords(10019)->isVisible());
  EXPECT_FALSE(p.Band(TAttributes::kNameId)->hasFocus());
}

TEST(AttributesAspect, KindsShowTheirControls) {
  auto* point = Named(new TPointLight, "p");
  auto* spot = Named(new TSpotLight, "s");
  auto* sphere = Sphere("o");
  Panel p({point, spot, sphere});
  // Tests the pointer first, so a control that is absent counts as not visible.
  const auto visible = [&](int id) { return p.Aspect(id) && p.Aspect(id)->isVisible(); };
  // Both are lights, but of different kinds, and that is enough to make the selection mixed: only
  // the wireframe colour is left.
  p.Select({point, spot});
  EXPECT_EQ(p.panel.Aspect().Kind(), attributes::kKindMixed);
  EXPECT_TRUE(visible(ids::kWireColour));
  for (int id : {ids::kField1, ids::kField4, ids::kColour, ids::kBox}) EXPECT_FALSE(visible(id)) << id;
  EXPECT_FALSE(p.panel.Aspect().MaterialButton()->isVisible());
  p.Select({sphere});
  EXPECT_TRUE(p.panel.Aspect().MaterialButton()->isVisible());
  EXPECT_TRUE(visible(ids::kLoadButton));
  EXPECT_EQ(p.Aspect<QLabel>(ids::kLabel4)->text(), "Scale");
  EXPECT_EQ(p.Tip(p.Aspect(ids::kField4)), "Scale of material");
  EXPECT_EQ(p.Tip(p.Aspect(ids::kLabel4)), "") << "labels have no tip";
  gui::Screenshot(p.panel.Widget(), "attributes_aspect_sphere");
}

TEST(AttributesAspect, SpotLightsTakeTypedValuesAndKeepUntouchedOnes) {
  std::vector<TSpotLight*> spots;
  // One power differs, so the power field starts blank, while the equal softness is shown as a
  // number.
  for (float power : {100.0f, 100.0f, 50.0f}) {
    auto* s = new TSpotLight;
    s->power = power;
    s->size = 0.1f;
    spots.push_back(s);
  }
  Panel p({spots[0], spots[1], spots[2]});
  p.Select({spots[0], spots[1], spots[2]});
  QLineEdit* power = p.Aspect<QLineEdit>(ids::kField4);
  EXPECT_EQ(power->text(), "");
  // The figures here fit size = sin(angle) / 2: 0.1 gives asin(0.2) = 11.54 degrees, and 10 typed
  // below gives 0.1736 / 2 = 0.0868. Reading the rounded 11.54 back would give about 0.10003,
  // which is why the loop below compares size exactly.
  EXPECT_EQ(p.Aspect<QLineEdit>(ids::kField1)->text(), QString::fromLatin1("11.54\xB0"));
  EXPECT_EQ(p.Aspect<QLabel>(ids::kLabel2)->text(), "Spread");
  p.Retype(power, "75");
  for (TSpotLight* s : spots) {
    EXPECT_EQ(s->power, 75);
    EXPECT_EQ(s->size, 0.1f) << "the rounded softness text is not written back";
  }
  p.Retype(p.Aspect<QLineEdit>(ids::kField1), "10");
  EXPECT_NEAR(spots[2]->size, 0.0868, 1e-4);
  // A spin's arrow writes its field, which applies: falloff 20% up a step.
  auto* spin = p.Aspect<TKorUpDown>(ids::kSpin3);
  ASSERT_TRUE(spin);
  // A full click needs both events; a press alone would leave the arrow held down. As Qt reports
  // it, the released button is no longer among the pressed ones.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Two pixels below the top edge, halfway across, which hits the upper arrow.
    const QPoint up(spin->width() / 2, 2);
    QMouseEvent event(type, QPointF(up), QPointF(spin->mapToGlobal(up)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(spin, &event);
  }
  EXPECT_EQ(p.Aspect<QLineEdit>(ids::kField3)->text(), "30%");
  for (TSpotLight* s : spots) EXPECT_FLOAT_EQ(s->falloff, 0.3f);
  EXPECT_EQ(p.Tip(power), "Light power");
  gui::Screenshot(p.panel.Widget(), "attributes_aspect_spot_light");
}

TEST(AttributesAspect, TheColourButtonsRefreshColoursTheLights) {
  auto* a = new TPointLight;
  auto* b = new TPointLight;
  // Makes the two lights differ, so the button falls back to a neutral grey rather than showing
  // either colour.
  b->colour = VECFLOAT{0, 0, 1};
  Panel p({a, b});
  p.Select({a, b});
  auto* button = p.Aspect<TBoutonCouleur>(ids::kColour);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->GetColor(), (CLR{192, 192, 192}));
  // A double click's choice reaches the lights through the refresh command.
  gui::Answers().ExpectColour(0x00336699);
  button->EditColor();
  gui::Pump();
  EXPECT_EQ(a->colour.x, b->colour.x);
  EXPECT_EQ(a->colour.z, b->colour.z);
  // Equal colours alone could mean that the second light's blue was copied to the first; a blue
  // part other than 1 shows that the chosen colour arrived.
  EXPECT_NE(a->colour.z, 1.0f);
}

TEST(AttributesAspect, DirectionalLightsAndTheBoxCycleLikeTheSystemsBoxes) {
  std::vector<TDirectionLight*> lights;
  for (int k = 0; k < 3; ++k) {
    lights.push_back(new TDirectionLight);
    lights.back()->pointsAtCamera = 1;
  }
  Sph* s = Sphere("s");
  Panel p({lights[0], lights[1], lights[2], s, Named(new TCamera, "cam")});
  p.Select({lights[0], lights[1], lights[2]});
  auto* points = p.Aspect<QCheckBox>(ids::kPointsAtCamera);
  ASSERT_EQ(points->checkState(), Qt::Checked);
  // Set to 1 beforehand, so the 0 expected below proves that the click also stores the value as
  // the environment's default.
  EngineEnvironment().pointsAtCamera = 1;
  gui::Click(points);
  for (TDirectionLight* l : lights) EXPECT_EQ(l->pointsAtCamera, 0);
  EXPECT_EQ(EngineEnvironment().pointsAtCamera, 0);
  EXPECT_EQ(points->checkState(), Qt::Unchecked);
  p.Select({s});
  auto* box = p.Aspect<QCheckBox>(ids::kBox);
  // Written straight to the object, so the selection must be taken again before the box shows it.
  // The first click then clears the flag and the second sets it, with no stop at the middle state.
  s->flags |= BasicObject::kBoxOnlyBit;
  p.panel.UpdateSelection();
  gui::Click(box);
  EXPECT_FALSE(s->IsBoxOnly());
  gui::Click(box);
  EXPECT_TRUE(s->IsBoxOnly());
}

TEST(AttributesAspect, TheCameraFieldsAndItsStoredSettings) {
  auto* camera = static_cast<TCamera*>(Named(new TCamera, "Camera 1"));
  // The tab shows twice the stored focal, 17.5 as 35mm, and 200 times the blur, 0.1 as 20.00%.
  // Typing goes the other way: 50 is stored as 25.
  camera->focal = 17.5f;
  camera->blur = 0.1f;
  Panel p({camera});
  TPaysage& scene = p.scene.Scene;
  // Added before the selection, which is when the list of stored cameras is filled.
  panels_test::AddStoredCameras(scene, {"Camera 1", "Camera 2"});
  p.Select({camera});
  EXPECT_EQ(p.Aspect<QLineEdit>(ids::kField1)->text(), "35mm");
  EXPECT_EQ(p.Aspect<QLineEdit>(ids::kField3)->text(), "20.00%");
  EXPECT_EQ(p.Aspect<QLabel>(ids::kLabel1)->text(), "Focal");
  auto* cameras = p.Aspect<QComboBox>(ids::kCameras);
  ASSERT_EQ(cameras->count(), 2);
  EXPECT_EQ(cameras->currentIndex(), 0);
  p.Retype(p.Aspect<QLineEdit>(ids::kField1), "50");
  EXPECT_EQ(camera->focal, 25);
  EXPECT_EQ(camera->blur, 0.1f) << "untouched";
  p.Retype(p.Aspect<QLineEdit>(ids::kField3), "0");
  EXPECT_EQ(camera->blur, 0);
  cameras->setCurrentIndex(1);
  // Qt emits activated for a user's choice only, not for setCurrentIndex, so the test emits it
  // itself.
  Q_EMIT cameras->activated(1);
  // Comparing the whole list also shows that selecting the camera and typing in its fields ran
  // none of the recorded commands.
  EXPECT_EQ(p.scene.commands, (std::vector<int>{10224}));
  gui::Click(p.Aspect(ids::kStoreCamera));
  EXPECT_EQ(p.scene.commands.back(), 10131) << "the scene window's store command, which marks the scene";
  EXPECT_EQ(p.Tip(p.Aspect(ids::kStoreCamera)), "Store camera settings");
  gui::Screenshot(p.panel.Widget(), "attributes_aspect_camera");
}

TEST(AttributesAspect, TheWireframeColourFlashesOnTheTestClock) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Panel p({a, b});
  p.Select({a, b});
  EngineEnvironment().FlashOnColorChange = 1;
  auto* colours = p.Aspect<QComboBox>(ids::kWireColour);
  // Time is read from the test clock, so the flash can be checked as exactly 500 ms however fast
  // the machine is.
  const std::int64_t before = gui::Clock().NowMs();
  colours->setCurrentIndex(3);
  Q_EMIT colours->activated(3);
  // The environment is shared by the whole program, so the flag is put back before the checks, and
  // later tests do not flash.
  EngineEnvironment().FlashOnColorChange = 0;
  EXPECT_EQ(gui::Clock().NowMs() - before, 500);
  EXPECT_EQ(a->GetWireFrameColor(), 3u);
  EXPECT_EQ(p.scene.Scene.currentWireframeColour, 3);
  // The flash must end with both objects selected again.
  EXPECT_TRUE(a->IsSelected() && b->IsSelected());
}

TEST(AttributesAspect, DifferentMaterialsShowThePlaceholderAndAssignNothing) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Panel p({a, b});
  p.scene.Scene.materials->Add(new Texture);
  b->SetTexture(1);
  p.Select({a, b});
  EXPECT_STREQ(p.panel.Aspect().Thumbnail().name, TAttributesAspect::kPlaceholderName);
  QLineEdit* scale = p.Aspect<QLineEdit>(ids::kField4);
  EXPECT_EQ(scale->text(), "");
  // With materials 0 and 1 in the selection there is no common one to change, so the typed 3
  // reaches neither an object's index nor material 0's scale.
  p.Retype(scale, "3");
  EXPECT_EQ(a->GetTexture(), 0u);
  EXPECT_EQ(b->GetTexture(), 1u);
  EXPECT_EQ((*p.scene.Scene.materials)[0]->scale, 1.0f);
  // Enter in the scale field opens the browser; cancelled, nothing changes.
  bool opened = false;
  // Installed before the key is sent, because the modal window runs its own loop inside that call
  // and would otherwise wait for an answer.
  gui::OnNextModal([&](QWidget* modal) {
    opened = qobject_cast<QDialog*>(modal) != nullptr;
    if (opened) qobject_cast<QDialog*>(modal)->reject();
  });
  gui::Key(scale, Qt::Key_Return);
  gui::Pump();
  EXPECT_TRUE(opened);
  EXPECT_EQ(a->GetTexture(), 0u);
  EXPECT_EQ(b->GetTexture(), 1u);
}

// Opening the button's editor on different materials first asks to give
// them all the first object's.
TEST(AttributesAspect, EditingDifferentMaterialsAsksToUnifyThem) {
  // Each answer gets fresh objects and a fresh panel, so what OK changes cannot hide a wrong
  // result of Cancel.
  for (int answer : {kIdCancel, kIdOk}) {
    SCOPED_TRACE(answer);
    Sph* a = Sphere("a");
    Sph* b = Sphere("b");
    Panel p({a, b});
    auto* second = new Texture;
    second->scale = 4;
    p.scene.Scene.materials->Add(second);
    // The first object gets material 1 and the second keeps 0, so unifying must change b and never
    // a.
    a->SetTexture(1);
    p.Select({a, b});
    p.scene.Scene.modified = 0;
    TBoutonTexture* button = p.panel.Aspect().MaterialButton();
    // The record of shown boxes outlives a turn of the loop, so the test compares with the count
    // so far, not with zero.
    const std::size_t asked = gui::Answers().Boxes().size();
    gui::Answers().ExpectBox(answer);
    button->EditMaterial(button->GetTexture());
    ASSERT_EQ(gui::Answers().Boxes().size(), asked + 1);
    EXPECT_NE(gui::Answers().Boxes()[asked].text.find("assigned different materials"), std::string::npos);
    const bool ok = answer == kIdOk;
    EXPECT_EQ(b->GetTexture(), ok ? 1u : 0u);
    EXPECT_EQ(a->GetTexture(), 1u);
    EXPECT_EQ(p.scene.Scene.modified, ok ? 1 : 0);
    EXPECT_EQ(button->SubIndex(), ok ? 0 : -1) << "Cancel opens nothing";
    if (ok) {
      EXPECT_EQ(p.panel.Aspect().Thumbnail().scale, 4);
      EXPECT_EQ(p.Aspect<QLineEdit>(ids::kField4)->text(), "4.00");
      // Now they share it: no question.
      button->EditMaterial(button->GetTexture());
      // The count stays where it was, since both objects now have material 1, and no further
      // answer was queued for a second question.
      EXPECT_EQ(gui::Answers().Boxes().size(), asked + 1);
    }
  }
}

TEST(AttributesAspect, ACommonMaterialsScaleIsStoredOnlyWhenTyped) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  Panel p({a, b});
  (*p.scene.Scene.materials)[0]->scale = 0.123f;
  p.Select({a, b});
  QLineEdit* scale = p.Aspect<QLineEdit>(ids::kField4);
  EXPECT_EQ(scale->text(), "0.12");
  // The preview's blocks change nothing: selecting alone never asks to save.
  p.scene.Scene.modified = 0;
  // Counted before the notices, to show that a finished preview adds no material to the scene.
  const int materials = p.scene.Scene.materials->GetItemsInContainer();
  for (int block = 0; block < 10; ++block)
    p.panel.Aspect().SendCommand(0, TImageTexture::kBlockNotice, p.panel.Aspect().MaterialButton());
  EXPECT_EQ(p.scene.Scene.modified, 0);
  EXPECT_EQ(p.scene.Scene.materials->GetItemsInContainer(), materials);
  // A refresh of the material (its editor, a load) keeps the scale.
  p.panel.Aspect().SendCommand(0, 0, nullptr);
  EXPECT_EQ(p.panel.Aspect().Thumbnail().scale, 0.123f);
  EXPECT_EQ((*p.scene.Scene.materials)[0]->scale, 0.123f);
  // Until here the stored scale stayed exactly 0.123 though the field reads 0.12; only typing may
  // replace it.
  p.Retype(scale, "2.5");
  // Read after the edit rather than assumed to be 0. What counts is that both objects still share
  // one material and that it is the one with the new scale.
  const unsigned index = a->GetTexture();
  EXPECT_EQ(index, b->GetTexture());
  EXPECT_EQ((*p.scene.Scene.materials)[static_cast<int>(index)]->scale, 2.5f);
  EXPECT_EQ(p.scene.Scene.currentMaterial, static_cast<int>(index));
}

TEST(AttributesAspect, AListOutOfStepWithTheSelectionAppliesNothing) {
  auto* a = new TPointLight;
  auto* b = new TPointLight;
  Panel p({a, b});
  p.Select({a, b});
  QLineEdit* power = p.Aspect<QLineEdit>(ids::kField4);
  // The selection changes with no refresh yet (a delete before the idle pass).
  p.scene.SetObjectSelected(b, false);
  p.scene.Scene.modified = 0;
  // A single character makes a single change. It finds the list out of date, so the tab drops the
  // value and takes the selection again.
  p.Retype(power, "7");
  EXPECT_NE(a->power, 7);
  EXPECT_EQ(p.scene.Scene.modified, 0);
  EXPECT_EQ(p.panel.Aspect().Edited().Objects().size(), 1u) << "the tab took the selection again";
}

TEST(AttributesCoords, TypedValuesMoveEveryObjectAndEmptyOnesOnlyMark) {
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  auto* camera = new TCamera;
  TDrawInfo info;
  a->MoveTo(5, 1, 0, &info);
  b->MoveTo(5, 2, 0, &info);
  Panel p({a, b, camera}, 1);
  p.Select({a, b});
  EXPECT_EQ(p.Coords(10019)->text(), "5.00");
  // The heights 1 and 2 differ, so the field holds spaces instead of a number; X is 5 for both and
  // is shown.
  EXPECT_EQ(p.Coords(10020)->text(), "          ");
  EXPECT_EQ(p.Tip(p.Coords(10019)), "Position along X (Latitude)");
  p.Coords(10020)->setFocus();
  // The cursor goes behind the spaces without selecting them, so the 7 follows leading blanks and
  // must still be read as a number.
  p.Coords(10020)->end(false);
  gui::Type(p.Coords(10020), "7");
  EXPECT_DOUBLE_EQ(a->GetCenter().y, 7);
  EXPECT_DOUBLE_EQ(b->GetCenter().y, 7);
  EXPECT_DOUBLE_EQ(b->GetCenter().x, 5);
  EXPECT_EQ(p.Coords(10019)->text(), "5.00") << "the other fields keep their texts";
  p.Retype(p.Coords(10026), "0");
  VECTEUR rotation, size;
  float s1, s2, s3;
  a->GetTransformParameters(rotation, size, s1, s2, s3);
  // A typed size of 0 comes out as 1 and does not flatten the object.
  EXPECT_NEAR(size.y, 1, 1e-5);
  // An emptied field: nothing moves, but the scene is marked and told.
  p.scene.Scene.modified = 0;
  p.scene.NotifyChange(0);
  p.Retype(p.Coords(10019), "");
  EXPECT_DOUBLE_EQ(a->GetCenter().x, 5);
  EXPECT_EQ(p.scene.Scene.modified, 1);
  EXPECT_NE(p.scene.GetChangeFlags() & 0x40u, 0u);
  EXPECT_EQ(p.scene.GetChangeFlags() & 0x80u, 0u) << "kind 10 spares the panel";
  // Enter and Escape leave the tab and the objects as they are.
  gui::Key(p.Coords(10021), Qt::Key_Return);
  gui::Key(p.Coords(10021), Qt::Key_Escape);
  EXPECT_TRUE(p.panel.Coords().HasWindow());
  EXPECT_DOUBLE_EQ(a->GetCenter().z, 0);
  // Tab and Shift+Tab move the focus, and never out of the panel.
  QWidget* field = p.Coords(10019);
  field->setFocus();
  // Asks the window for its focus widget instead of the application, so the answer does not depend
  // on the window being active.
  const auto focused = [&] { return p.panel.Widget()->window()->focusWidget(); };
  for (int k = 0; k < 20; ++k) {
    // Every third key, beginning with the first, goes backwards. The 20 keys are 7 back and 13
    // forward, so the walk leaves the first field in both directions.
    gui::Key(focused(), k % 3 ? Qt::Key_Tab : Qt::Key_Backtab);
    ASSERT_TRUE(p.panel.Widget()->isAncestorOf(focused())) << k;
  }
  field->setFocus();
  gui::Key(field, Qt::Key_Tab);
  EXPECT_EQ(focused(), p.Coords(10020));
  // With nothing selected the fields are disabled and keep their texts.
  p.Select({});
  p.ChooseTab(1);
  // Called on the page itself, so the empty selection reaches it whatever the panel does with its
  // hidden tabs.
  p.panel.Coords().UpdateSelection();
  EXPECT_FALSE(p.Coords(10022)->isEnabled());
  EXPECT_EQ(p.Coords(10022)->text(), QString::fromLatin1("0.0\xB0"));
}

TEST(AttributesCoords, ACameraAmongTheObjectsIsKeyedAtTheScenesTime) {
  auto* camera = new TCamera;
  Sph* a = Sphere("a");
  Panel p({camera, a}, 1);
  // Set before typing, because the key is made at the scene's time when the field is applied.
  p.scene.Scene.currentTime = 2;
  p.Select({camera, a});
  p.Retype(p.Coords(10019), "40");
  EXPECT_DOUBLE_EQ(camera->GetCenter().x, 40);
  TArray<float> times;
  camera->GetAllKeyFrameList(times);
  bool keyed = false;
  // The camera may hold keys at other times too, so the whole list is searched. 2 is exact in a
  // float, so plain equality will do.
  for (int k = 0; k < times.GetItemsInContainer(); ++k) keyed = keyed || times[k] == 2;
  EXPECT_TRUE(keyed) << "a key at the scene's time";
}

}  // namespace
