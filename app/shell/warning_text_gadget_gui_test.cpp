#include "app/shell/warning_text_gadget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <utility>

#include "app/test_support/gui_harness.h"

namespace {

// How many pixels of the gadget are pure red, and how many are dark (text).
struct Ink {
  int red = 0, dark = 0;
};
Ink InkOf(QWidget& gadget) {
  const QImage picture = gadget.grab().toImage();
  Ink ink;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++ink.red;
      if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++ink.dark;
    }
  return ink;
}

TEST(WarningTextGadget, TheTextTurnsRedWhileTheWarningIsSetAndGreyWhenDisabled) {
  TWarningTextGadget gadget(10275, 8);
  gadget.SetText("1234567 polygons");
  gadget.resize(gadget.width(), 22);
  EXPECT_EQ(gadget.objectName(), "10275");
  const Ink plain = InkOf(gadget);
  EXPECT_EQ(plain.red, 0);
  EXPECT_GT(plain.dark, 10);
  gadget.SetWarning(true);
  EXPECT_TRUE(gadget.Warning());
  const Ink warned = InkOf(gadget);
  EXPECT_GT(warned.red, 10);
  EXPECT_EQ(warned.dark, 0);
  gadget.setEnabled(false);
  const Ink disabled = InkOf(gadget);
  EXPECT_EQ(disabled.red, 0);
  gadget.setEnabled(true);
  gadget.SetWarning(false);
  EXPECT_EQ(InkOf(gadget).red, 0);
}

TEST(WarningTextGadget, AnEmptyGadgetIsItsWidthInCharacters) {
  TTextGadget eight(10274, 8), twelve(10274, 12);
  const int step = eight.fontMetrics().averageCharWidth();
  EXPECT_EQ(twelve.width() - eight.width(), 4 * step);
}

// The columns of a picture that hold text ink (dark pixels): first, last.
std::pair<int, int> InkColumns(const QImage& picture, const QRect& within) {
  int first = -1, last = -1;
  for (int x = within.left(); x <= within.right(); ++x)
    for (int y = within.top(); y <= within.bottom(); ++y) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// The status bar as the program builds it, with texts longer than the
// panes' widths in characters: each pane shows its whole text, ink clear of
// both inner edges, as wide as the same text drawn alone in the pane's font;
// a shorter text later keeps the pane's width.
TEST(WarningTextGadget, EachPaneShowsItsWholeText) {
  QMainWindow frame;
  auto* bar = new QStatusBar(&frame);
  TTextGadget* zoom = new TTextGadget(10274, 8, bar);
  TTextGadget* objects = new TWarningTextGadget(10274, 12, bar);
  TTextGadget* polygons = new TWarningTextGadget(10275, 8, bar);
  for (TTextGadget* gadget : {zoom, objects, polygons}) bar->addPermanentWidget(gadget);
  frame.setStatusBar(bar);
  frame.resize(900, 120);
  frame.show();
  const struct {
    TTextGadget* gadget;
    const char* text;
    const char* shorter;
  } cases[] = {
      {zoom, "Zoom: 1000%", "Zoom: 50%"},
      {objects, "1234 objects - 567 lights", "1 object - 0 light"},
      {polygons, "12345678 polygons", "336 polygons"},
  };
  for (const auto& c : cases) c.gadget->SetText(c.text);
  gui::Pump();
  gui::Screenshot(bar, "status_bar_long_texts");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QWidget& gadget = *c.gadget;
    const QRect inner = gadget.contentsRect();
    const QImage shown = gadget.grab().toImage();
    const auto [first, last] = InkColumns(shown, inner);
    ASSERT_GE(first, 0);
    EXPECT_GT(first, inner.left());
    EXPECT_LT(last, inner.right());
    // The same text alone, unclipped.
    QImage alone(1000, gadget.height(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setFont(gadget.font());
      painter.setPen(Qt::black);
      painter.drawText(QRect(10, 0, 980, gadget.height()), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(c.text));
    }
    const auto [from, to] = InkColumns(alone, alone.rect());
    EXPECT_NEAR(last - first, to - from, 1);  // placed at another subpixel
    const int width = gadget.width();
    c.gadget->SetText(c.shorter);
    gui::Pump();
    EXPECT_EQ(gadget.width(), width);
  }
}

}  // namespace
