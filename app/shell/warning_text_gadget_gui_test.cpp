#include "app/shell/warning_text_gadget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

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

TEST(WarningTextGadget, WidthsFollowTheCharacterCount) {
  TTextGadget eight(10274, 8), twelve(10274, 12);
  const int step = eight.fontMetrics().averageCharWidth();
  EXPECT_EQ(twelve.width() - eight.width(), 4 * step);
}

}  // namespace
