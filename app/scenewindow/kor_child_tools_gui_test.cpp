// The views' mouse tools on a scene window: presses, drags and releases of
// both buttons, the cursors, the tool commands by menu and view-menu id.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/pointer_screen.h"
#include "app/platform/tool_cursors.h"
#include "app/platform/trackball_images.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/test_support/gui_harness.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_tools.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/sphere.h"

namespace {

// Counts the renders the select-render-area tool starts.
class ToolsWindow final : public TKorChild {
 public:
  // Nothing is rendered, so a test can release the tool and go on at once.
  void CmRender() override { ++renders; }
  int renders = 0;
};

// The pointer as the tests place it; the warp works or not as told.
class FakePointer final : public PointerScreen {
 public:
  QPoint Position() override { return at; }
  bool WarpTo(QPoint global) override {
    // A request is noted even when it is refused, so a test can check what was asked of a system
    // that cannot move the pointer.
    warps.push_back(global);
    if (canWarp) at = global;
    return canWarp;
  }
  QPoint at;
  bool canWarp = true;
  std::vector<QPoint> warps;
};

// Indices into the window's Views. The main view is index 0 and is written as a plain 0 below.
constexpr int kTop = 1, kFront = 2;
// SetUp gives it to the scene as its view scale, so a drag of 40 pixels stands for 4 scene units.
constexpr float kScale = 10;  // pixels per scene unit

// SetUp builds the window without showing it, so that a test can add objects and set layers,
// offset or scale before it calls Show. Client points come from TopClient, and the events go to
// the views' real widgets.
class ViewToolsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host, the main view's size, the keys and the pointer screen are shared by the whole
    // process; what an earlier test left in them would change the results here.
    SetSceneWindowHost(nullptr);
    TKorChild::MainViewSize() = {};
    ReleaseAllKeys();
    SetPointerScreen(&pointer_);
    window_ = std::make_unique<ToolsWindow>();
    window_->Scene.viewScale = kScale;
  }
  void TearDown() override {
    // The window goes while pointer_ is still installed. The pointer screen is then reset, since
    // it would otherwise point into a fixture that is about to be destroyed.
    window_.reset();
    ReleaseAllKeys();
    SetPointerScreen(nullptr);
  }

  void Show() {
    ASSERT_TRUE(window_->Create());
    window_->Widget()->resize(801, 601);
    window_->ShowViews();
    gui::Pump();
  }
  template <class Shape>
  Shape* Add(double x, double y, double z, int layer = 0) {
    // The window takes the new object through AddObject, and the test keeps a plain pointer to it.
    // After RestoreUndo the tests look objects up in the scene again instead of using such a
    // pointer.
    auto* shape = new Shape(0);
    shape->MoveTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), nullptr);
    window_->AddObject(shape, -1, layer);
    return shape;
  }
  TKorWireFrame& View(int kind) { return *window_->Views[static_cast<std::size_t>(kind)]; }
  ViewTools& Tools() { return *window_->Tools(); }

  // The top view's client point of a scene point: cx + s (x + V.x),
  // cy - s (y - V.y) in the picture, whose corner lies at (3, 19).
  QPoint TopClient(double x, double y) {
    // With no offset and scale 10, the scene point (-6, 0) lies 60 pixels left of the centre.
    // Scale and offset are read at the call, so a point worked out before a pan or zoom no longer
    // fits after it.
    TKorWireFrame& view = View(kTop);
    const double s = window_->Scene.viewScale;
    const VECTEUR& v = window_->Scene.viewOffset;
    // The half is a whole number before 1 is added: a picture 401 pixels wide has its centre at
    // 201.
    const int cx = view.Core().PictureWidth() / 2 + 1, cy = view.Core().PictureHeight() / 2 + 1;
    return {static_cast<int>(std::lround(cx + s * (x + v.x))) + 3, static_cast<int>(std::lround(cy - s * (y - v.y))) + 19};
  }
  void Select(std::initializer_list<BasicObject*> objects) {
    for (BasicObject* o : objects) window_->SetObjectSelected(o, true);
    // The handles lie around the box of the whole selection, so it is computed once all the
    // objects are marked.
    window_->ComputeSelectionBox();
  }
  std::vector<BasicObject*> Selection() {
    std::vector<BasicObject*> list;
    for (BasicObject* o : *window_->SelectedObjects) list.push_back(o);
    return list;
  }
  void Click(TKorWireFrame& view, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // As in Drag, the move comes first so that the press finds the tool for this point and these
    // keys.
    gui::MouseMove(view.Widget(), at, Qt::NoButton, keys);
    QTest::mousePress(view.Widget(), Qt::LeftButton, keys, at);
    QTest::mouseRelease(view.Widget(), Qt::LeftButton, keys, at);
  }
  // A left drag through the points, pressed at the first.
  void Drag(TKorWireFrame& view, std::initializer_list<QPoint> path, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint* p = path.begin();
    gui::MouseMove(view.Widget(), *p, Qt::NoButton, keys);  // the hover picks the tool
    QTest::mousePress(view.Widget(), Qt::LeftButton, keys, *p);
    for (++p; p != path.end(); ++p) gui::MouseMove(view.Widget(), *p, Qt::LeftButton, keys);
    // The release comes at the last point of the path, so it adds no movement of its own. A path
    // of one point is a plain click.
    QTest::mouseRelease(view.Widget(), Qt::LeftButton, keys, path.end()[-1]);
  }
  // A menu counts as open as long as it is a child of the view's widget, since findChild also
  // finds hidden ones.
  QMenu* OpenMenu(TKorWireFrame& view) { return view.Widget()->findChild<QMenu*>(); }
  void CloseMenus(TKorWireFrame& view) {
    // Hiding a menu does not end this loop by itself; it ends when the menu has been deleted and
    // is no longer found.
    while (QMenu* menu = OpenMenu(view)) {
      menu->hide();
      gui::Pump();
    }
  }

  // Declared before window_, so it is destroyed after it: the window may still use the pointer
  // while it goes.
  FakePointer pointer_;
  std::unique_ptr<ToolsWindow> window_;
};

