/*
 * Drives the harbour in a real Qt main window: panels are docked, floated, resized and dragged,
 * and the result is read back through THarbor and from Qt itself. HarborFixture supplies a shown
 * frame with two dockables and their panels. A test inserts or moves them, calls gui::Pump so that
 * pending layout work is done, and only then checks positions and sizes. Mouse input is built by
 * hand and sent straight to the dock. The picture test sets up its own frame, with an owner-drawn
 * list in one of the docks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "app/platform/harbor.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/screen_metrics.h"
#include "app/test_support/gui_harness.h"

namespace {

// A panel of a fixed size with a caption of its own.
class Panel final : public TWindow {
 public:
  Panel(TWindow* parent, int width, int height, const char* text) : TWindow(parent), w_(width), h_(height), text_(text) {}

 protected:
  // The size set here is the one the harbour takes over as the floating size: 117 by 253 for the
  // fixture's properties panel.
  void SetupWindow() override {
    Widget()->resize(w_, h_);
    auto* label = new QLabel(QString::fromLatin1(text_), Widget());
    label->move(8, 8);
  }

 private:
  int w_, h_;
  const char* text_;
};

// The order of the members matters: the harbour takes the frame's address, the dockables refer to
// the harbour, and each panel has its dockable as parent. Destruction runs the other way, so
// nothing outlives what it points to.
struct HarborFixture {
  QMainWindow frame;
  THarbor harbor{&frame};
  TDockableDialog properties{nullptr, harbor, "Properties"};
  TDockableDialog browser{nullptr, harbor, "World browser"};
  Panel propertiesPanel{&properties, 117, 253, "Aspect"};
  Panel browserPanel{&browser, 117, 461, "Objects"};
  HarborFixture() {
    auto* client = new QWidget;
    client->setAutoFillBackground(true);
    client->setPalette(QPalette(QColor(90, 90, 90)));
    frame.setCentralWidget(client);
    frame.resize(900, 760);
    frame.show();
    // The panels are set before any Insert, because the first Insert makes the dockable's window
    // and its panel with it.
    properties.SetDialog(&propertiesPanel);
    browser.SetDialog(&browserPanel);
    browser.SetTallAtSide(true);
    gui::Pump();
  }
  // Read at the time of the call, since docks at the top or bottom take height from the central
  // widget.
  int ClientHeight() const { return frame.centralWidget()->height(); }
};

TEST(Harbor, DocksAtEachEdgeFloatsAtThePointAndHidesWhenRemoved) {
  HarborFixture f;
  f.harbor.Insert(f.properties, kSiteRight);
  QDockWidget* dock = f.properties.Dock();
  ASSERT_TRUE(dock);
  EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
  EXPECT_TRUE(dock->widget() == f.propertiesPanel.Widget());
  // The dock starts at the right and the list begins with the top, so each of the four moves
  // changes the edge.
  for (int site : {kSiteTop, kSiteBottom, kSiteLeft, kSiteRight}) {
    f.harbor.Move(f.properties, site);
    gui::Pump();
    EXPECT_EQ(f.harbor.Location(dock), site);
    EXPECT_TRUE(f.harbor.Contains(dock));
    EXPECT_TRUE(dock->isVisible());
  }
  f.harbor.Move(f.properties, kSiteFloating, QPoint(300, 200));
  gui::Pump();
  EXPECT_TRUE(dock->isFloating());
  EXPECT_EQ(f.harbor.Location(dock), kSiteFloating);
  EXPECT_EQ(dock->pos(), QPoint(300, 200));
  f.harbor.Remove(f.properties);
  gui::Pump();
  // Location answers kSiteFloating for a removed dock too, so it takes Contains to show that the
  // dock has left.
  EXPECT_FALSE(f.harbor.Contains(dock));
  EXPECT_FALSE(dock->isVisible());
  EXPECT_TRUE(f.properties.HasWindow());  // hidden, not destroyed
  // The dock was floating when it was removed, so this insert must also end the floating state.
  // Qt's own area is compared as well as the harbour's answer.
  f.harbor.Insert(f.properties, kSiteLeft);
  gui::Pump();
  EXPECT_FALSE(dock->isFloating());
  EXPECT_TRUE(f.harbor.Contains(dock));
  EXPECT_EQ(f.frame.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
  EXPECT_EQ(f.harbor.Location(dock), kSiteLeft);
  EXPECT_TRUE(dock->isVisible());
}

TEST(Harbor, TheBrowserSplitsBelowThePropertiesOnOneSide) {
  HarborFixture f;
  f.harbor.Insert(f.properties, kSiteRight);
  f.harbor.Insert(f.browser, kSiteRight, {}, &f.properties);
  gui::Pump();
  EXPECT_EQ(f.harbor.Location(f.browser.Dock()), kSiteRight);
  // y grows downwards, so a larger y at the same x means below in the same column.
  EXPECT_GT(f.browser.Dock()->y(), f.properties.Dock()->y());
  EXPECT_EQ(f.browser.Dock()->x(), f.properties.Dock()->x());
}

TEST(Harbor, APanelTakesItsLocationsSize) {
  HarborFixture f;
  f.harbor.Insert(f.properties, kSiteTop);
  gui::Pump();
  EXPECT_EQ(f.propertiesPanel.Widget()->height(), 30);
  // The user's move to a side: a plain panel takes its floating size there.
  f.frame.addDockWidget(Qt::LeftDockWidgetArea, f.properties.Dock());
  gui::Pump();
  EXPECT_EQ(f.propertiesPanel.Widget()->width(), 117);
  EXPECT_EQ(f.properties.FloatSize(), (PanelSize{117, 253}));
  // A size request changes the floating size and the panel.
  f.properties.Layout(kSiteLeft, PanelSize{160, 0});
  gui::Pump();
  // The 0 in the request leaves that dimension alone: the width goes from 117 to 160 and the
  // height stays 253.
  EXPECT_EQ(f.properties.FloatSize(), (PanelSize{160, 253}));
  EXPECT_EQ(f.propertiesPanel.Widget()->width(), 160);
  // The tall panel at a side: the client height less 260.
  f.harbor.Insert(f.browser, kSiteRight);
  gui::Pump();
  // A client height of 760, for example, gives 117 by 500. The properties panel is not tall, so at
  // the same side it keeps its floating size.
  EXPECT_EQ(f.browser.ComputeSize(kSiteRight), (PanelSize{117, f.ClientHeight() - 260}));
  EXPECT_EQ(f.properties.ComputeSize(kSiteRight), f.properties.FloatSize());
}

TEST(Harbor, ASizeRequestAnswersTheFloatingFrameOfTheMetrics) {
  ScreenMetrics metrics;
  metrics.frameWidth = 4;
  metrics.smallCaption = 15;
  OverrideScreenMetrics(&metrics);
  HarborFixture f;
  f.harbor.Insert(f.properties, kSiteFloating, QPoint(100, 100));
  gui::Pump();
  const PanelSize now = f.properties.Size();
  // The empty size asks about the panel as it is. A frame of 4 on both sides adds 8 each way and
  // the caption 15 more in height, so 117 by 253 would answer 125 by 276.
  EXPECT_EQ(f.properties.ComputeSize(kSiteFloating, PanelSize{}), (PanelSize{now.width + 8, now.height + 8 + 15}));
  // A failed EXPECT does not leave the test, so this line is still reached and the made-up metrics
  // do not carry over into later tests.
  OverrideScreenMetrics(nullptr);
}

// Sends one left-button event to the dock synchronously, past the window system. As in Qt's own
// events, a move names no button but reports the left one as held, and a release names the button
// but no longer reports it as held.
void SendToDock(QDockWidget* dock, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), dock->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(dock, &event);
}

// A double click or a drag by the caption floats a docked panel unless the
// harbour is locked; the lock is asked at each press.
TEST(Harbor, ALockedHarbourRefusesTheCaptionsPressAndDoubleClick) {
  struct Case {
    bool drag;  // else a double click
    bool locked;
    bool floatsAfter;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.drag ? "drag" : "double click") << (c.locked ? ", locked" : ""));
    HarborFixture f;
    int asked = 0;
    f.harbor.SetLock([&] {
      ++asked;
      return c.locked;
    });
    f.harbor.Insert(f.properties, kSiteRight);
    gui::Pump();
    QDockWidget* dock = f.properties.Dock();
    const QPoint caption(dock->width() / 2, 4);
    SendToDock(dock, QEvent::MouseButtonPress, caption);
    // The lock was already set during Insert and the pump, so a count of 1 also shows that placing
    // a dock does not ask it.
    EXPECT_EQ(asked, 1);
    if (c.drag) {
      // Qt starts a drag only once the pointer has gone the start distance from the press. With a
      // distance of 10 the moves lie 10, 20, 30 and 40 pixels to the left, away from the right
      // edge.
      for (int step = 1; step <= 4; ++step)
        SendToDock(dock, QEvent::MouseMove, caption - QPoint(step * QApplication::startDragDistance(), 0));
      // Checked while the button is still down, because the release may dock the panel again.
      EXPECT_EQ(dock->isFloating(), c.floatsAfter);
      SendToDock(dock, QEvent::MouseButtonRelease, caption - QPoint(4 * QApplication::startDragDistance(), 0));
    } else {
      SendToDock(dock, QEvent::MouseButtonRelease, caption);
      SendToDock(dock, QEvent::MouseButtonDblClick, caption);
      // The first press and the double click each asked once; the release between them did not.
      EXPECT_EQ(asked, 2);
    }
    gui::Pump();
    if (!c.drag) {
      EXPECT_EQ(dock->isFloating(), c.floatsAfter);
    }
    if (c.locked) {
      EXPECT_EQ(f.harbor.Location(dock), kSiteRight);
    }
  }
}

// The list's owner for the picture: layer-like rows with a tree column.
class RowsPanel final : public TWindow {
 public:
  explicit RowsPanel(TWindow* parent) : TWindow(parent) {}
  // Null until SetupWindow has run, which is when the harbour makes the dock.
  TOwnerDrawList* list = nullptr;
  void EvMeasureItem(int, MeasureItemStruct& measure) override { measure.itemHeight = 14; }
  void EvDrawItem(int, DrawItemStruct& draw) override {
    static const char* const kRows[] = {"Layer 1", "Ground", "Trees", "Group", "Sphere", "Layer 2", "Sky"};
    // Runs parallel to kRows and is indexed by the same item number, so both arrays must have an
    // entry for each row SetupWindow inserts, now seven.
    static const int kDepth[] = {0, 1, 1, 1, 2, 0, 1};
    QPainter& p = *draw.painter;
    const bool selected = draw.state & DrawItemStruct::kSelected;
    const int depth = kDepth[draw.item];
    // The text begins one 15 pixel step to the right of its depth: at 15 for depth 0 and at 45 for
    // depth 2. The selection fills only this part, so the tree column stays white.
    const QRect text = draw.rect.adjusted(15 * (depth + 1), 0, 0, 0);
    p.fillRect(draw.rect, Qt::white);
    if (selected) p.fillRect(text, QColor(0, 0, 128));
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    if (depth) p.drawLine(draw.rect.left() + 15 * depth - 8, draw.rect.top(), draw.rect.left() + 15 * depth - 8, draw.rect.top() + 7);
    p.setPen(selected ? Qt::white : Qt::black);
    p.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignVCenter, QString::fromLatin1(kRows[draw.item]));
    if (depth == 0) p.drawLine(draw.rect.left() + 80, draw.rect.bottom(), draw.rect.right(), draw.rect.bottom());
    if (draw.state & DrawItemStruct::kFocused) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      // An outline drawn with a one pixel pen reaches a pixel past the rectangle's width and
      // height, so it is shrunk by one to stay inside the row.
      p.drawRect(text.adjusted(0, 0, -1, -1));
    }
  }

 protected:
  void SetupWindow() override {
    Widget()->resize(160, 300);
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(2, 2, 2, 2);
    list = new TOwnerDrawList(this, 101, Widget());
    layout->addWidget(list);
    for (int i = 0; i < 7; ++i) list->InsertRow(-1);
    // Two rows are selected but only row 4 has the caret, so the picture can show a selected row
    // with and without it.
    list->SetSel(2, true);
    list->SetSel(4, true);
    list->SetCaret(4);
  }
};

TEST(Harbor, PictureOfAFrameWithADockedListAndAFloatingPanel) {
  QMainWindow frame;
  auto* client = new QLabel(QStringLiteral("views"));
  client->setAlignment(Qt::AlignCenter);
  client->setAutoFillBackground(true);
  client->setPalette(QPalette(QColor(200, 200, 200)));
  frame.setCentralWidget(client);
  frame.resize(640, 420);
  frame.show();
  THarbor harbor(&frame);
  TDockableDialog browser(nullptr, harbor, "World browser");
  TDockableDialog properties(nullptr, harbor, "Properties");
  RowsPanel rows(&browser);
  Panel aspect(&properties, 140, 120, "Aspect");
  browser.SetDialog(&rows);
  properties.SetDialog(&aspect);
  harbor.Insert(browser, kSiteRight);
  harbor.Insert(properties, kSiteFloating, frame.mapToGlobal(QPoint(60, 60)));
  gui::Pump();
  // The list exists only since the Insert above made its window, so the focus cannot be set
  // earlier.
  rows.list->setFocus();
  gui::Pump();
  EXPECT_EQ(harbor.Location(browser.Dock()), kSiteRight);
  EXPECT_TRUE(properties.Dock()->isFloating());
  EXPECT_FALSE(gui::Screenshot(&frame, "harbor_docked_list").empty());
  // The floating dock is a window of its own and needs its own picture. Both checks ask only that
  // a picture came back, not what it looks like.
  EXPECT_FALSE(gui::Screenshot(properties.Dock(), "harbor_floating_panel").empty());
}

}  // namespace
