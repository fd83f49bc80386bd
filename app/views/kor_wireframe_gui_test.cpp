/*
 * Drives four views in a two by two window with synthetic mouse events and checks the pixels,
 * geometry, menus and pictures that result. ViewsWindow stands in for the scene window: it owns
 * the scene and selection, answers the views' requests and counts them. The pixel tests compare a
 * grabbed widget with a gradient formula and fixed colours. The drawing thread is never started:
 * its cycles run on the test's own thread, and the finished pictures reach the views only when the
 * event queue is pumped, so each test chooses what happens between drawing and hand-over.
 */
#include "app/views/kor_wireframe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/scene_views.h"
#include "app/views/view_owner.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {

// Indexed by the view's kind.
constexpr const char* kTitles[4] = {"Main camera view", "Top view", "Front view", "Side view"};

// A window holding four views over its own scene, laid out two by two; it
// handles every command (or none) and records what the views ask of it.
class ViewsWindow final : public TWindow, public ViewOwner {
 public:
  ViewsWindow() {
    for (int kind = 0; kind < 4; ++kind) {
      // The window passes itself twice, as the owning TWindow and as the ViewOwner the views call
      // back.
      views[kind] = std::make_unique<TKorWireFrame>(this, *this, kind, kTitles[kind]);
      sceneViews.views[kind] = &views[kind]->Core();
    }
    sceneViews.scene = &scene;
  }
  ~ViewsWindow() override {
    // The views go while this object is still a ViewsWindow with all its members, so a call back
    // from a view's destructor would still reach these overrides.
    for (auto& view : views) view.reset();
  }

  // Each view w x h, at the corners of a window of 2w x 2h.
  void Show(int w, int h) {
    width = w;
    height = h;
    // The parent's widget is created and sized before the views' widgets, which RestoreViewLayout
    // then places; it reads width and height, so these are set first.
    Create();
    Widget()->resize(2 * w, 2 * h);
    for (auto& view : views) view->Create();
    RestoreViewLayout();
    // The layout just made is not counted, so the tests see only the layouts a view asks for.
    layouts = 0;
    gui::Pump();
  }
  // Objects on layer 0.
  void Add(BasicObject* object) {
    scene.objects->Add(object);
    const int count = scene.objects->GetItemsInContainer();
    // Each later layer starts at the new end of the list, which leaves layers 1 and up empty and
    // the object inside layer 0.
    for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = count;
  }

  TPaysage& ViewedScene() override { return scene; }
  TKorWireFrame& ViewAt(int index) override { return *views[static_cast<std::size_t>(index)]; }
  void RestoreViewLayout() override {
    ++layouts;
    // By kind: main at the bottom right, top at the top left, front at the bottom left, side at
    // the top right.
    const QPoint corners[4] = {{width, height}, {0, 0}, {0, height}, {width, 0}};
    for (int i = 0; i < 4; ++i) views[i]->Widget()->setGeometry(QRect(corners[i], QSize(width, height)));
  }
  void RedrawAllViews() override {
    for (auto& view : views) {
      // Every view is marked stale before the thread is asked to redraw. Core exists from
      // construction, the widget only after Create, hence the test on it.
      view->Core().MarkStale();
      if (view->Widget()) view->Widget()->update();
    }
    if (TDrawThread* thread = DrawThread()) thread->RequestRedraw();
  }
  void ViewActivated() override { ++activations; }
  ContextMenuState SelectionForMenu() override {
    ContextMenuState state;
    state.selectedCount = selection.GetItemsInContainer();
    // The first type is read only when something is selected; otherwise the state keeps its
    // default.
    if (state.selectedCount > 0) state.firstSelectedType = selection.At(0)->type;
    return state;
  }
  void ViewDoubleClicked() override { ++doubleClicks; }
  TWindow& CommandWindow() override { return *this; }
  CommandCall Find(int id, int code) override {
    // An empty call means that nothing here handles the id, which is what greys a menu item; any
    // code but 0 is refused too.
    if (!handlesEverything || code != 0) return {};
    return [this, id] { commands.push_back(id); };
  }

  TPaysage scene;
  SceneViews sceneViews;
  std::array<std::unique_ptr<TKorWireFrame>, 4> views;
  ObjectsList selection;
  bool handlesEverything = true;
  int width = 0, height = 0;
  int layouts = 0, activations = 0, doubleClicks = 0;
  std::vector<int> commands;
};

// The default comparison serves EXPECT_EQ, and the stream operator below makes a failure print the
// components.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }

