// Grouping, walking, Select by, the zoom commands, Drop and Frame all in the
// program: by id and by key to a focused view, the menu items live, the
// zoom at the pointer and Frame all over drawn views.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/platform/pointer_screen.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/landscape_window_test_support.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/shell/dockable_control_bar.h"
#include "app/shell/gadget_bar.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/sphere.h"

namespace {

// The scene emptied, then shapes added by kind: 's' sphere, 'c' cube, 'p'
// an infinite plane; the first n selected in order.
std::vector<BasicObject*> FreshShapes(TKorChild& window, const std::string& kinds, int selected) {
  // The selection is emptied before the objects go, so no selected pointer outlives its object and
  // the counts checked later start from zero.
  window.DeselectAll();
  {
    // The guard lives for this block: the whole scene is emptied under it, and it is released
    // before the new shapes are made.
    TEnableDrawMainThread parked;
    while (!window.Scene.objects->IsEmpty()) {
      // Index 0 is taken each time because the list shrinks with every removal; the loop ends once
      // RemoveObject has taken off the last one.
      BasicObject* o = window.Scene.objects->At(0);
      window.RemoveObject(o);
      // Deleted only after it has left the scene, so the list never holds an object that is being
      // destroyed.
      DeleteObjectDeferred(o);
    }
  }
  std::vector<BasicObject*> shapes;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The casts give the branches a common pointer type, which Sph and TCube do not share by
    // themselves. A letter other than 's' or 'c' makes a plane.
    BasicObject* o = kinds[i] == 's'   ? static_cast<BasicObject*>(new Sph(0))
                     : kinds[i] == 'c' ? static_cast<BasicObject*>(new TCube(0))
                                       : new InfinitePlane(0);
    // The place in the string sets x, so "scs" stands at x 0, 5 and 10, all at z 10. A plane stays
    // where its constructor puts it.
    if (kinds[i] != 'p') o->MoveTo(5.0f * static_cast<float>(i), 0, 10, nullptr);
    window.AddObject(o, -1, 0);
    shapes.push_back(o);
  }
  // The shapes are indexed unchecked, so the count must not exceed the length of the string; 0
  // selects nothing.
  for (int i = 0; i < selected; ++i) window.SetObjectSelected(shapes[static_cast<std::size_t>(i)], true);
  return shapes;
}

// Folds count and type into one value: none or several selected gives -1, so a single comparison
// with a type also proves that exactly one object is selected.
int SelectedType(TKorChild& window) {
  return window.SelectedObjects->GetItemsInContainer() == 1 ? window.SelectedObjects->At(0)->type : -1;
}

