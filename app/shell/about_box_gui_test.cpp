/*
 * Runs the About box modally and inspects it from inside. Each test registers a handler with
 * OnNextModal, then calls Execute; the handler checks the open window and closes it, and the
 * result of Execute tells which way it was closed. Screen sizes are simulated, so the expected
 * positions do not depend on the real display.
 */
#include "app/shell/about_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/platform/screen_metrics.h"
#include "app/platform/ui_context.h"
#include "app/shell/splash.h"
#include "app/test_support/gui_harness.h"

namespace {

namespace fs = std::filesystem;

TEST(AboutBox, TheSplashPictureCentredWithoutCaptionAndItsTwoButtons) {
  const struct {
    int width, height, x, y;
  } screens[] = {{1024, 768, 246, 258}, {1280, 1024, 374, 386}, {800, 600, 134, 174}};
  for (auto s : screens) {
    ScreenMetrics metrics;
    metrics.width = s.width;
    metrics.height = s.height;
    // The override must be in place before SetupWindow reads the metrics to centre the window.
    OverrideScreenMetrics(&metrics);
    TVersion about(nullptr);
    gui::OnNextModal([&](QWidget*) {
      QWidget* w = about.Widget();
      EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
      EXPECT_EQ(w->geometry(), QRect(s.x, s.y, TInfo::kWidth, TInfo::kHeight)) << s.width;
      const struct {
        int id, x;
        const char* text;
        bool isDefault;
      } buttons[] = {{1, 405, "OK", true}, {TDialogKor::kIdHelp, 462, "Help", false}};
      for (auto b : buttons) {
        auto* button = gui::Find<QPushButton>(about, b.id);
        EXPECT_EQ(button->geometry(), QRect(b.x, 218, 50, 23)) << b.id;
        EXPECT_EQ(button->text().toStdString(), b.text);
        EXPECT_EQ(button->isDefault(), b.isDefault) << b.id;
      }
      // Around the buttons the window is the splash picture.
      const QImage shown = w->grab().toImage();
      const QImage splash = TInfo::Picture().toImage();
      // The points avoid both buttons, which cover x 405 to 511 and y 218 to 240; (300, 230) lies
      // level with them, to their left.
      for (QPoint p : {QPoint(0, 0), QPoint(TInfo::kWidth - 1, TInfo::kHeight - 1), QPoint(100, 100), QPoint(400, 30),
                       QPoint(300, 230)})
        EXPECT_EQ(shown.pixel(p), splash.pixel(p)) << p.x() << "," << p.y();
      if (s.width == 1024) gui::Screenshot(w, "about_box");
      // Comes last, because this click ends the dialog and lets Execute return.
      gui::Click(gui::Find(about, 1));
    });
    EXPECT_EQ(about.Execute(), kIdOk);
  }
  // Removes the override, whose metrics were local to the loop, so later tests do not use it.
  OverrideScreenMetrics(nullptr);
}

TEST(AboutBox, HelpOpensItsPageAndEscapeCloses) {
  fs::create_directories(gui::HomeFile("help"));
  // The temporary stream closes at the end of the statement, so the page is complete before Help
  // is clicked.
  std::ofstream(gui::HomeFile("help/1197.html")) << "<p>about</p>";
  TVersion about(nullptr);
  gui::OnNextModal([&](QWidget*) {
    gui::Click(gui::Find(about, TDialogKor::kIdHelp));
    ASSERT_FALSE(gui::HelpPagesOpened().empty());
    EXPECT_EQ(gui::HelpPagesOpened().back(), gui::HomeFile("help/1197.html"));
    // Help leaves the box open, so Escape is still needed to end Execute.
    EXPECT_TRUE(about.HasWindow());
    gui::Key(about.Widget(), Qt::Key_Escape);
  });
  EXPECT_EQ(about.Execute(), kIdCancel);
  fs::remove_all(gui::HomeFile("help"));
}

}  // namespace