double Distance(const VECTEUR& a, const VECTEUR& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(ViewToolsTest, ClicksSelectAsTheKeysSayAndALockedLayerPicksNothing) {
  Sph* a = Add<Sph>(-6, 0, 0);
  Sph* b = Add<Sph>(6, 0, 0);
  Sph* locked = Add<Sph>(0, 8, 0, 1);
  // The layer is locked before the views are shown; the object at (0, 8) was added to this layer.
  window_->Scene.layerStatus[1] = TPaysage::kLayerLocked;
  Show();
  View(kTop).Activate();
  const struct {
    const char* what;
    QPoint at;
    Qt::KeyboardModifiers keys;
    std::vector<BasicObject*> selected;
  } cases[] = {
      {"a alone", TopClient(-6, 0), Qt::NoModifier, {a}},
      {"b with Shift added", TopClient(6, 0), Qt::ShiftModifier, {a, b}},
      {"a with Shift removed", TopClient(-6, 0), Qt::ShiftModifier, {b}},
      {"a alone again", TopClient(-6, 0), Qt::NoModifier, {a}},
      {"the locked object: nothing", TopClient(0, 8), Qt::NoModifier, {}},
      {"b, then empty ground with Shift changes nothing", TopClient(6, 0), Qt::NoModifier, {b}},
      {"", TopClient(0, -12), Qt::ShiftModifier, {b}},
      {"empty ground deselects", TopClient(0, -12), Qt::NoModifier, {}},
  };
  // The cases form one sequence: each click starts from the selection the one before it left.
  // Shift on b gives {a, b}, and Shift on a then leaves {b}.
  for (const auto& c : cases) {
    Click(View(kTop), c.at, c.keys);
    EXPECT_EQ(Selection(), c.selected) << c.what;
  }
  EXPECT_FALSE(locked->IsSelected());
  EXPECT_TRUE(TKorWireFrame::ViewClicked());
  EXPECT_FALSE(Tools().HoldsSuspension()) << "released with the button";
}

TEST_F(ViewToolsTest, HoverSetsTheCursorOfTheHandleUnderThePointer) {
  Sph* a = Add<Sph>(0, 0, 0);
  Show();
  View(kTop).Activate();
  Select({a});
  // The sphere's box is 20 pixels wide: shown 30 wide about its centre.
  const QPoint c = TopClient(0, 0);
  // Half of 30 is 15, so these are the right and bottom edges of the widened box. The handle
  // points in the table are given from them.
  const int xr = c.x() + 15, yb = c.y() + 15;
  const struct {
    const char* what;
    QPoint at;
    bool shift, space;
    const char* cursor;
  } cases[] = {
      {"on the object", c, false, false, "Deplacement"},
      {"large trackball", {xr + 12, yb + 12}, false, false, "RotationParallele"},
      {"small trackball", {xr + 28, yb + 28}, false, false, "RotationNormale"},
      {"corner", {xr + 1, yb + 1}, false, false, "Echelle"},
      {"right middle", {xr + 1, c.y()}, false, false, "EchelleHorizontale"},
      {"bottom middle", {c.x(), yb + 1}, false, false, "EchelleVerticale"},
      {"empty ground", {c.x() - 100, c.y() - 80}, false, false, "Arrow"},
      {"Shift makes every code 0", c, true, false, "Arrow"},
      {"Space looks around", c, false, true, "DeplacementKor"},
  };
  const auto names = ToolCursorNames();
  for (const auto& cs : cases) {
    // Setting the key state sends no event, so the view takes notice of the keys at the mouse move
    // that follows.
    SetKeyDown(Key::Shift, cs.shift);
    SetKeyDown(Key::Space, cs.space);
    gui::MouseMove(View(kTop).Widget(), cs.at);
    EXPECT_EQ(View(kTop).CursorName(), cs.cursor) << cs.what;
    const QCursor shown = View(kTop).Widget()->cursor();
    // The arrow is a standard shape and is compared as such; the tool cursors are pictures, looked
    // up by name.
    if (std::string(cs.cursor) == "Arrow") {
      EXPECT_EQ(shown.shape(), Qt::ArrowCursor) << cs.what;
    } else {
      std::size_t i = 0;
      while (i < names.size() && cs.cursor != std::string(names[i])) ++i;
      // The search stops at the end of the list for an unknown name, and the index is used on the
      // next line.
      ASSERT_LT(i, names.size());
      // Equal cache keys mean that both cursors share the same pixmap, which tells more than an
      // equal size would.
      EXPECT_EQ(shown.pixmap().cacheKey(), ToolCursors()[i].pixmap().cacheKey()) << cs.what;
    }
  }
  // The marks show the trackball images, their hit circles' centres over the circles' centres.
  const QImage shot = View(kTop).Widget()->grab().toImage();
  const auto& balls = TrackBallImages();
  // The large trackball has its centre at (12, 12) of its image, so the image starts right at the
  // box's corner. The small one, with its centre at (8, 8), starts 20 pixels beyond it.
  EXPECT_EQ(shot.pixel(xr + 12, yb + 12), balls[0].pixel(12, 12));
  EXPECT_EQ(shot.pixel(xr + 28, yb + 28), balls[1].pixel(8, 8));
  EXPECT_NE(balls[0].pixel(12, 12), qRgb(255, 0, 0));
  // An inactive view answers nothing.
  SetKeyDown(Key::Shift, false);
  // The last case left Space down, which would turn the next hover into a look around.
  SetKeyDown(Key::Space, false);
  gui::MouseMove(View(kFront).Widget(), {60, 60});
  EXPECT_EQ(Tools().HitCode(View(kFront).Core()), 0);
}

TEST_F(ViewToolsTest, AMoveFollowsThePointerPastTheDeadZoneAndUndoesInOneStep) {
  Sph* a = Add<Sph>(-4, 2, 1);
  Sph* b = Add<Sph>(3, -1, 0);
  Show();
  View(kTop).Activate();
  Select({a, b});
  // Adding and selecting may have marked the scene, so the flag is cleared to show what the drag
  // alone does.
  window_->Scene.modified = 0;
  const VECTEUR a0 = a->GetCenter(), b0 = b->GetCenter();
  const QPoint p = TopClient(-4, 2);

  // Within three pixels on each axis nothing moves and nothing is saved.
  Drag(View(kTop), {p, p + QPoint(3, -3), p + QPoint(-2, 3)});
  // Compared with exactly 0: inside the dead zone the object must not move even by a rounding
  // error.
  EXPECT_EQ(Distance(a->GetCenter(), a0), 0);
  EXPECT_FALSE(window_->UndoAvailable);
  EXPECT_EQ(window_->Scene.modified, 0) << "a press and release that change nothing";
  EXPECT_EQ(Selection(), (std::vector<BasicObject*>{a, b})) << "a press on the selection keeps it";

  // Both selected objects move by (dx, -dy) / s, whatever the steps.
  const struct {
    int dx, dy;
  } moves[] = {{40, 0}, {-25, 35}, {7, -13}};
  VECTEUR at = a0, bt = b0;
  for (const auto& m : moves) {
    // The start is worked out anew from the expected position, so that every drag begins on the
    // object where the last one left it.
    QPoint from = TopClient(at.x, at.y);
    Drag(View(kTop), {from, from + QPoint(m.dx / 2, m.dy / 2), from + QPoint(m.dx, m.dy)});
    // Pixels count downwards and the scene's y upwards, hence the minus: a drag by (-25, 35) moves
    // the objects by (-2.5, -3.5).
    at = at + VECTEUR{m.dx / kScale, -m.dy / kScale, 0};
    bt = bt + VECTEUR{m.dx / kScale, -m.dy / kScale, 0};
    EXPECT_LT(Distance(a->GetCenter(), at), 1e-4) << m.dx << ", " << m.dy;
    EXPECT_LT(Distance(b->GetCenter(), bt), 1e-4) << m.dx << ", " << m.dy;
  }
  ASSERT_TRUE(window_->UndoAvailable);

  // The undo gives back the scene before the last drag.
  const VECTEUR beforeLast = at - VECTEUR{7 / kScale, 13 / kScale, 0};
  window_->RestoreUndo();
  // The list is fetched after the undo, and the object is found by its place in it and not through
  // a.
  ObjectsList& objects = *window_->Scene.objects;
  ASSERT_EQ(objects.GetItemsInContainer(), 2);
  EXPECT_LT(Distance(objects.At(0)->GetCenter(), beforeLast), 1e-4);
}

TEST_F(ViewToolsTest, AMoveInTheMainViewKeepsTheDistanceToTheCameraAndFollowsThePointer) {
  Show();
  TDrawInfo& info = View(0).Core().PrepareGuiInfo(window_->Scene);
  TCamera* camera = GetActiveCamera(&info);
  ASSERT_NE(camera, nullptr);
  const VECTEUR eye = camera->GetCenter();
  // The sphere is put 40 units straight ahead of the camera, so it is in sight and its distance
  // from the eye is known exactly.
  const VECTEUR g0 = eye + 40.0 * camera->ViewAxis();
  Sph* a = Add<Sph>(g0.x, g0.y, g0.z);
  View(0).Activate();
  Select({a});
  const auto clientOf = [&](const VECTEUR& p) {
    float x = 0, y = 0;
    TransformationEcranExterne(&View(0).Core().PrepareGuiInfo(window_->Scene), x, y, p);
    // From the picture to the client area: the same border and caption as in TopClient.
    return QPointF(x + 3, y + 19);
  };
  const QPoint press = clientOf(g0).toPoint();
  const struct {
    int dx, dy;
  } moves[] = {{30, 0}, {0, -25}, {-18, 22}};
  for (const auto& m : moves) {
    const VECTEUR g = a->GetCenter();
    // The start follows the sphere from drag to drag, as the press has to hit it to begin a move.
    const QPoint from = clientOf(g).toPoint(), to = from + QPoint(m.dx, m.dy);
    Drag(View(0), {from, from + QPoint(m.dx / 2, m.dy / 2), to});
    const VECTEUR g1 = a->GetCenter();
    // The allowed error is 0.0004 units, so a move in a plane across the view, which would
    // lengthen the distance, is caught.
    EXPECT_NEAR(Distance(g1, eye), 40, 40 * 1e-5) << m.dx << ", " << m.dy;
    const QPointF shown = clientOf(g1);
    // One pixel of slack, since the pointer goes by whole pixels and the projected centre does
    // not.
    EXPECT_LE(std::abs(shown.x() - to.x()), 1.0) << m.dx << ", " << m.dy;
    EXPECT_LE(std::abs(shown.y() - to.y()), 1.0) << m.dx << ", " << m.dy;
  }
  // The three drags add up to (12, -3) pixels, so the sphere must end away from where it began.
  // This guards against a move that does nothing.
  EXPECT_NE(clientOf(a->GetCenter()).toPoint(), press);
}

TEST_F(ViewToolsTest, ACtrlRightDragInTheMainViewKeysTheFocalWithinItsRangeInOneUndoStep) {
  window_->AddObject(new TCamera(nullptr), -1, 0);  // the scene's own camera
  Show();
  View(0).Activate();
  TDrawInfo& info = View(0).Core().PrepareGuiInfo(window_->Scene);
  TCamera* camera = GetActiveCamera(&info);
  ASSERT_NE(camera, nullptr);
  // The active camera must be the one in the scene's list, since the undo below has to bring back
  // its focal.
  ASSERT_EQ(camera, window_->Scene.objects->At(0));
  const float focal0 = camera->focal;
  const QPoint from(150, 150);
  QTest::mousePress(View(0).Widget(), Qt::RightButton, Qt::ControlModifier, from);
  const struct {
    int dy;
    float focal;
  } steps[] = {{-50, focal0 * 3}, {20, focal0 / 1.8f}, {-8000, TCamera::kMaxFocal}, {8000, TCamera::kMinFocal}};
  // All steps count from the press and not from the step before. Up 50 pixels gives 1 + 0.04 * 50
  // = 3 times the focal, down 20 divides it by 1.8, and the two long moves run into the limits.
  for (const auto& st : steps) {
    gui::MouseMove(View(0).Widget(), from + QPoint(0, st.dy), Qt::RightButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(camera->focal, st.focal) << st.dy;
    EXPECT_EQ(View(0).CursorName(), "ManualZoom");
  }
  // Back from the lower limit to 10 pixels above the press: the factor is 1.4 again, so reaching a
  // limit leaves no trace in the drag.
  gui::MouseMove(View(0).Widget(), from + QPoint(0, -10), Qt::RightButton, Qt::ControlModifier);
  QTest::mouseRelease(View(0).Widget(), Qt::RightButton, Qt::ControlModifier, from + QPoint(0, -10));
  EXPECT_EQ(OpenMenu(View(0)), nullptr) << "a zoom opens no menu";
  EXPECT_FLOAT_EQ(camera->focal, focal0 * 1.4f);
  TArray<float> times;
  // The drag had five moves and yet leaves a single key, since they all fall on the same time.
  EXPECT_EQ(camera->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, times), 1) << "keyed at the current time";
  ASSERT_TRUE(window_->UndoAvailable);
  window_->RestoreUndo();
  // The camera is asked for again after the undo, as the scene may hold other objects now.
  TCamera* restored = GetActiveCamera(&View(0).Core().PrepareGuiInfo(window_->Scene));
  ASSERT_NE(restored, nullptr);
  EXPECT_FLOAT_EQ(restored->focal, focal0);
  CloseMenus(View(0));
}

TEST_F(ViewToolsTest, SpaceChangesTheCursorAtOnceAndTheRotationCentreCommandsSwitchTheMode) {
  Sph* a = Add<Sph>(0, 0, 0);
  Show();
  View(kTop).Activate();
  Select({a});
  const QPoint c = TopClient(0, 0);
  // A key press carries no position, so the fake pointer is put where the hover is about to take
  // place.
  pointer_.at = View(kTop).Widget()->mapToGlobal(c);
  gui::MouseMove(View(kTop).Widget(), c);
  EXPECT_EQ(View(kTop).CursorName(), "Deplacement");
  gui::WindowKey(View(kTop).Widget(), Qt::Key_Space, true);
  gui::Pump();
  EXPECT_EQ(View(kTop).CursorName(), "DeplacementKor");
  gui::WindowKey(View(kTop).Widget(), Qt::Key_Space, false);
  gui::Pump();
  EXPECT_EQ(View(kTop).CursorName(), "Deplacement");

  // 2049 puts the centre in use and waits for the click; 2048 toggles the use.
  window_->SendCommand(2049);
  EXPECT_TRUE(Tools().selectRotationCentre);
  EXPECT_TRUE(Tools().rotationCentreInUse);
  gui::MouseMove(View(kTop).Widget(), c);
  // The point still lies on the selected sphere: waiting for the centre takes over from the move
  // tool.
  EXPECT_EQ(View(kTop).CursorName(), "SelectRotationCenter");
  // A press on empty ground, a drag and the release place the centre.
  const QPoint at = TopClient(4, -3);
  // The centre ends where the button is released and not where it was pressed. At scale 10 the
  // point (7.5, 2.5) falls on whole pixels, hence the narrow tolerance below.
  Drag(View(kTop), {at, TopClient(5, -2), TopClient(7.5, 2.5)});
  EXPECT_FALSE(Tools().selectRotationCentre);
  EXPECT_NEAR(Tools().rotationCentre.x, 7.5, 1e-9);
  EXPECT_NEAR(Tools().rotationCentre.y, 2.5, 1e-9);
  window_->SendCommand(2048);
  EXPECT_FALSE(Tools().rotationCentreInUse);
  window_->SendCommand(2048);
  EXPECT_TRUE(Tools().rotationCentreInUse);
}

TEST_F(ViewToolsTest, ACornerDragResizesAboutTheBoxCentreAndCtrlKeepsTheDepth) {
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
    // Both rounds need a window of their own. The first TearDown ends what the framework's SetUp
    // began, and the framework's own TearDown ends the last round.
    TearDown();
    SetUp();
    Sph* a = Add<Sph>(0, 0, 0);
    Show();
    View(kTop).Activate();
    Select({a});
    const auto extent = [&] {
      TBoundingBox box;
      // The sphere's own box is measured, not the widened one that carries the handles.
      a->IncludeObjectInBox(box, true, true);
      return box.GetMax() - box.GetMin();
    };
    const VECTEUR before = extent();
    const QPoint c = TopClient(0, 0);
    // From 16 pixels off the centre on each axis to 32: twice the distance.
    const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // The press at 16 pixels is one beyond the widened box's edge, on the corner handle. The
    // factor is the ratio of the distances from the centre, 32 / 16 = 2.
    Drag(View(kTop), {c + QPoint(16, 16), c + QPoint(24, 24), c + QPoint(32, 32)}, keys);
    const VECTEUR after = extent();
    EXPECT_NEAR(after.x, 2 * before.x, 1e-4);
    EXPECT_NEAR(after.y, 2 * before.y, 1e-4);
    // Depth is the axis this view does not show. A plain corner drag scales it with the other two.
    EXPECT_NEAR(after.z, ctrl ? before.z : 2 * before.z, 1e-4);
    EXPECT_LT(Distance(a->GetCenter(), {0, 0, 0}), 1e-5);
    EXPECT_FLOAT_EQ(window_->DragScale1, 2);
    EXPECT_FLOAT_EQ(window_->DragScale2, 2);
    ASSERT_TRUE(window_->UndoAvailable);
    window_->RestoreUndo();
    TBoundingBox box;
    window_->Scene.objects->At(0)->IncludeObjectInBox(box, true, true);
    EXPECT_LT(Distance(box.GetMax() - box.GetMin(), before), 1e-5) << "the undo gives the size back";
  }
}