// Runs a table of commands, each by id and then by key from a rebuilt scene, and then checks the
// enabled states of the menu items and bar buttons that go with them. The later parts build their
// own shapes too, so they do not depend on what the table left behind.
TEST(SceneWindowArrange, EachCommandByIdAndByItsKeyOnAFocusedView) {
  ForgetEarlierRuns();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  OpenEmptyScene(app);
  TKorChild& window = *app.SceneWindowOf();
  ASSERT_TRUE(window.MainViewShown());
  QMainWindow* frame = app.MainFrame()->Frame();
  // Qt matches a window's shortcuts only while that window is active, so this comes before any key
  // is sent.
  frame->activateWindow();
  // The environment is shared by the whole process, so the old value is kept and put back at the
  // end. With the preference off, the zoom rows do not depend on where the pointer is.
  const std::uint8_t onCursor = EngineEnvironment().CenterZoomOnCursor;
  EngineEnvironment().CenterZoomOnCursor = 0;

  struct Row {
    int id;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string shapes;
    // How many of the first shapes are selected beforehand; -1 asks for all of them grouped, with
    // the group selected.
    int selected;
    std::function<void(const std::vector<BasicObject*>&)> check;
  };
  const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // Builds a check for one aggregate type. The type is captured by value because the parameter is
  // gone when the returned lambda runs; the window outlives the rows and is held by reference.
  const auto aggregateOf = [&](int type) {
    return [&window, type](const std::vector<BasicObject*>& shapes) {
      // A failed ASSERT leaves the lambda here, before At(0) is read from a selection that may be
      // empty.
      ASSERT_EQ(SelectedType(window), type);
      EXPECT_EQ(shapes[0]->parent, window.SelectedObjects->At(0));
    };
  };
  // The zoom checks hold this by reference and read it when they run, so it must be set before
  // each command, not when the table is built.
  float scale = 0;
  // In the row for 138 the cube starts at z 10 over the plane and must end with its centre at
  // 0.995, within 0.001.
  const Row rows[] = {
      {5010, Qt::Key_G, Qt::ControlModifier, "ss", 2, aggregateOf(BasicObject::TypeGroup)},
      {5016, Qt::Key_U, ctrlShift, "ss", 2, aggregateOf(BasicObject::TypeUnion)},
      {5017, Qt::Key_I, ctrlShift, "ss", 2, aggregateOf(BasicObject::TypeIntersection)},
      {5018, Qt::Key_D, ctrlShift, "ss", 2, aggregateOf(BasicObject::TypeDifference)},
      {5011, Qt::Key_U, Qt::ControlModifier, "ss", -1,
       [&](const std::vector<BasicObject*>& shapes) {
         // Two objects in the scene, not three, show that the group itself is gone, and the null
         // parent shows that the spheres are at the top level again.
         EXPECT_EQ(window.SelectedObjects->GetItemsInContainer(), 2);
         EXPECT_EQ(window.Scene.objects->GetItemsInContainer(), 2);
         EXPECT_EQ(shapes[0]->parent, nullptr);
       }},
      {5012, Qt::Key_Tab, Qt::NoModifier, "sss", 3,
       [&](const std::vector<BasicObject*>& shapes) {
         // The selection narrows to the first of the three, while the walk list still holds all of
         // them.
         ASSERT_EQ(window.SelectedObjects->GetItemsInContainer(), 1);
         EXPECT_EQ(window.SelectedObjects->At(0), shapes[0]);
         EXPECT_EQ(window.WalkList->GetItemsInContainer(), 3);
       }},
      {5013, Qt::Key_W, ctrlShift, "ssc", 1,
       [&](const std::vector<BasicObject*>&) { EXPECT_EQ(window.SelectedObjects->GetItemsInContainer(), 3); }},
      {5014, Qt::Key_O, ctrlShift, "scsc", 1,
       [&](const std::vector<BasicObject*>& shapes) {
         // Starting from the first sphere of "scsc", the other sphere, shapes[2], must come second
         // and the cubes stay out.
         ASSERT_EQ(window.SelectedObjects->GetItemsInContainer(), 2);
         EXPECT_EQ(window.SelectedObjects->At(1), shapes[2]);
       }},
      {5015, Qt::Key_M, ctrlShift, "scs", 1,
       [&](const std::vector<BasicObject*>&) { EXPECT_EQ(window.SelectedObjects->GetItemsInContainer(), 3); }},
      {138, Qt::Key_D, Qt::ShiftModifier, "cp", 1,
       [&](const std::vector<BasicObject*>& shapes) { EXPECT_NEAR(shapes[0]->GetCenter().z, 1 - 0.005, 1e-3); }},
      {13459, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "s", 0,
       [&](const std::vector<BasicObject*>&) { EXPECT_FLOAT_EQ(window.Scene.viewScale, scale * 1.5f); }},
      {13458, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "s", 0,
       [&](const std::vector<BasicObject*>&) { EXPECT_FLOAT_EQ(window.Scene.viewScale, scale * (2.0f / 3.0f)); }},
  };
  QWidget* view = window.Views[1]->Widget();
  for (const Row& row : rows) {
    // The shapes are rebuilt for both runs, so the key run cannot pass on the result of the run by
    // id.
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(std::to_string(row.id) + (byKey ? " by key" : " by id"));
      // The -1 of the ungroup row becomes 0 here, so nothing is selected yet; the branch below
      // makes its own selection.
      std::vector<BasicObject*> shapes = FreshShapes(window, row.shapes, std::max(row.selected, 0));
      if (row.selected < 0) {  // a group of the shapes, selected
        window.SelectedObjects->Flush();
        for (BasicObject* o : shapes) window.SetObjectSelected(o, true);
        // The group comes from the command itself, so this row also needs 5010 to work; the assert
        // stops the test if it does not.
        window.SendCommand(5010);
        ASSERT_EQ(SelectedType(window), BasicObject::TypeGroup);
      }
      // Both start at 2, so zooming in must give 3 and zooming out about 1.333.
      window.Scene.viewScale = scale = 2.0f;
      if (byKey) {
        // The key is sent to a view that has the focus, so the shortcut has to work from inside a
        // view and not only from the frame.
        view->setFocus();
        gui::Key(view, row.key, row.modifiers);
      } else {
        window.SendCommand(row.id);
      }
      row.check(shapes);
    }
  }
  // The main keys' plus and minus send nothing.
  FreshShapes(window, "s", 0);
  // These keys differ from the zoom rows only in lacking the keypad modifier. The comparison is
  // exact because no arithmetic should have touched the scale.
  window.Scene.viewScale = 2.0f;
  view->setFocus();
  gui::Key(view, Qt::Key_Plus, Qt::ControlModifier);
  gui::Key(view, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(window.Scene.viewScale, 2.0f);

  // Live: each item enabled in a state it applies to.
  struct Live {
    // Whether the two selected spheres are made into a group before the items are looked at.
    bool grouped;
    std::vector<int> items, buttons;  // the palettes by their first member
  };
  // Two states are needed: loose spheres for grouping, walking, dropping and zooming, and one
  // selected group for ungrouping and Select by. Ids 5016, 5017, 5014 and 5015 are looked for in
  // the menu alone.
  const Live live[] = {
      {false, {5010, 5016, 5017, 5018, 5012, 138, 10459, 10458, 13462}, {5012, 13462, 10459, 10458, 5010, 5018, 138}},
      {true, {5011, 5013, 5014, 5015}, {5011, 5013}},
  };
  for (const Live& l : live) {
    FreshShapes(window, "ss", 2);
    if (l.grouped) window.SendCommand(5010);
    for (int id : l.items) {
      SCOPED_TRACE(id);
      TMenu* menu = app.MainFrame()->MenuWith(id);
      ASSERT_TRUE(menu);
      // Brings the items up to date with the present selection, so it must run before isEnabled is
      // read.
      menu->EnableItems();
      ASSERT_TRUE(menu->Item(id));
      EXPECT_TRUE(menu->Item(id)->isEnabled());
      EXPECT_EQ(menu->Item(id)->statusTip().toStdString(), MessageText(id)) << "the hint";
    }
    // Must follow the change of selection and precede the loop below, or the buttons would show an
    // earlier state.
    app.IdleAction(0);  // the bars' enabling
    for (int id : l.buttons) {
      SCOPED_TRACE(id);
      BarGadget* button = app.ControlBarWindow()->Gadgets().Find(id);
      // A button may sit on either bar; only an id missing from both fails the assert.
      if (!button) button = app.ObjectToolbarWindow()->Gadgets().Find(id);
      ASSERT_TRUE(button);
      EXPECT_TRUE(button->Enabled());
    }
  }
  // The views' and the object list's menus grey only what no one handles.
  for (int id : {13462, 5010, 5011, 139}) EXPECT_TRUE(window.RouteHandles(id)) << id;
  // Scatter wants a selection.
  TMenu* scatter = app.MainFrame()->MenuWith(139);
  ASSERT_TRUE(scatter);
  // The same single sphere is tried unselected and then selected, so the selection alone decides
  // the item's state.
  for (int selected : {0, 1}) {
    FreshShapes(window, "s", selected);
    scatter->EnableItems();
    EXPECT_EQ(scatter->Item(139)->isEnabled(), selected == 1);
  }
  // One selected by SelectOnly: Tab's item is grey, the command by id selects it again.
  std::vector<BasicObject*> shapes = FreshShapes(window, "ss", 0);
  window.SelectOnly(shapes[1]);
  TMenu* edit = app.MainFrame()->MenuWith(5012);
  edit->EnableItems();
  EXPECT_FALSE(edit->Item(5012)->isEnabled());
  // Sending by id works although the item is grey. The selection must stay on shapes[1] and not
  // jump to the first sphere.
  window.SendCommand(5012);
  ASSERT_EQ(window.SelectedObjects->GetItemsInContainer(), 1);
  EXPECT_EQ(window.SelectedObjects->At(0), shapes[1]);
  EXPECT_TRUE(shapes[1]->IsSelected());

  // Put back for the tests that run later in the same process.
  EngineEnvironment().CenterZoomOnCursor = onCursor;
  window.Scene.modified = 0;  // closes without the save question
  EXPECT_TRUE(app.CanClose());
}

