// The picture displays: where their frames put them, their pictures' sizes,
// the selection frame, the bordered display's outline and focus rectangle,
// and the mouse reports of the notifying display.
#include "app/picture_display/picture_display.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "app/test_support/gui_harness.h"
#include "engine/foundation/dib24.h"

namespace {

using Image = TAffichageImage;

// Style bits decide where the 3-pixel frame goes: with the inner margin the window stays at (10,
// 10) and the picture gives up 6 pixels each way; otherwise the window moves to (7, 7) and grows.
TEST(PictureDisplay, FramesLieOutsideThePictureUnlessTheMarginIsInside) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(300, 300);
  struct Case {
    int style;
    QRect placed;   // the window after setup
    QSize picture;  // the off-screen picture
  } cases[] = {
      {Image::StyleSunken | Image::StyleSelectable, {7, 7, 106, 106}, {100, 100}},
      {Image::StyleSunken | Image::StyleInnerMargin, {10, 10, 106, 106}, {100, 100}},
      {Image::StyleSunken | Image::StyleFocus | Image::StyleInnerMargin, {10, 10, 106, 106}, {100, 100}},
      {0, {10, 10, 100, 100}, {100, 100}},
      {Image::StyleSunken, {7, 7, 106, 106}, {100, 100}},
  };
  for (const Case& c : cases) {
    // Inner-margin cases start 6 pixels larger, so every case ends with the same 100 x 100
    // picture.
    const int size = (c.style & Image::StyleInnerMargin) ? 106 : 100;
    auto* display = new Image(10, 10, size, size, 400 + c.style, &parent, c.style);
    EXPECT_EQ(display->geometry(), c.placed) << c.style;
    EXPECT_EQ(display->Picture().size(), c.picture) << c.style;
    // GetPictureRect works from the window's size, not the image's, so this checks that the two
    // agree.
    EXPECT_EQ(display->GetPictureRect(), QRect(0, 0, c.picture.width(), c.picture.height())) << c.style;
    EXPECT_EQ(parent.Control(400 + c.style), display);
    delete display;
  }
}

TEST(PictureDisplay, TheResourceFormTakesThePlaceOfTheControlItReplaces) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  auto* place = new QWidget(parent.Widget());
  place->setGeometry(20, 30, 96, 38);
  parent.Bind(place, 10103);
  auto* display = new Image(10103, &parent, Image::StyleSunken | Image::StyleInnerMargin);
  // The inner margin keeps the window on the old control's rectangle; the picture is 96 - 6 by 38
  // - 6.
  EXPECT_EQ(display->geometry(), QRect(20, 30, 96, 38));
  EXPECT_EQ(display->Picture().size(), QSize(90, 32));
  // The old control is only marked for later deletion at this point, yet its id must already lead
  // to the display.
  EXPECT_EQ(parent.Control(10103), display);
  EXPECT_EQ(display->Id(), 10103);
}

TEST(PictureDisplay, TheSelectedTileIsFramedBlackAndThePictureSitsInsideTheFrame) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(200, 100);
  // The frame grows the window to 56 x 56, and the picture covers pixels 3 to 52 each way.
  auto* tile = new Image(10, 10, 50, 50, 32000, &parent, Image::StyleSunken | Image::StyleSelectable);
  TDib24 red(50, 50);
  {
    AccesDib24 bits(red);
    // Byte 2 of each pixel is red. All rows are alike, so the bottom-up order plays no part here.
    for (int r = 0; r < 50; ++r)
      for (int x = 0; x < 50; ++x) bits.GetBits()[r * red.Stride() + 3 * x + 2] = 255;
  }
  tile->ShowPicture(red);
  for (bool selected : {false, true}) {
    tile->SetSelected(selected);
    QImage shot(tile->size(), QImage::Format_RGB32);
    tile->render(&shot);
    // The mask drops the alpha byte. (3, 3) and (52, 52) are the picture's first and last pixels,
    // which the frame must not touch in either state.
    EXPECT_EQ(shot.pixel(3, 3) & 0xffffff, 0xff0000u);
    EXPECT_EQ(shot.pixel(52, 52) & 0xffffff, 0xff0000u);
    // The 3-pixel band around the picture: black when selected; else the
    // button face under the sunken frame's two inner strokes.
    for (int i = 0; i < 3; ++i)
      for (QPoint p : {QPoint(i, 28), QPoint(28, i), QPoint(53 + i, 28), QPoint(28, 53 + i)}) {
        const QRgb colour = shot.pixel(p) & 0xffffff;
        if (selected) {
          EXPECT_EQ(colour, 0u) << p.x() << "," << p.y();
        } else if (p.x() == 53 || p.y() == 53) {
          // Column and row 53 are the band's innermost on the right and bottom, where the
          // button-face pen stays visible. The rest of the band is not checked while unselected.
          EXPECT_EQ(colour, 0xc0c0c0u) << p.x() << "," << p.y();
        }
      }
  }
  gui::Screenshot(parent.Widget(), "picture_display_selected_tile");
}

