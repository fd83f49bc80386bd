// The picture displays: where their frames put them, their pictures' sizes,
// the selection frame, and the mouse reports of the notifying display.
#include "app/picture_display/picture_display.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <vector>

#include "app/test_support/gui_harness.h"
#include "engine/foundation/dib24.h"

namespace {

using Image = TAffichageImage;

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
    const int size = (c.style & Image::StyleInnerMargin) ? 106 : 100;
    auto* display = new Image(10, 10, size, size, 400 + c.style, &parent, c.style);
    EXPECT_EQ(display->geometry(), c.placed) << c.style;
    EXPECT_EQ(display->Picture().size(), c.picture) << c.style;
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
  EXPECT_EQ(display->geometry(), QRect(20, 30, 96, 38));
  EXPECT_EQ(display->Picture().size(), QSize(90, 32));
  EXPECT_EQ(parent.Control(10103), display);
  EXPECT_EQ(display->Id(), 10103);
}

TEST(PictureDisplay, TheSelectedTileIsFramedBlackAndThePictureSitsInsideTheFrame) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(200, 100);
  auto* tile = new Image(10, 10, 50, 50, 32000, &parent, Image::StyleSunken | Image::StyleSelectable);
  TDib24 red(50, 50);
  {
    AccesDib24 bits(red);
    for (int r = 0; r < 50; ++r)
      for (int x = 0; x < 50; ++x) bits.GetBits()[r * red.Stride() + 3 * x + 2] = 255;
  }
  tile->ShowPicture(red);
  for (bool selected : {false, true}) {
    tile->SetSelected(selected);
    QImage shot(tile->size(), QImage::Format_RGB32);
    tile->render(&shot);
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
          EXPECT_EQ(colour, 0xc0c0c0u) << p.x() << "," << p.y();
        }
      }
  }
  gui::Screenshot(parent.Widget(), "picture_display_selected_tile");
}

TEST(PictureDisplay, ADragReportsPointsClampedToTheControlInTheParentsCoordinates) {
  TWindow parent;
  ASSERT_TRUE(parent.Create());
  parent.Widget()->resize(400, 400);
  auto* display = new TAffichageImageNotify(20, 30, 100, 50, 777, &parent, 0);
  struct Report {
    int message, id;
    QPoint point;
  };
  std::vector<Report> reports;
  display->SetNotify([&](int message, int id, QPoint point) { reports.push_back({message, id, point}); });
  QTest::mousePress(display, Qt::LeftButton, {}, QPoint(10, 10));
  QMouseEvent far(QEvent::MouseMove, QPointF(500, -80), QPointF(500, -80), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(display, &far);
  QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(-40, 70));
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].message, TAffichageImageNotify::kLeftButtonDown);
  EXPECT_EQ(reports[0].point, QPoint(30, 40));
  EXPECT_EQ(reports[1].message, TAffichageImageNotify::kMouseMove);
  EXPECT_EQ(reports[1].point, QPoint(20 + 99, 30));
  EXPECT_EQ(reports[2].message, TAffichageImageNotify::kLeftButtonUp);
  EXPECT_EQ(reports[2].point, QPoint(20, 30 + 49));
  for (const Report& r : reports) EXPECT_EQ(r.id, 777);
}

}  // namespace
