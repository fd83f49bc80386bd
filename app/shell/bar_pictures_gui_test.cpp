/*
 * Checks the bars' drawn pictures against a table of names, sizes and kinds, then lays them out on
 * one sheet for the eye. The kind steers the checks: Looks turns it into a number of looks, Cells
 * turns a look into rectangles, and the tests cut those rectangles out of a strip and compare
 * them. The table's order counts as well, because its names are compared with BarPictureNames as a
 * list. A new picture therefore needs its row in the right place and, for a button or a palette, a
 * new total of resting looks.
 */
#include "app/shell/bar_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "app/test_support/gui_harness.h"

namespace {

// Double has a fifth look for its second command, Palette repeats its four looks over several
// members, and Unfolded consists of two halves instead of looks.
enum class Art { Back, Button, Double, Palette, Unfolded };

// glyphWidth changes its meaning with art, so the kind has to be known before it is read: 28 for
// NewFile is pixels, 3 for Planes is members.
struct Expected {
  const char* name;
  int width, height;
  Art art;
  int glyphWidth;  // buttons: the glyph the looks are cut for; palettes: members
};

// The pictures and their sizes as the bars were drawn for.
const Expected kPictures[] = {
    {"ToolBarBackLeft", 34, 32, Art::Back, 0},      {"NewFile", 112, 32, Art::Button, 28},
    {"OpenFile", 84, 32, Art::Button, 21},          {"SaveFile", 116, 32, Art::Button, 28},
    {"Cut", 112, 32, Art::Button, 28},              {"Copy", 84, 32, Art::Button, 21},
    {"Paste", 84, 32, Art::Button, 21},             {"Duplicate", 145, 32, Art::Double, 28},
    {"Undo", 132, 32, Art::Button, 32},             {"LoadAtmosphere", 132, 32, Art::Button, 32},
    {"SunAndLight", 112, 32, Art::Button, 28},      {"SkyAndClouds", 84, 32, Art::Button, 21},
    {"FogAndHaze", 116, 32, Art::Button, 28},       {"WalkSelection", 132, 32, Art::Button, 32},
    {"MaterialSummary", 132, 32, Art::Button, 32},  {"ZoomSelection", 112, 32, Art::Button, 28},
    {"ManualZoom", 84, 32, Art::Button, 21},        {"ZoomPlus", 84, 32, Art::Button, 21},
    {"ZoomMoins", 116, 32, Art::Button, 28},        {"ToggleViews", 132, 32, Art::Button, 32},
    {"DisplayLastRender", 112, 32, Art::Button, 28}, {"SaveLastRender", 116, 32, Art::Button, 28},
    {"ToolBarBackMiddle", 7, 32, Art::Back, 0},     {"Timeline", 132, 32, Art::Button, 32},
    {"Render", 165, 32, Art::Double, 32},           {"ToolBarBackRight", 960, 32, Art::Back, 0},
    {"ObjectBarBackTop", 32, 5, Art::Back, 0},      {"Planes", 372, 29, Art::Palette, 3},
    {"UnfoldedPlanes", 142, 28, Art::Unfolded, 3},  {"Primitives", 744, 22, Art::Palette, 6},
    {"UnfoldedPrimitives", 268, 28, Art::Unfolded, 6}, {"Terrains", 155, 22, Art::Double, 31},
    {"Plant", 155, 30, Art::Double, 31},            {"LoadSaveObjects", 155, 35, Art::Double, 31},
    {"Group", 124, 29, Art::Button, 31},            {"CSG", 372, 22, Art::Palette, 3},
    {"UnfoldedCSG", 142, 28, Art::Unfolded, 3},     {"Ungroup", 124, 29, Art::Button, 31},
    {"Lights", 372, 34, Art::Palette, 3},           {"UnfoldedLights", 142, 28, Art::Unfolded, 3},
    {"Flips", 155, 29, Art::Double, 31},            {"Alignments", 744, 29, Art::Palette, 6},
    {"UnfoldedAlignments", 268, 28, Art::Unfolded, 6}, {"SelectTypes", 372, 34, Art::Palette, 3},
    {"UnfoldedSelectTypes", 142, 28, Art::Unfolded, 3}, {"Drop", 124, 34, Art::Button, 31},
    {"ObjectBarBackBottom", 32, 750, Art::Back, 0},
};

// The divisor of a strip's width: Duplicate has 145 / 5 = 29 pixels a look, NewFile 112 / 4 = 28.
int Looks(const Expected& e) { return e.art == Art::Double ? 5 : e.art == Art::Back ? 1 : 4; }

// The cells a strip holds, by look: each look's one cell, or a palette's
// member cells.
std::vector<QRect> Cells(const Expected& e, int look) {
  if (e.art == Art::Palette) {
    std::vector<QRect> cells;
    // Members lie side by side inside a look, and the looks follow one another: look 2 of the
    // three-member Planes begins at (2 * 3 + 0) * 31 = 186 and ends before 279.
    for (int k = 0; k < e.glyphWidth; ++k) cells.emplace_back((look * e.glyphWidth + k) * 31, 0, 31, e.height);
    return cells;
  }
  const int width = e.width / Looks(e);
  return {QRect(look * width, 0, width, e.height)};
}

bool Grey(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // Alpha takes no part: a see-through pixel is judged by its colour values too.
      const QColor c = picture.pixelColor(x, y);
      if (c.red() != c.green() || c.green() != c.blue()) return false;
    }
  return true;
}