Rgb At(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return {c.red(), c.green(), c.blue()};
}

// Grabbing makes the widget paint into a pixmap at once, so the tests need not wait for a paint
// event.
QImage Grab(TKorWireFrame& view) { return view.Widget()->grab().toImage(); }

// The caption gradient as the closed form gives it, each component clamped.
Rgb Strip(int x, int w, bool active) {
  // For w = 200 and x = 17, f is 17 / 162, about 0.105, and the active colour is (3, 97, 214)
  // after truncation. In a narrow view f passes 1: for w = 50 and x = 26 it is about 2.17, the
  // active green comes to 328 and the clamp gives 255.
  const double f = static_cast<double>(x) / (w - 38);
  auto c = [](double v) { return std::min(static_cast<int>(v), 255); };
  return active ? Rgb{c(33 * f), c(112 * f + 86), c(8 * f + 214)} : Rgb{c(33 * f), c(93 * f + 55), c(12 * f + 161)};
}

class WireFrameViewTest : public testing::Test {
 protected:
  // The flag belongs to the whole program, so a press in an earlier test would otherwise change
  // what the first double click does.
  void SetUp() override { TKorWireFrame::ViewClicked() = false; }
  void TearDown() override {
    // Both globals are cleared before the fixture, and with it window_ and its views, is
    // destroyed.
    SetCurrentSceneViews(nullptr);
    SetDrawThread(nullptr);
  }
  ViewsWindow window_;
};

// Checks the painted bar and frame at a wide and a narrow width in both looks. Each look is
// grabbed without and with a title, since title pixels would disturb the strip and row checks.
TEST_F(WireFrameViewTest, CaptionStripsRowsTitleAndFrameLinesLandOnTheirPixels) {
  const int h = 120;
  for (const int w : {200, 50}) {
    ViewsWindow views;
    views.Show(w, h);
    for (const bool active : {false, true}) {
      TKorWireFrame& view = *views.views[1];
      // Set directly rather than through Activate, so that only the look changes.
      view.Active = active;
      view.SetCaption("");  // the strips, rows and frame alone
      const QImage shot = Grab(view);
      view.SetCaption(kTitles[1]);
      const QImage titled = Grab(view);
      // One image pixel per client pixel; the coordinates below rely on it.
      ASSERT_EQ(shot.size(), QSize(w, h));
      SCOPED_TRACE(testing::Message() << "W = " << w << (active ? " active" : " inactive"));

      // Strips of 3 from x = 17 while x < W - 21, then the right cap.
      for (int y : {5, 10, 14})
        for (int x = 17; x < w - 21; ++x) EXPECT_EQ(At(shot, x, y), Strip(x - (x - 17) % 3, w, active)) << x;
      // Start of the strip that holds x = W - 22, the last column before the cap: 176 for a width
      // of 200, 26 for 50.
      const int lastStrip = 17 + (w - 22 - 17) / 3 * 3;
      EXPECT_NE(At(shot, w - 21, 10), Strip(lastStrip, w, active)) << "the right cap starts";
      const Rgb row0 = active ? Rgb{6, 67, 145} : Rgb{62, 65, 113};
      const Rgb row17 = active ? Rgb{137, 184, 203} : Rgb{128, 135, 143};
      EXPECT_EQ(At(shot, w - 23, 0), row0);
      EXPECT_EQ(At(shot, w - 23, 17), row17);
      EXPECT_EQ(At(shot, w / 2, 18), (Rgb{0, 0, 0}));

      // The title: in its own colour, from (10, 3) on, unsmoothed.
      const Rgb title = active ? Rgb{255, 255, 255} : Rgb{200, 200, 255};
      // Both start beyond the accepted range, so a title that is not painted at all fails the
      // upper bounds below.
      int left = w, top = 19;
      for (int y = 0; y < 19; ++y)
        for (int x = 3; x < w - 21; ++x)  // the caps have white corners
          if (At(titled, x, y) == title) left = std::min(left, x), top = std::min(top, y);
      // A glyph may leave a few blank columns and rows before its first pixel, so the corner found
      // has some slack.
      EXPECT_GE(left, 10);
      EXPECT_LE(left, 12);
      EXPECT_GE(top, 3);
      EXPECT_LE(top, 6);

      // The six frame lines, each without its end point.
      const Rgb inner = active ? Rgb{112, 223, 239} : Rgb{111, 184, 207};
      const Rgb middle = active ? Rgb{31, 199, 223} : Rgb{31, 152, 176};
      const Rgb outer = active ? Rgb{31, 160, 192} : Rgb{31, 112, 128};
      // Points at or next to the ends of the lines, where a length wrong by one pixel shows.
      const struct {
        int x, y;
        Rgb colour;
      } frame[] = {
          {w - 3, 19, inner},     {w - 3, h - 3, inner},   {3, h - 3, inner},           {w - 2, 19, middle},
          {w - 2, h - 8, middle}, {w - 5, h - 2, middle},  {2, h - 2, middle},          {w - 1, 19, outer},
          {w - 1, h - 1, outer},  {0, h - 1, outer},       {0, 19, {197, 198, 217}},    {1, h - 2, {0, 82, 241}},
          {2, 19, {0, 55, 161}},  {2, h - 3, {0, 55, 161}},  // the bottom inner line stops short of x = 2
      };
      for (const auto& p : frame) EXPECT_EQ(At(shot, p.x, p.y), p.colour) << p.x << ", " << p.y;
      EXPECT_NE(At(shot, w - 2, h - 7), middle) << "the right middle line ends before H - 7";
      EXPECT_NE(At(shot, w - 4, h - 2), middle) << "the bottom middle line starts at W - 5";
      if (w == 200 && active) gui::Screenshot(view.Widget(), "wireframe_view_200");
    }
  }
}