// The pointer where the test puts it.
class ArrangePointer final : public PointerScreen {
 public:
  // Answers with the stored point, so the test decides where the zoom commands see the pointer and
  // the real mouse has no part in it.
  QPoint Position() override { return at; }
  bool WarpTo(QPoint global) override {
    // A warp is remembered, so the next Position call reports it as a real pointer would.
    at = global;
    return true;
  }
  QPoint at;
};

// Grabs the whole widget and cuts out the drawing rectangle, so a change in the caption or border
// cannot upset a comparison of pictures.
QImage DrawArea(TKorWireFrame& view) {
  const TRect r = view.GetDrawRect();
  return view.Widget()->grab().toImage().copy(r.left, r.top, r.Width(), r.Height());
}

// A scene window without the program around it, holding the landscape and already drawn once. The
// drawing thread object is never started; Draw runs its work to the end on the test's own thread,
// so pictures can be compared without waiting.
class DrawnViews : public testing::Test {
 protected:
  void SetUp() override {
    SetSceneWindowHost(nullptr);
    // The thread and the pointer are installed before the window is created, so they are in place
    // for everything it does.
    SetDrawThread(&thread_);
    SetPointerScreen(&pointer_);
    onCursor_ = EngineEnvironment().CenterZoomOnCursor;
    window_ = std::make_unique<TKorChild>();
    TakeLandscape(*window_);
    ASSERT_TRUE(window_->Create());
    window_->Widget()->resize(801, 601);
    window_->ShowViews();
    gui::Pump();
    Draw();
  }
  // The window goes first, while the thread and pointer it may use are still installed. Both are
  // members of the fixture, so the global pointers to them are cleared before it ends.
  void TearDown() override {
    window_->Scene.modified = 0;
    window_.reset();
    EngineEnvironment().CenterZoomOnCursor = onCursor_;
    SetPointerScreen(nullptr);
    SetDrawThread(nullptr);
  }
  // Drawing is finished first and the Qt events pumped after, so the widgets show the new pictures
  // when this returns.
  void Draw() {
    DrawUntilIdle(thread_);
    gui::Pump();
  }
  TKorWireFrame& View(int i) { return *window_->Views[static_cast<std::size_t>(i)]; }

