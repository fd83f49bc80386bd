/*
 * Fixes a frameless window at the splash picture's size, centres it and places the buttons, which
 * then lie over the picture that EvPaint draws.
 */
#include "app/shell/about_box.h"

#include <QPainter>
#include <QPushButton>

#include "app/platform/screen_metrics.h"
#include "app/shell/splash.h"

void TVersion::SetupWindow() {
  QWidget* w = Widget();
  // Changing the flags hides a visible widget, so this belongs before the window is shown.
  w->setWindowFlags(w->windowFlags() | Qt::FramelessWindowHint);
  w->setFixedSize(TInfo::kWidth, TInfo::kHeight);
  const ScreenMetrics screen = CurrentScreenMetrics();
  w->move((screen.width - TInfo::kWidth) / 2, (screen.height - TInfo::kHeight) / 2);
  const struct {
    int id, x;
    const char* text;
  } buttons[] = {{1, kOkX, "OK"}, {kIdHelp, kHelpX, "Help"}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text, w);
    button->setGeometry(b.x, kButtonsY, kButtonWidth, kButtonHeight);
    button->setDefault(b.id == 1);
    Bind(button, b.id);
  }
}

void TVersion::EvPaint(QPainter& painter) { TInfo::Paint(painter); }