TEST_F(ViewToolsTest, TheAxesTrackballPutsThePointerBackWhenTheSystemCan) {
  for (const bool canWarp : {true, false}) {
    SCOPED_TRACE(canWarp ? "warped" : "no warp");
    TearDown();
    SetUp();
    // The fake pointer belongs to the fixture and outlives the window made anew above, so its
    // settings and its record are set again by hand.
    pointer_.canWarp = canWarp;
    pointer_.warps.clear();
    TCube* cube = Add<TCube>(0, 0, 0);
    Show();
    View(kTop).Activate();
    Select({cube});
    const QPoint c = TopClient(0, 0);
    QPoint ball(c.x() + 15 + 12, c.y() + 15 + 12);  // the box is widened to 30 pixels
    Drag(View(kTop), {ball, ball + QPoint(10, 0), ball + QPoint(20, 0)});
    // A degree per pixel about the y axis: after a warp the second step
    // counts from the ball again, without one from where the pointer went.
    const double turned = canWarp ? 30 : 20;
    const VECTEUR x = cube->forward * VECTEUR{1, 0, 0};
    const VECTEUR y = cube->forward * VECTEUR{0, 1, 0};
    // The turned x axis has the cosine of the angle as its x. The clamp keeps a rounding error
    // just past 1 from making acos return no number.
    EXPECT_NEAR(std::acos(std::clamp(x.x, -1.0, 1.0)) * 180 / std::numbers::pi, turned, 1e-3);
    EXPECT_NEAR(x.y, 0, 1e-5);
    // The y axis staying in place shows that the turn is about y alone.
    EXPECT_LT(Distance(y, {0, 1, 0}), 1e-5);
    // Each step asks the pointer back to the last position.
    const QWidget* widget = View(kTop).Widget();
    // When the warp works, both requests name the ball. When it fails, the second names the place
    // of the first step, as that is where the pointer stayed.
    EXPECT_EQ(pointer_.warps, (std::vector<QPoint>{widget->mapToGlobal(ball),
                                                   widget->mapToGlobal(canWarp ? ball : ball + QPoint(10, 0))}));
  }
}

