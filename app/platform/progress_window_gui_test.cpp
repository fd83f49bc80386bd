#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "app/platform/progress.h"
#include "app/platform/progress_window.h"
#include "app/platform/screen_metrics.h"
#include "app/test_support/gui_harness.h"

namespace {

const QRgb kBlack = qRgb(0, 0, 0), kWhite = qRgb(255, 255, 255), kGrey = qRgb(128, 128, 128),
           kLightGrey = qRgb(192, 192, 192);


class ProgressWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    metrics_.width = 1024;
    metrics_.height = 768;
    metrics_.fontHeight = 16;
    OverrideScreenMetrics(&metrics_);
  }
  void TearDown() override { OverrideScreenMetrics(nullptr); }
  ScreenMetrics metrics_;
};

// The open progress window: the one frameless top-level window of its size.
QWidget* OpenProgressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowFlags() & Qt::FramelessWindowHint)) return w;
  return nullptr;
}

// The bar is filled black over [from, to) of the box's x, rows 22..35
// (text height 16 + 6 .. + 20), and nowhere else inside the groove.
void ExpectBar(const QImage& image, int from, int to) {
  for (int x = 6; x < 188; ++x) {
    const bool filled = x >= from && x < to;
    for (int y : {22, 29, 35}) EXPECT_EQ(image.pixel(x, y), filled ? kBlack : kLightGrey) << x << "," << y;
    EXPECT_EQ(image.pixel(x, 21), kLightGrey) << x;  // rows 21 and 36 stay clear
    EXPECT_EQ(image.pixel(x, 36), kLightGrey) << x;
  }
}

TEST_F(ProgressWindowTest, TheBoxStandsAtItsRectangleAndFillsItsBar) {
  const int windowsBefore = QApplication::topLevelWidgets().size();
  QWidget* focusBefore = QApplication::focusWidget();
  {
    TProgres progress(100, "Generating terrain, please wait");  // 30 characters, 24 shown
    EXPECT_EQ(progress.Caption(), "Generating terrain, plea");
    QWidget* window = OpenProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(415, 362, 194, 44));
    EXPECT_EQ(progress.BarEnd(), 422);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);

    progress.SetProgress(40);  // trunc(415 + 9 + 40 * 1.82) = 496
    EXPECT_EQ(progress.BarEnd(), 496);
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ExpectBar(picture, 7, 81);
    gui::Screenshot(window, "progress_40");

    // The outline: every edge pixel black, the right and bottom ones one
    // pixel in (a 194 x 44 box), corners included.
    for (int x = 0; x < 194; ++x) {
      EXPECT_EQ(picture.pixel(x, 0), kBlack) << x;
      EXPECT_EQ(picture.pixel(x, 43), kBlack) << x;
    }
    for (int y = 0; y < 44; ++y) {
      EXPECT_EQ(picture.pixel(0, y), kBlack) << y;
      EXPECT_EQ(picture.pixel(193, y), kBlack) << y;
    }
    // The raised edge: white top and left, grey bottom and right, each line
    // without its end point.
    EXPECT_EQ(picture.pixel(192, 1), kWhite);
    EXPECT_EQ(picture.pixel(2, 1), kWhite);
    EXPECT_EQ(picture.pixel(1, 1), kWhite);
    EXPECT_EQ(picture.pixel(1, 41), kWhite);
    EXPECT_EQ(picture.pixel(1, 42), kGrey);
    EXPECT_EQ(picture.pixel(191, 42), kGrey);
    EXPECT_EQ(picture.pixel(192, 42), kGrey);
    EXPECT_EQ(picture.pixel(192, 2), kGrey);
    // The groove from x 5 to 188 between rows 20 and 38.
    EXPECT_EQ(picture.pixel(188, 20), kGrey);
    EXPECT_EQ(picture.pixel(6, 20), kGrey);
    EXPECT_EQ(picture.pixel(5, 20), kGrey);
    EXPECT_EQ(picture.pixel(5, 37), kGrey);
    EXPECT_EQ(picture.pixel(5, 38), kWhite);
    EXPECT_EQ(picture.pixel(187, 38), kWhite);
    EXPECT_EQ(picture.pixel(188, 38), kWhite);
    EXPECT_EQ(picture.pixel(188, 21), kWhite);
    EXPECT_EQ(picture.pixel(189, 29), kLightGrey);

    // Back: nothing is erased; forward again: filled from the new end.
    progress.SetProgress(20);
    EXPECT_EQ(progress.BarEnd(), 460);
    progress.SetProgress(60);  // 415 + 9 + 109.2
    EXPECT_EQ(progress.BarEnd(), 533);
    ExpectBar(window->grab().toImage().convertToFormat(QImage::Format_RGB32), 7, 118);
    // The maximum and beyond stop at right - 10 = 599.
    progress.SetProgress(100);
    EXPECT_EQ(progress.BarEnd(), 599);
    progress.SetProgress(1e30f);
    EXPECT_EQ(progress.BarEnd(), 599);
    ExpectBar(window->grab().toImage().convertToFormat(QImage::Format_RGB32), 7, 184);
  }
  gui::Pump();
  EXPECT_EQ(OpenProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(ProgressWindowTest, AZeroMaximumFillsOnlyToTheBarsStart) {
  TProgres progress(0, "Reading picture");
  for (float v : {0.0f, 50.0f, 1e9f}) progress.SetProgress(v);
  EXPECT_EQ(progress.BarEnd(), 424);  // left + 9
  ExpectBar(OpenProgressWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32), 7, 9);
}

}  // namespace
