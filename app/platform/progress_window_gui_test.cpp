#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>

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

// The extent of the dark pixels of picture inside rect: columns and rows.
struct InkExtent {
  int left = -1, right = -1, top = -1, bottom = -1;
};
InkExtent InkIn(const QImage& picture, const QRect& rect) {
  InkExtent ink;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() >= 100 || c.green() >= 100 || c.blue() >= 100) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

// Whatever the caption's font makes of it, the box shows the whole caption:
// as wide and as tall as the caption drawn alone, clear of the outline and
// of the groove below it. A box wider or deeper than placed grows about the
// placed box's centre; its bar still fills 182 pixels from the groove's
// start.
TEST_F(ProgressWindowTest, TheBoxShowsItsWholeCaption) {
  const struct {
    const char* caption;
    int fontHeight;  // the screen font's, which places the box
  } cases[] = {
      {"Writing picture", 16},
      {"WWWWWWWWWWWWWWWWWWWWWWWW", 16},  // 24 characters, wider than the box
      {"Writing picture", 4},           // a caption taller than the placed text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caption << ", font height " << c.fontHeight);
    metrics_.fontHeight = c.fontHeight;
    OverrideScreenMetrics(&metrics_);
    TProgres progress(100, c.caption);
    QWidget* window = OpenProgressWindow();
    ASSERT_NE(window, nullptr);
    const QRect placed(progress.Box().left, progress.Box().top, 194, c.fontHeight + 28);
    const QRect shown = window->geometry();
    EXPECT_GE(shown.width(), placed.width());
    EXPECT_GE(shown.height(), placed.height());
    EXPECT_LE(std::abs(shown.center().x() - placed.center().x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - placed.center().y()), 1);
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Nothing filled yet: the only ink inside the outline is the caption's.
    const InkExtent ink = InkIn(picture, QRect(1, 1, shown.width() - 2, shown.height() - 2));
    ASSERT_GE(ink.left, 0);
    EXPECT_GE(ink.left, 3);
    EXPECT_LE(ink.right, shown.width() - 4);
    EXPECT_GE(ink.top, 2);
    EXPECT_LT(ink.bottom, shown.height() - 24);  // the groove's top line
    QImage alone(1000, 200, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setPen(Qt::black);
      painter.drawText(20, 20 + painter.fontMetrics().ascent(), QString::fromLatin1(c.caption));
    }
    const InkExtent whole = InkIn(alone, alone.rect());
    EXPECT_NEAR(ink.right - ink.left, whole.right - whole.left, 1);
    EXPECT_EQ(ink.bottom - ink.top, whole.bottom - whole.top);
    // The whole bar: from the groove's start, 7 past the box's left, to 10
    // short of its right, in the rows just inside the groove.
    progress.SetProgress(100);
    const QImage filled = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int left = placed.left() + 7 - shown.left(), right = placed.right() - 10 - shown.left();
    const int row = shown.height() - 22;
    EXPECT_EQ(filled.pixel(left, row), kBlack);
    EXPECT_EQ(filled.pixel(right, row), kBlack);
    EXPECT_EQ(filled.pixel(left - 1, row), kLightGrey);
    EXPECT_EQ(filled.pixel(right + 1, row), kLightGrey);
    if (std::strlen(c.caption) == 24) gui::Screenshot(window, "progress_wide_caption");
    if (c.fontHeight == 4) gui::Screenshot(window, "progress_tall_caption");
  }
}

}  // namespace