TEST_F(ViewToolsTest, FrameAreaDoublesTheZoomAndCentresTheArea) {
  Add<Sph>(0, 0, 0);
  // An offset other than zero, so that a wrong sign in it would show in the centre checked at the
  // end.
  window_->Scene.viewOffset = {1.5, -2, 0};
  Show();
  View(kTop).Activate();
  const int w = View(kTop).Core().PictureWidth(), h = View(kTop).Core().PictureHeight();

  // In the main view the mode beeps and goes off.
  window_->Scene.modified = 0;
  window_->SendCommand(13460);
  EXPECT_TRUE(Tools().zoomArea);
  EXPECT_EQ(window_->Scene.modified, 1);
  // The area can be drawn in the top view but not here, so the press ends the mode and the scale
  // stays as it was.
  QTest::mousePress(View(0).Widget(), Qt::LeftButton, Qt::NoModifier, {100, 100});
  QTest::mouseRelease(View(0).Widget(), Qt::LeftButton, Qt::NoModifier, {100, 100});
  EXPECT_FALSE(Tools().zoomArea);
  EXPECT_EQ(window_->Scene.viewScale, kScale);

  // The press in the main view used the mode up, so the command is sent again.
  window_->SendCommand(13460);
  const QPoint from(3 + 20, 19 + 30), to = from + QPoint(w / 2, h / 4);
  // The world point under the area's centre, by the inverse mapping.
  const double s = kScale, cx = w / 2 + 1, cy = h / 2 + 1;
  const double mx = (from.x() + to.x()) / 2.0 - 3, my = (from.y() + to.y()) / 2.0 - 19;
  const VECTEUR v = window_->Scene.viewOffset;
  // TopClient's formula solved for the scene point. It uses the old scale and offset, so it must
  // be worked out before the drag changes them.
  const double wx = (mx - cx) / s - v.x, wy = v.y - (my - cy) / s;
  Drag(View(kTop), {from, to});
  EXPECT_FALSE(Tools().zoomArea);
  // The area is half the picture wide and a quarter high, so the ratios are about 2 and 4. The
  // smaller one keeps the whole area in view. An odd width gives slightly more than 2, such as 401
  // / 200.
  const double k = std::min(static_cast<double>(w) / (w / 2), static_cast<double>(h) / (h / 4));
  EXPECT_NEAR(k, 2, 0.02);
  EXPECT_FLOAT_EQ(window_->Scene.viewScale, static_cast<float>(kScale * k)) << "the smaller of the two ratios";
  // TopClient now reads the new scale and offset: the point that lay under the area's middle must
  // have come to the picture's centre.
  const QPoint centre = TopClient(wx, wy);
  EXPECT_LE(std::abs(centre.x() - 3 - cx), 1.0);
  EXPECT_LE(std::abs(centre.y() - 19 - cy), 1.0);
  EXPECT_DOUBLE_EQ(window_->Scene.viewOffset.z, 0) << "the top view moves x and y only";
}