// Starts with view 0 active and presses in view 2, then looks at all four, so that a view that
// keeps the active look by mistake is found.
TEST_F(WireFrameViewTest, ALeftPressActivatesOnlyItsViewAndSwapsTheLooks) {
  window_.Add(new Sph(0));
  window_.Show(200, 150);
  window_.views[0]->Active = true;
  const Rgb activeRow0{6, 67, 145}, inactiveRow0{62, 65, 113};
  const Rgb activeOuter{31, 160, 192}, inactiveOuter{31, 112, 128};

  QTest::mousePress(window_.views[2]->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
  QTest::mouseRelease(window_.views[2]->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
  EXPECT_TRUE(TKorWireFrame::ViewClicked());
  EXPECT_EQ(window_.activations, 1);
  for (int i = 0; i < 4; ++i) {
    const bool active = i == 2;
    EXPECT_EQ(window_.views[i]->Active, active) << i;
    const QImage shot = Grab(*window_.views[i]);
    EXPECT_EQ(At(shot, 100, 0), active ? activeRow0 : inactiveRow0) << i;
    EXPECT_EQ(At(shot, 199, 60), active ? activeOuter : inactiveOuter) << i;
  }
  // Every view is stale again: the redraw follows the activation.
  for (auto& view : window_.views) EXPECT_TRUE(view->Core().IsStale());

  // A press in the view already active changes nothing.
  QTest::mousePress(window_.views[2]->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
  // Still 1, the count left by the first press.
  EXPECT_EQ(window_.activations, 1);
}

// Three double clicks in a row, each relying on the state the one before left: the first maximises
// and activates, the second restores, the third lands below the bar.
TEST_F(WireFrameViewTest, ACaptionDoubleClickCoversTheWindowAndTheNextRestoresTheLayout) {
  window_.Show(200, 150);
  TKorWireFrame& top = *window_.views[1];
  QWidget* widget = top.Widget();

  // Before any left press a double click counts as one: it activates.
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  // The whole client area of the parent, twice 200 by twice 150.
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 400, 300));
  EXPECT_TRUE(top.Maximised());
  EXPECT_TRUE(top.Active);
  EXPECT_TRUE(TKorWireFrame::ViewClicked());
  EXPECT_EQ(window_.doubleClicks, 0);

  // Then the scene window hears them.
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  // The view gets its old place by asking the owner for the layout, not by remembering its own
  // rectangle.
  EXPECT_EQ(window_.layouts, 1);
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 200, 150));
  EXPECT_FALSE(top.Maximised());
  EXPECT_EQ(window_.doubleClicks, 1);

  // Below the caption bar only the scene window hears it.
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 19));
  // The bar covers rows 0 to 18, so y = 19 is the first row below it.
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 200, 150));
  EXPECT_EQ(window_.doubleClicks, 2);
  EXPECT_EQ(window_.layouts, 1);
}

// The enabled state of each item with that id, in the order shown.
bool Enabled(QMenu& menu, int id) {
  for (QAction* action : menu.actions())
    if (!action->isSeparator() && action->data().toInt() == id) return action->isEnabled();
  // A missing item fails the test instead of passing for a greyed one.
  ADD_FAILURE() << "no item " << id;
  return false;
}