// Counts its paints, as the window system asks for them.
class CountedBordure final : public TAffichageImageBordure {
 public:
  using TAffichageImageBordure::TAffichageImageBordure;
  int paints = 0;

 protected:
  // Reached through the base's paintEvent, so it counts real paints and not calls to update(),
  // which Qt may merge.
  void EvPaint(QPainter& painter) override {
    ++paints;
    TAffichageImageBordure::EvPaint(painter);
  }
};

// render() runs the paint code at once, so a state just set shows without pumping events. The new
// image's pixels are undefined, so the widget has to paint all of its area.
QImage Shot(QWidget* widget) {
  QImage shot(widget->size(), QImage::Format_RGB32);
  widget->render(&shot);
  return shot;
}

// The outline expected at an edge pixel: the strokes run bottom, right, top,
// left, each without its end point, so the top row ends dark at the
// top-right corner and the bottom row starts red at the bottom-left one.
QRgb OutlineAt(int x, int y, int h, bool on) {
  if (!on) return TAffichageImage::ButtonFace().rgb() & 0xffffff;
  // Valid for edge pixels only. With h = 46, (0, 44) is dark but (0, 45) is red, because the
  // bottom stroke starts there and the left one stops just short of it.
  const bool dark = y == 0 || (x == 0 && y < h - 1);
  return (dark ? TAffichageImageBordure::HighlightDark() : TAffichageImageBordure::HighlightLight()).rgb() & 0xffffff;
}

TEST(PictureDisplayBordure, TheFrameGrowsTheWindowAroundAPictureOfTheSizeGiven) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(300, 300);
  auto* place = new QWidget(parent.Widget());
  place->setGeometry(10, 10, 100, 80);
  parent.Bind(place, 10400);
  // Three ways to give the same rectangle: by edges (110 - 10 by 90 - 10), by size with an id, and
  // through the control bound to 10400.
  std::vector<TAffichageImageBordure*> displays = {new TAffichageImageBordure(10, 10, 110, 90, &parent),
                                                   new TAffichageImageBordure(10, 10, 100, 80, 10401, &parent),
                                                   new TAffichageImageBordure(10400, &parent)};
  for (TAffichageImageBordure* display : displays) {
    EXPECT_EQ(display->geometry(), QRect(7, 7, 106, 86));
    EXPECT_EQ(display->Picture().size(), QSize(100, 80));
    EXPECT_EQ(display->GetPictureRect(), QRect(0, 0, 100, 80));
    // The style has no frame bits; the 6 pixels taken off in GetPictureRect come from the
    // overridden Framed().
    EXPECT_EQ(display->StyleBits(), 0);
    EXPECT_FALSE(display->Highlight());
  }
  // The first display has id 0, which is never bound, so only the other two can be looked up.
  EXPECT_EQ(parent.Control(10401), displays[1]);
  EXPECT_EQ(parent.Control(10400), displays[2]);
}