TEST(BarPictures, EveryPictureHasItsSizeAndItsStripsArithmetic) {
  std::vector<std::string> names;
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.name);
    names.push_back(e.name);
    const QPixmap& picture = BarPicture(e.name);
    // ASSERT, since the size of a null pixmap says nothing further; the test ends at the first
    // missing picture.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(e.width, e.height));
    switch (e.art) {
      case Art::Button:
      case Art::Double: {
        // Looks of the glyph's width, or a pixel wider.
        EXPECT_EQ(e.width % Looks(e), 0);
        const int look = e.width / Looks(e);
        // SaveFile is the wider case, 116 / 4 = 29 for a glyph of 28.
        EXPECT_TRUE(look == e.glyphWidth || look == e.glyphWidth + 1) << look;
        break;
      }
      case Art::Palette:
        EXPECT_EQ(e.width, 4 * e.glyphWidth * 31);
        break;
      case Art::Unfolded: {
        // Three members give 24 + 21 + 26 = 71 and a picture of 142; six give 24 + 84 + 26 = 134
        // and a picture of 268.
        const int window = 24 + 21 * (e.glyphWidth - 2) + 26;
        EXPECT_EQ(e.width, 2 * window);
        EXPECT_EQ(e.height, 28);
        break;
      }
      case Art::Back:
        break;
    }
  }
  // Compares order as well as content, so a picture added, dropped or moved on one side alone
  // fails here.
  EXPECT_EQ(BarPictureNames(), names);
  // The blank glyphs are sizes only.
  for (const char* blank : {"Void21", "Void28", "Void32", "VoidH22", "VoidH29", "VoidH34", "NoSuchPicture"})
    EXPECT_TRUE(BarPicture(blank).isNull()) << blank;
}