// Item 10143 needs both a terrain as the first selected object and a handler, so the cases take
// away one of the two at a time. The other items checked follow the handler alone, except 2123,
// which stays grey even when handled.
TEST_F(WireFrameViewTest, TheMenuGreysByItsOwnConditionsAndWhereNothingHandlesTheCommand) {
  window_.Show(200, 150);
  auto* sphere = new Sph(0);
  auto* terrain = new Terrain(3, 2, 0);
  window_.Add(sphere);
  window_.Add(terrain);
  const struct {
    BasicObject* selected;
    bool handled;
    bool edit;
  } cases[] = {{sphere, true, false}, {terrain, true, true}, {terrain, false, false}};
  for (const auto& c : cases) {
    window_.selection.Flush();
    window_.selection.Add(c.selected);
    window_.handlesEverything = c.handled;
    for (int kind : {0, 1}) {
      std::unique_ptr<QMenu> menu = window_.views[kind]->MakeContextMenu();
      SCOPED_TRACE(testing::Message() << "type " << c.selected->type << " kind " << kind);
      EXPECT_EQ(Enabled(*menu, 10143), c.edit);
      EXPECT_EQ(Enabled(*menu, 5000), c.handled);
      EXPECT_EQ(Enabled(*menu, 10221), c.handled);
      if (kind == 1) {
        EXPECT_FALSE(Enabled(*menu, 2123));  // no hit code before picking
      }
      const bool main = kind == 0;
      int renders = 0;
      // Counts the items with this id: one in the main view's menu, none in another view's.
      // Separators carry no data and count as 0.
      for (QAction* action : menu->actions()) renders += action->data().toInt() == 10344;
      EXPECT_EQ(renders, main ? 1 : 0);
    }
  }
  window_.selection.Flush();

  // A chosen item reaches the scene window's handler.
  window_.handlesEverything = true;
  std::unique_ptr<QMenu> menu = window_.views[1]->MakeContextMenu();
  for (QAction* action : menu->actions())
    if (action->data().toInt() == 2117) action->trigger();
  // Exactly one entry, so the command arrived once and no other item fired.
  EXPECT_EQ(window_.commands, std::vector<int>{2117});
}

// Without the tools (a window that keeps none) the press and release alone decide.
TEST_F(WireFrameViewTest, NoMenuAfterARightDragBeyondHalfTheThreshold) {
  window_.Show(200, 150);
  TKorWireFrame& view = *window_.views[1];
  // With a start distance of 10, half is 5: a release 5 pixels off on both axes still opens the
  // menu, 6 on a single axis does not. The axes are judged separately.
  const int half = QApplication::startDragDistance() / 2;
  const struct {
    int dx, dy;
    bool opens;
  } cases[] = {{0, 0, true}, {half, -half, true}, {half + 1, 0, false}, {0, -half - 1, false}};
  for (const auto& c : cases) {
    const QPoint press(60, 60);
    QTest::mousePress(view.Widget(), Qt::RightButton, Qt::NoModifier, press);
    QTest::mouseRelease(view.Widget(), Qt::RightButton, Qt::NoModifier, press + QPoint(c.dx, c.dy));
    // The release returns while the menu is open, and the menu is found as a child of the view's
    // widget.
    QMenu* menu = view.Widget()->findChild<QMenu*>();
    EXPECT_EQ(menu != nullptr, c.opens) << c.dx << ", " << c.dy;
    if (menu) {
      menu->hide();
      // Lets the event loop finish the closing before the check that the menu is gone.
      gui::Pump();
      EXPECT_EQ(view.Widget()->findChild<QMenu*>(), nullptr) << "a closed menu goes";
    }
  }
}

// Cuts out the picture without caption and frame. The fixed format lets whole images be compared,
// as images of different formats count as unequal.
QImage PictureArea(TKorWireFrame& view) {
  const TRect r = view.GetDrawRect();
  return Grab(view).copy(r.left, r.top, r.Width(), r.Height()).convertToFormat(QImage::Format_RGB888);
}