TEST_F(ViewToolsTest, SelectRenderAreaFromTheViewMenuRendersAtTheRelease) {
  Add<Sph>(0, 0, 0);
  Show();
  View(0).Activate();
  // The main view's menu item is live now.
  std::unique_ptr<QMenu> menu = View(0).MakeContextMenu();
  QAction* item = nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toInt() == 2047) item = action;
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  window_->Scene.modified = 0;
  item->trigger();
  EXPECT_TRUE(Tools().selectRenderArea);
  EXPECT_EQ(window_->Scene.modified, 0) << "this command leaves the scene unmodified";

  // A press in the top view beeps and cancels the mode.
  QTest::mousePress(View(kTop).Widget(), Qt::LeftButton, Qt::NoModifier, {80, 80});
  // The whole click happens in the wrong view, and no render may have started by its end.
  QTest::mouseRelease(View(kTop).Widget(), Qt::LeftButton, Qt::NoModifier, {80, 80});
  EXPECT_FALSE(Tools().selectRenderArea);
  EXPECT_EQ(window_->renders, 0);

  const struct {
    QPoint from, to;
    bool set;
  } cases[] = {{{33, 49}, {133, 109}, true}, {{60, 70}, {60, 150}, false}};
  // The second area has no width, from 60 to 60. It is not set as the render area, yet its corners
  // are stored and the render still starts.
  for (const auto& c : cases) {
    window_->SendCommand(2047);
    const int before = window_->renders;
    Drag(View(0), {c.from, c.to});
    EXPECT_EQ(window_->renders, before + 1) << "the render starts at once, area or not";
    EXPECT_EQ(window_->Scene.renderAreaSet != 0, c.set);
    const std::int32_t* a = window_->Scene.renderArea;
    // Stored in picture coordinates, without border and caption: the press at (33, 49) becomes
    // (30, 30).
    EXPECT_EQ(a[0], c.from.x() - 3);
    EXPECT_EQ(a[1], c.from.y() - 19);
    EXPECT_EQ(a[2], c.to.x() - 3);
    EXPECT_EQ(a[3], c.to.y() - 19);
    EXPECT_FALSE(Tools().selectRenderArea);
  }
  EXPECT_EQ(View(0).CursorName(), "Arrow") << "the tool is over";
}

