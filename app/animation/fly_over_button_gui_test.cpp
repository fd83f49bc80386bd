/*
 * Runs fly-over buttons in a real window with hand-made pointer events and checks their look and
 * the commands they send. Harness notes each command as an (id, code) pair before passing it on,
 * and Arrow draws the one picture the test serves. The picture source is shared by the buttons, so
 * it is installed before they are made and emptied at the end.
 */
#include "app/animation/fly_over_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <vector>

#include "app/platform/dialog.h"
#include "app/test_support/gui_harness.h"

namespace {

// A harness window that records the commands its buttons send.
class Harness final : public TWindow {
 public:
  void EvCommand(int id, int code, QWidget* control) override {
    commands.push_back({id, code});
    TWindow::EvCommand(id, code, control);
  }
  std::vector<std::pair<int, int>> commands;
};

QPixmap Arrow() {
  QPixmap p(24, 16);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.setBrush(Qt::darkGreen);
  painter.drawPolygon(QPolygon({QPoint(4, 2), QPoint(20, 8), QPoint(4, 14)}));
  return p;
}

TEST(FlyOverButton, RaisedUnderThePointerAndSendingItsCommand) {
  SetFlyOverPictures([](const std::string& name) { return name == "Play" ? Arrow() : QPixmap(); });
  Harness window;
  ASSERT_TRUE(window.Create());
  auto* layout = new QHBoxLayout(window.Widget());
  TFlyOverButton play(&window, 21010, "Play");
  TFlyOverButton stop(&window, 21011, "Stop");
  layout->addWidget(play.Button());
  layout->addWidget(stop.Button());
  window.Widget()->resize(180, 40);
  window.Widget()->show();
  gui::Pump();
  EXPECT_TRUE(play.Button()->isFlat());
  EXPECT_FALSE(play.Button()->icon().isNull());
  EXPECT_TRUE(play.Button()->text().isEmpty());
  EXPECT_EQ(stop.Button()->text().toStdString(), "Stop");  // no picture: its name
  // Sent straight to the button, so the real pointer's place does not matter.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QApplication::sendEvent(play.Button(), &enter);
  EXPECT_FALSE(play.Button()->isFlat());
  EXPECT_TRUE(stop.Button()->isFlat());
  gui::Screenshot(window.Widget(), "fly_over_button");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(play.Button(), &leave);
  EXPECT_TRUE(play.Button()->isFlat());
  gui::Click(play.Button());
  gui::Click(stop.Button());
  // Just the two clicks, in order: entering and leaving sent nothing.
  EXPECT_EQ(window.commands, (std::vector<std::pair<int, int>>{{21010, kBnClicked}, {21011, kBnClicked}}));
  SetFlyOverPictures({});
  window.DestroyWindow();
}

// Create is not called here, so the parent has no window to hold a button and Button() must come
// back null.
TEST(FlyOverButton, NoParentWindowNoButton) {
  Harness window;
  TFlyOverButton none(&window, 1, "Play");
  EXPECT_EQ(none.Button(), nullptr);
}

}  // namespace