  // Declared before window_, so it is destroyed after it even if TearDown has not reset the
  // window.
  TDrawThread thread_{std::make_unique<NoPause>()};  // never started
  ArrangePointer pointer_;
  std::unique_ptr<TKorChild> window_;
  std::uint8_t onCursor_ = 0;
};

TEST_F(DrawnViews, ZoomAtThePointer) {
  constexpr int kMain = 0, kFront = 2, kOutside = -1;
  struct Case {
    const char* name;
    bool preference;
    int over;  // view index, or outside every view
    bool in;
  };
  const Case cases[] = {
      {"over the front view", true, kFront, true},
      {"out over the front view", true, kFront, false},
      {"over the main view", true, kMain, true},
      {"outside every view", true, kOutside, true},
      {"the preference off", false, kFront, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineEnvironment().CenterZoomOnCursor = c.preference ? 1 : 0;
    // Scale and offset are set anew for each case so that zooms do not add up: 1.6 becomes 2.4
    // going in and about 1.067 going out.
    window_->Scene.viewScale = 1.6f;
    window_->Scene.viewOffset = {12, -30, 4};
    const float s = window_->Scene.viewScale;
    const VECTEUR before = window_->Scene.viewOffset;
    // A point off the front view's centre, in its picture.
    TKorWireFrame& front = View(kFront);
    // A fifth across and three quarters down, off the centre on both axes; at the centre itself,
    // centring on the pointer would change nothing and prove nothing.
    const QPoint client(front.GetDrawRect().left + front.GetDrawRect().Width() / 5,
                        front.GetDrawRect().top + front.GetDrawRect().Height() * 3 / 4);
    if (c.over == kOutside) {
      pointer_.at = window_->Widget()->mapToGlobal(QPoint(-40, -40));
    } else {
      TKorWireFrame& view = View(c.over);
      // Over the main view a point 5 pixels inside its corner is enough, since that view must not
      // move the centre.
      pointer_.at = view.Widget()->mapToGlobal(c.over == kFront ? client : QPoint(view.GetDrawRect().left + 5, view.GetDrawRect().top + 5));
    }
    // The world point under it (x, z): the picture's centre shows (-X, Z).
    const double cx = front.Core().PictureWidth() / 2.0, cy = front.Core().PictureHeight() / 2.0;
    // The client point less the border and the caption gives the point within the picture.
    const double px = client.x() - TKorWireFrame::kBorder, py = client.y() - TKorWireFrame::kCaptionHeight;
    // Pixels from the centre are divided by the scale. At scale 1.6 with offsets x 12 and z 4, a
    // point 16 pixels right of and 16 below the centre is x 10 - 12 = -2 and z 4 - 10 = -6. Pixel
    // y grows downwards, hence the subtraction for z.
    const double worldX = (px - cx) / s - before.x, worldZ = before.z - (py - cy) / s;
    const QImage mainBefore = DrawArea(View(kMain));

    window_->SendCommand(c.in ? 13459 : 13458);
    EXPECT_FLOAT_EQ(window_->Scene.viewScale, c.in ? s * 1.5f : s * (2.0f / 3.0f)) << "all three views zoom";
    if (c.preference && c.over == kFront) {
      // The x offset is stored negated, so its sign is turned before comparing. The tolerance of 2
      // / s is two pixels at the old scale, 1.25 units here.
      EXPECT_NEAR(-window_->Scene.viewOffset.x, worldX, 2 / s) << "the point under the pointer is centred";
      EXPECT_NEAR(window_->Scene.viewOffset.z, worldZ, 2 / s);
      // The front view shows x and z only, so y must be left exactly as it was.
      EXPECT_EQ(window_->Scene.viewOffset.y, before.y);
    } else {
      EXPECT_EQ(window_->Scene.viewOffset, before) << "only the zoom";
    }
    // Both flags are read before Draw, which carries out the pending redraws.
    EXPECT_FALSE(View(kMain).Core().NeedsSynchronousPaint()) << "the main view is not redrawn";
    EXPECT_TRUE(View(kFront).Core().NeedsSynchronousPaint());
    Draw();
    EXPECT_EQ(DrawArea(View(kMain)), mainBefore) << "the main view keeps its picture";
  }
  // In then out: the zoom back within rounding, no snapshot.
  window_->Scene.viewScale = 1.6f;
  // Cleared first, so a snapshot taken by either command would show.
  window_->UndoAvailable = false;
  window_->SendCommand(10459);
  window_->SendCommand(10458);
  EXPECT_NEAR(window_->Scene.viewScale, 1.6f, 1e-6);
  EXPECT_FALSE(window_->UndoAvailable);
}

TEST_F(DrawnViews, FrameAllFitsTheLandscapeAndKeepsTheCamera) {
  const QImage mainBefore = DrawArea(View(0));
  // Far from any fitting scale, so the command has to compute a new one to pass.
  window_->Scene.viewScale = 40;  // zoomed in far
  window_->Scene.modified = 0;
  window_->SendCommand(13462);
  EXPECT_EQ(window_->Scene.modified, 1);
  TBoundingBox box;
  // The expected box is gathered here from the scene's objects, independently of the command.
  for (BasicObject* o : *window_->Scene.objects) o->IncludeObjectInBox(box, true, true);
  const VECTEUR lo = box.GetMin(), hi = box.GetMax();
  // The offset is the box's centre with x negated: a box from -10 to 30 on each axis would give
  // -10, 10, 10.
  EXPECT_EQ(window_->Scene.viewOffset, (VECTEUR{-(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}));
  // The six ratios, each view's right and bottom over the extents its axes show.
  const double e[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  // Views 1 to 3 show x and y, x and z, y and z, horizontal axis first.
  const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  double smallest = 1e300;
  for (int v = 1; v <= 3; ++v) {
    const TRect r = View(v).GetDrawRect();
    // A flat extent is skipped to avoid dividing by zero. The smallest ratio wins because it fits
    // everywhere: 400 pixels over 100 units gives 4, 300 over 50 gives 6, and 4 is taken.
    for (int k = 0; k < 2; ++k)
      if (e[axes[v - 1][k]] > 0) smallest = std::min(smallest, (k == 0 ? r.right : r.bottom) / e[axes[v - 1][k]]);
  }
  EXPECT_FLOAT_EQ(window_->Scene.viewScale, static_cast<float>(smallest));
  Draw();
  EXPECT_EQ(DrawArea(View(0)), mainBefore) << "the camera is not moved";
  EXPECT_FALSE(gui::Screenshot(window_->Widget(), "scene_window_frame_all").empty());
}

}  // namespace