TEST_F(ViewToolsTest, ManualZoomFollowsThePointerFromTheMenuUntilTheRightRelease) {
  Add<Sph>(0, 0, 0);
  Show();
  View(kTop).Activate();
  const QPoint start(150, 150);
  // The command reads the pointer screen to find where the zoom starts, so the fake pointer is
  // placed before it is sent.
  pointer_.at = View(kTop).Widget()->mapToGlobal(start);
  window_->SendCommand(13461);
  EXPECT_TRUE(Tools().manualZoom);
  EXPECT_TRUE(Tools().RightDragging()) << "a Ctrl right press at the pointer";
  EXPECT_EQ(window_->Scene.modified, 1);
  // Upwards without a button: 25 pixels give 1 + 0.04 * 25; downwards the inverse.
  const struct {
    int dy;
    double factor;
  } steps[] = {{-25, 2.0}, {25, 0.5}, {0, 1.0}};
  // The moves count from the start point: coming back to 0 gives the first scale again, whatever
  // came between.
  for (const auto& st : steps) {
    gui::MouseMove(View(kTop).Widget(), start + QPoint(0, st.dy));
    EXPECT_FLOAT_EQ(window_->Scene.viewScale, static_cast<float>(kScale * st.factor)) << st.dy;
    EXPECT_EQ(View(kTop).CursorName(), "ManualZoom");
  }
  gui::MouseMove(View(kTop).Widget(), start + QPoint(0, -25));
  // No real button was down so far. This press and its release are what end the zoom begun by the
  // command.
  QTest::mousePress(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, start + QPoint(0, -25));
  QTest::mouseRelease(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, start + QPoint(0, -25));
  EXPECT_EQ(OpenMenu(View(kTop)), nullptr) << "the zoom's release opens no menu";
  EXPECT_FALSE(Tools().manualZoom);
  EXPECT_FALSE(Tools().RightDragging());
  EXPECT_FLOAT_EQ(window_->Scene.viewScale, 2 * kScale);
  CloseMenus(View(kTop));
}