// Every resting look and every palette member at rest is a picture of its
// own; each look of a button differs from its others; the disabled look
// is grey only; the background pieces are the buttons' face at their edges.
TEST(BarPictures, LooksDifferAndTheDisabledLookIsGrey) {
  std::vector<std::pair<std::string, QImage>> resting;
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.name);
    const QImage picture = BarPicture(e.name).toImage();
    if (e.art == Art::Back) {
      // One pixel, the lower right corner, stands for the piece's edges.
      EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), BarFaceColour());
      continue;
    }
    if (e.art == Art::Unfolded) {
      const int half = e.width / 2;
      EXPECT_NE(picture.copy(0, 0, half, e.height), picture.copy(half, 0, half, e.height));
      continue;
    }
    std::vector<QImage> looks;
    for (int look = 0; look < Looks(e); ++look) {
      for (const QRect& cell : Cells(e, look)) {
        const QImage shown = picture.copy(cell);
        // The cell's left edge tells the members of one palette apart in a failure message:
        // "Planes 31" is its second member.
        if (look == 0) resting.emplace_back(e.name + std::string(" ") + std::to_string(cell.x()), shown);
        if (look == 3) {
          EXPECT_TRUE(Grey(shown)) << cell.x();
        }
      }
      // A palette is represented by its first member when looks are compared with each other; its
      // other members are covered by the resting and grey checks.
      looks.push_back(picture.copy(Cells(e, look).front()));
    }
    for (std::size_t a = 0; a < looks.size(); ++a)
      for (std::size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a], looks[b]) << a << " " << b;
    // The resting look sits on the face.
    EXPECT_EQ(picture.pixelColor(0, 0), BarFaceColour());
  }
  // Guards the pairwise comparison below against silently running on too few pictures. The 24 are
  // the members of six palettes: 3 + 6 + 3 + 3 + 6 + 3.
  EXPECT_EQ(resting.size(), 23u + 7u + 24u);  // buttons of both bars, palette members
  for (std::size_t a = 0; a < resting.size(); ++a)
    for (std::size_t b = a + 1; b < resting.size(); ++b) {
      // Images of different sizes are unequal anyway, so only pairs of one size can reveal a glyph
      // drawn twice.
      if (resting[a].second.size() != resting[b].second.size()) continue;
      EXPECT_NE(resting[a].second, resting[b].second) << resting[a].first << " and " << resting[b].first;
    }
}

TEST(BarPictures, ASheetOfEveryPictureAtThreeTimesItsSize) {
  constexpr int kScale = 3, kLabel = 16, kGap = 10, kSheetWidth = 2300;
  // Left to right, wrapping; the two long background pieces cut to a part.
  struct Placed {
    std::string name;
    QPixmap picture;
    QPoint at;
  };
  std::vector<Placed> placed;
  int x = kGap, y = kGap, row = 0;
  for (const Expected& e : kPictures) {
    QPixmap picture = BarPicture(e.name);
    // 744 is the width of the widest palettes, which stay whole: at three times the size they take
    // 10 + 2232 = 2242 of the sheet's 2300 pixels.
    if (picture.width() > 200) picture = picture.copy(0, 0, std::min(picture.width(), 744), picture.height());
    if (picture.height() > 100) picture = picture.copy(0, 0, picture.width(), 100);
    const QSize size = picture.size() * kScale;
    if (x + size.width() > kSheetWidth) {
      x = kGap;
      y += row + kLabel + kGap;
      row = 0;
    }
    placed.push_back({e.name, picture, QPoint(x, y)});
    // At least 140 pixels a step, so that the name under a narrow picture has room before the next
    // one.
    x += std::max(size.width(), 140) + kGap;
    row = std::max(row, size.height());
  }
  // The height is known only after the last row is placed, which is why placing and painting are
  // two passes.
  QPixmap sheet(kSheetWidth, y + row + kLabel + kGap);
  sheet.fill(QColor(240, 240, 232));
  {
    // The inner block ends the painter before the sheet is handed to the label.
    QPainter p(&sheet);
    for (const Placed& item : placed) {
      p.drawPixmap(QRect(item.at, item.picture.size() * kScale), item.picture);
      p.setPen(Qt::black);
      p.drawText(QPoint(item.at.x(), item.at.y() + item.picture.height() * kScale + 13), QString::fromStdString(item.name));
    }
  }
  QLabel label;
  label.setPixmap(sheet);
  label.resize(sheet.size());
  EXPECT_FALSE(gui::Screenshot(&label, "bar_pictures").empty());
}

}  // namespace