TEST(PictureDisplayBordure, TheOutlineIsRedBelowAndRightDarkAboveAndLeftAndComesBackAtEachPaint) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(200, 200);
  auto* display = new TAffichageImageBordure(20, 20, 60, 40, 10402, &parent);
  QPainter* painter = display->BeginDraw();
  painter->fillRect(display->GetPictureRect(), QColor(0, 160, 0));
  display->EndDraw(painter);
  // 66 x 46: the 60 x 40 picture plus 3 pixels on each side.
  const int w = display->width(), h = display->height();
  struct Case {
    std::vector<bool> calls;
    bool on;
  } cases[] = {
      {{}, false}, {{true}, true}, {{true, true}, true}, {{true, false}, false}, {{false}, false}, {{true, false, true}, true},
  };
  for (const Case& c : cases) {
    // One display serves all cases, so the outline left by the previous case is switched off
    // first.
    display->SetHighlight(false);
    for (bool call : c.calls) display->SetHighlight(call);
    std::string label;
    for (bool call : c.calls) label += call ? "on " : "off ";
    EXPECT_EQ(display->Highlight(), c.on) << label;
    // Twice: a repaint never loses the outline.
    for (int paint = 0; paint < 2; ++paint) {
      const QImage shot = Shot(display);
      for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1}) EXPECT_EQ(shot.pixel(x, y) & 0xffffff, OutlineAt(x, y, h, c.on)) << label << x << "," << y;
      for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1}) EXPECT_EQ(shot.pixel(x, y) & 0xffffff, OutlineAt(x, y, h, c.on)) << label << x << "," << y;
      // The four corners as the strokes leave them.
      if (c.on) {
        EXPECT_EQ(shot.pixel(0, h - 1) & 0xffffff, 0xff0000u);
        EXPECT_EQ(shot.pixel(w - 1, h - 1) & 0xffffff, 0xff0000u);
        EXPECT_EQ(shot.pixel(w - 1, 0) & 0xffffff, 0x800000u);
        EXPECT_EQ(shot.pixel(0, 0) & 0xffffff, 0x800000u);
      }
      // Inside the frame the picture, untouched.
      EXPECT_EQ(shot.pixel(3, 3) & 0xffffff, 0x00a000u) << label;
      // (62, 42), the picture's last pixel; together with (3, 3) it shows that the frame stays
      // outside the picture.
      EXPECT_EQ(shot.pixel(w - 4, h - 4) & 0xffffff, 0x00a000u) << label;
    }
  }
  display->SetHighlight(true);
  gui::Screenshot(parent.Widget(), "picture_display_bordure_highlight");
}

TEST(PictureDisplayBordure, OnlyAChangeOfTheOutlineOrANewOutlineRepaints) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  auto* display = new CountedBordure(10, 10, 40, 40, 10403, &parent);
  // Lets the first paints after creation happen now, so that they are not counted below.
  gui::Pump();
  struct Case {
    bool before, call;
    int paints;
  } cases[] = {{false, false, 0}, {false, true, 1}, {true, true, 1}, {true, false, 1}};
  for (const Case& c : cases) {
    display->SetHighlight(c.before);
    gui::Pump();
    // Reset only after the starting state has been painted, so the count belongs to the one call
    // under test. Setting the outline on again still paints; setting it off again does not.
    display->paints = 0;
    display->SetHighlight(c.call);
    gui::Pump();
    EXPECT_EQ(display->paints, c.paints) << c.before << " -> " << c.call;
  }
}