TEST_F(ViewToolsTest, RightButtonPansSharedCentreOrOpensTheMenuOnWhatLiesUnderIt) {
  Sph* a = Add<Sph>(0, 0, 0);
  Show();
  View(kTop).Activate();
  Select({a});
  // A click on the selection: the menu, with the hit code at the release.
  const QPoint c = TopClient(0, 0);
  gui::MouseMove(View(kTop).Widget(), c);
  QTest::mousePress(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, c);
  QTest::mouseRelease(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, c);
  EXPECT_NE(OpenMenu(View(kTop)), nullptr);
  EXPECT_EQ(Tools().HitCode(View(kTop).Core()), 1);
  // The menu has to be gone before the drag, or the check after it would find this one.
  CloseMenus(View(kTop));

  // A drag pans: the scene follows the pointer, the front view shares x.
  const VECTEUR v0 = window_->Scene.viewOffset;
  const QPoint from(100, 120);
  QTest::mousePress(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, from);
  gui::MouseMove(View(kTop).Widget(), from + QPoint(10, 5), Qt::RightButton);
  gui::MouseMove(View(kTop).Widget(), from + QPoint(30, 20), Qt::RightButton);
  EXPECT_EQ(View(kTop).CursorName(), "DeplacementKor");
  QTest::mouseRelease(View(kTop).Widget(), Qt::RightButton, Qt::NoModifier, from + QPoint(30, 20));
  EXPECT_EQ(OpenMenu(View(kTop)), nullptr) << "a drag that moved opens no menu";
  const VECTEUR& v = window_->Scene.viewOffset;
  // 30 pixels at scale 10 are 3 units. The offset grows by 2 in y for a drag downwards, since a
  // larger y offset shifts the top view's picture down.
  EXPECT_NEAR(v.x - v0.x, 30 / kScale, 1e-9);
  EXPECT_NEAR(v.y - v0.y, 20 / kScale, 1e-9);
  EXPECT_EQ(v.z, v0.z);
  EXPECT_FALSE(Tools().HoldsSuspension());
  CloseMenus(View(kTop));
}