// Follows a picture from the thread's cycle through the queued call to the view, then the two
// cases where it must not be shown: the view changed meanwhile, or is gone.
TEST_F(WireFrameViewTest, TheThreadsPicturesAreHandedOverAndAStaleViewPaintsItsOwn) {
  window_.Add(new Sph(0));
  window_.scene.viewScale = 20;
  window_.Show(200, 150);
  for (auto& view : window_.views) view->Core().SetQualities(4, 4);
  TDrawThread thread(std::make_unique<NoPause>());  // never started: its cycles run here
  SetDrawThread(&thread);
  SetCurrentSceneViews(&window_.sceneViews);

  // While the views are stale, each paint draws the picture itself.
  std::array<QImage, 4> painted;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(window_.views[i]->Core().NeedsSynchronousPaint());
    painted[i] = PictureArea(*window_.views[i]);
  }
  // Also guards the comparison further down, which four blank pictures would pass.
  EXPECT_NE(painted[1], painted[2]) << "the top and the front view differ";

  DrawUntilIdle(thread);
  // Drawing has ended, but the hand-over still waits in the event queue.
  for (auto& view : window_.views) EXPECT_EQ(view->Core().ShownPicture(), nullptr) << "not before the queued call";
  gui::Pump();
  for (int i = 0; i < 4; ++i) {
    TKorWireFrame& view = *window_.views[i];
    ASSERT_NE(view.Core().ShownPicture(), nullptr) << i;
    EXPECT_FALSE(view.Core().NeedsSynchronousPaint());
    EXPECT_EQ(PictureArea(view), painted[i]) << "one object: the same picture either way, view " << i;
  }

  // A picture finished before a change never shows: the view paints its own.
  const TDib24* before = window_.views[1]->Core().ShownPicture();
  // The first redraw yields a picture that waits in the queue; the second makes the views stale
  // before the pump delivers it. The view must refuse it, so the shown pointer stays the same.
  window_.RedrawAllViews();
  DrawUntilIdle(thread);
  window_.RedrawAllViews();
  gui::Pump();
  EXPECT_EQ(window_.views[1]->Core().ShownPicture(), before);
  DrawUntilIdle(thread);
  gui::Pump();
  EXPECT_NE(window_.views[1]->Core().ShownPicture(), nullptr);
  EXPECT_FALSE(window_.views[1]->Core().NeedsSynchronousPaint());

  // A hand-over that reaches a view gone frees its picture.
  window_.RedrawAllViews();
  DrawUntilIdle(thread);
  // The thread loses its views before one of them is destroyed, while that view's finished picture
  // is still queued.
  SetCurrentSceneViews(nullptr);
  window_.views[3].reset();
  gui::Pump();
  // The thread is a local of this test, so the global pointer is cleared before it ends.
  SetDrawThread(nullptr);
}

// The picture for 200 x 150 is already queued when the view shrinks, so on arrival it no longer
// fits and is refused. The next cycle draws one for the new size.
TEST_F(WireFrameViewTest, AResizeDropsThePictureDrawnForTheOldSize) {
  window_.Add(new Sph(0));
  window_.Show(200, 150);
  TDrawThread thread(std::make_unique<NoPause>());
  SetDrawThread(&thread);
  SetCurrentSceneViews(&window_.sceneViews);
  DrawUntilIdle(thread);
  window_.views[0]->Widget()->resize(180, 140);  // before the hand-over arrives
  gui::Pump();
  TKorWireFrame& view = *window_.views[0];
  EXPECT_EQ(view.Core().ShownPicture(), nullptr);
  EXPECT_TRUE(view.Core().NeedsSynchronousPaint());
  // The caption pictures follow the resize at once, without waiting for the thread.
  EXPECT_EQ(view.CaptionPicture(true).width(), 180);
  DrawUntilIdle(thread);
  gui::Pump();
  ASSERT_NE(view.Core().ShownPicture(), nullptr);
  // The frame takes 3 columns on each side; the caption's 19 rows and 3 rows of frame below take
  // 22. A client area of 180 x 140 thus leaves a picture of 174 x 118.
  EXPECT_EQ(view.Core().ShownPicture()->Width(), 180 - 6);
  EXPECT_EQ(view.Core().ShownPicture()->Height(), 140 - 22);

  // An empty client area (minimised) keeps the pictures and asks no redraw.
  const TDib24* kept = view.Core().ShownPicture();
  view.Widget()->resize(0, 0);
  // The same pointer as before, so the picture was neither dropped nor drawn again.
  EXPECT_EQ(view.Core().ShownPicture(), kept);
  EXPECT_EQ(view.CaptionPicture(false).width(), 180);
  EXPECT_FALSE(view.Core().IsStale());
  // A redraw request would have taken the thread out of its idle state.
  EXPECT_EQ(thread.GetState(), TDrawThread::kIdle);
}

}  // namespace