TEST(PictureDisplayBordure, TheFocusRectangleShowsOnlyWhileTheWindowReallyHasTheFocus) {
  TWindow parent, other;
  ASSERT_TRUE(parent.Create());
  ASSERT_TRUE(other.Create());
  auto* display = new TAffichageImageBordure(10, 10, 60, 40, 10404, &parent);
  auto* neighbour = new TAffichageImage(100, 10, 20, 20, 10405, &parent, 0);
  QPainter* painter = display->BeginDraw();
  painter->fillRect(display->GetPictureRect(), QColor(0, 160, 0));
  display->EndDraw(painter);
  enum class Focus { Display, Neighbour, OtherWindowActive };
  struct Case {
    Focus focus;
    bool rectangle;
  } cases[] = {{Focus::Display, true}, {Focus::Neighbour, false}, {Focus::OtherWindowActive, false}, {Focus::Display, true}};
  for (const Case& c : cases) {
    // An earlier case may have left the other window active, and setFocus alone would not give the
    // display the keyboard then.
    parent.Widget()->activateWindow();
    gui::Pump();
    (c.focus == Focus::Neighbour ? static_cast<QWidget*>(neighbour) : display)->setFocus();
    gui::Pump();
    if (c.focus == Focus::OtherWindowActive) {
      // The display stays its window's focus widget, but the window has no
      // keyboard focus.
      other.Widget()->activateWindow();
      gui::Pump();
      EXPECT_EQ(parent.Widget()->focusWidget(), display);
    }
    // Stops here if the window system did not move the focus as asked, since the pixel checks
    // below would then mean nothing.
    ASSERT_EQ(display->hasFocus(), c.rectangle) << static_cast<int>(c.focus);
    const QImage shot = Shot(display);
    // The rectangle's dots, 4 pixels in from the window's edge (1 into the
    // picture), invert the picture; nothing else of it changes.
    const int w = display->width(), h = display->height();
    // Starts 3 pixels in, so only the picture is compared and the sunken frame is left out.
    for (int y = 3; y < h - 3; ++y)
      for (int x = 3; x < w - 3; ++x) {
        // In the 66 x 46 window the rectangle runs from (4, 4) to (60, 40). DrawFocusRect passes
        // width - 5 and height - 5, and those bounds are themselves not drawn.
        const bool edge = x == 4 || x == w - 6 || y == 4 || y == h - 6;
        const bool dot = edge && x >= 4 && x <= w - 6 && y >= 4 && y <= h - 6 && (x + y) % 2 == 0;
        // Every second edge pixel is inverted, those with x + y even: (4, 4) turns from 0x00a000
        // to 0xff5fff, and (5, 4) stays green.
        EXPECT_EQ(shot.pixel(x, y) & 0xffffff, dot && c.rectangle ? 0xff5fffu : 0x00a000u)
            << static_cast<int>(c.focus) << " at " << x << "," << y;
      }
  }
}

TEST(PictureDisplay, ADragReportsPointsClampedToTheControlInTheParentsCoordinates) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(400, 400);
  // Style 0 has no frame, so the control stays at (20, 30) and its last pixel is (99, 49) in its
  // own coordinates.
  auto* display = new TAffichageImageNotify(20, 30, 100, 50, 777, &parent, 0);
  struct Report {
    int message, id;
    QPoint point;
  };
  std::vector<Report> reports;
  display->SetNotify([&](int message, int id, QPoint point) { reports.push_back({message, id, point}); });
  QTest::mousePress(display, Qt::LeftButton, {}, QPoint(10, 10));
  // Built by hand to place the pointer outside the control with the left button held. A move has
  // no button of its own, hence NoButton before the held ones.
  QMouseEvent far(QEvent::MouseMove, QPointF(500, -80), QPointF(500, -80), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(display, &far);
  QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(-40, 70));
  // An ASSERT, because the lines below index the three reports.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].message, TAffichageImageNotify::kLeftButtonDown);
  EXPECT_EQ(reports[0].point, QPoint(30, 40));
  EXPECT_EQ(reports[1].message, TAffichageImageNotify::kMouseMove);
  // (500, -80) is clamped to (99, 0), then shifted by the control's position to (119, 30).
  EXPECT_EQ(reports[1].point, QPoint(20 + 99, 30));
  EXPECT_EQ(reports[2].message, TAffichageImageNotify::kLeftButtonUp);
  // (-40, 70) is clamped to (0, 49), which gives (20, 79) in the parent.
  EXPECT_EQ(reports[2].point, QPoint(20, 30 + 49));
  for (const Report& r : reports) EXPECT_EQ(r.id, 777);
}

}  // namespace