TEST_F(ViewToolsTest, TheRenderAreaHandlesWorkOnAnInactiveMainView) {
  Add<Sph>(0, 0, 0);
  Show();
  // The top view is active on purpose: the handles must work in the main view without making it
  // the active one.
  View(kTop).Activate();
  std::int32_t* a = window_->Scene.renderArea;
  const auto setArea = [&] {
    window_->Scene.renderAreaSet = 1;
    a[0] = 100, a[1] = 80, a[2] = 260, a[3] = 200;
  };
  setArea();
  const int mx = 180, my = 140;  // the area's middle
  // The area is kept in picture coordinates and the events need client ones, hence the border and
  // the caption.
  const auto client = [](int x, int y) { return QPoint(x + 3, y + 19); };
  const struct {
    const char* what;
    QPoint at;
    const char* cursor;
    QPoint drag;
    std::array<std::int32_t, 4> area;
  } cases[] = {
      {"left middle, outside", client(100 - 6, my), "SizeHor", {-20, 7}, {80, 80, 260, 200}},
      {"left middle, inside", client(100 + 3, my), "SizeHor", {15, 0}, {115, 80, 260, 200}},
      {"top middle", client(mx, 80 - 2), "SizeVer", {9, -30}, {100, 50, 260, 200}},
      {"top-left", client(100 - 2, 80 - 2), "SizeFDiag", {-5, -6}, {95, 74, 260, 200}},
      {"bottom-left", client(100 - 2, 200 + 2), "SizeBDiag", {-500, 500}, {0, 80, 260, -1}},
      {"the band away from a handle", client(100 - 2, 80 + 20), "SizeAll", {10, 10}, {110, 90, 270, 210}},
  };
  for (const auto& c : cases) {
    // The case before has moved the area, so it is put back first. An edge handle takes one axis
    // of the drag: (-20, 7) on the left edge changes 100 to 80 and leaves top and bottom.
    setArea();
    gui::MouseMove(View(0).Widget(), c.at);
    EXPECT_EQ(View(0).CursorName(), c.cursor) << c.what;
    Drag(View(0), {c.at, c.at + c.drag / 2, c.at + c.drag});
    std::array<std::int32_t, 4> expected = c.area;
    // The height is known only once the view is shown, so -1 in the table stands for it. The same
    // drag by (-500, 500) holds the left edge at 0.
    if (expected[3] == -1) expected[3] = View(0).Core().PictureHeight();  // held to the picture
    EXPECT_EQ((std::array<std::int32_t, 4>{a[0], a[1], a[2], a[3]}), expected) << c.what;
    // Checked after every case: a press on a handle must not be taken for the click that activates
    // a view.
    EXPECT_FALSE(View(0).Active) << c.what;
    EXPECT_TRUE(View(kTop).Active);
  }
  // Inside the area, away from the band, the press activates the view.
  setArea();
  Click(View(0), client(mx, my));
  EXPECT_TRUE(View(0).Active);
}

TEST_F(ViewToolsTest, ScreenshotsShowTheMarksTheBandAndTheRenderArea) {
  Sph* a = Add<Sph>(-8, 3, 0);
  TCube* b = Add<TCube>(2, -2, 0);
  Sph* c = Add<Sph>(5, 6, 0);
  window_->Scene.viewScale = 14;
  Show();
  View(kTop).Activate();
  Select({a, b, c});
  // A rubber band dragged with Shift over empty ground, shown before the release.
  const QPoint from = TopClient(-12, -4), to = TopClient(-3, -9);
  // The button stays down until the pictures are taken, as the band is gone after the release.
  QTest::mousePress(View(kTop).Widget(), Qt::LeftButton, Qt::ShiftModifier, from);
  gui::MouseMove(View(kTop).Widget(), to, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_TRUE(Tools().Overlay().band);
  const QImage shot = View(kTop).Widget()->grab().toImage();
  gui::Screenshot(View(kTop).Widget(), "view_tools_top_selection");
  // The band's corner pixel is inverted, the trackballs are drawn over the picture.
  EXPECT_NE(shot.pixel(from), qRgb(255, 255, 255));
  QTest::mouseRelease(View(kTop).Widget(), Qt::LeftButton, Qt::ShiftModifier, to);
  EXPECT_FALSE(Tools().Overlay().band);
  EXPECT_EQ(Selection(), (std::vector<BasicObject*>{a, b, c})) << "no centre inside the band";

  // Two objects in the camera's sight for the main view's picture.
  TCamera* camera = GetActiveCamera(&View(0).Core().PrepareGuiInfo(window_->Scene));
  ASSERT_NE(camera, nullptr);
  // The objects are placed by the camera's own axis, 30 units ahead, so that they are in sight
  // wherever it stands.
  const VECTEUR ahead = camera->GetCenter() + 30.0 * camera->ViewAxis();
  Add<TCube>(ahead.x - 3, ahead.y, ahead.z);
  Add<Sph>(ahead.x + 4, ahead.y + 6, ahead.z + 1);
  window_->Scene.renderAreaSet = 1;
  std::int32_t* area = window_->Scene.renderArea;
  area[0] = 90, area[1] = 60, area[2] = 300, area[3] = 220;
  // The area was written straight into the scene, so the views are redrawn before the picture is
  // taken.
  window_->RedrawViews(false);
  gui::Screenshot(View(0).Widget(), "view_tools_main_render_area");
}

}  // namespace
