// The time line's pictures, drawn by us: flat grey glyphs on the button
// face, the twelve marks of the bars and the panel's ground.
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <string>
#include <vector>

#include "app/animation/time_line.h"
#include "app/picture_display/picture_display.h"

namespace {

// Qt leaves the pixels of a new QPixmap undefined; the fill clears them and gives the picture an
// alpha channel, so the button face shows between the strokes.
QPixmap Blank(int w, int h) {
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  path.lineTo(c);
  path.closeSubpath();
  p.fillPath(path, colour);
}

// Transport glyphs in 18 x 14, the bigger ones in 32 x 26.
QPixmap Transport(const std::string& name) {
  // The name alone fixes the size, so the coordinates of each branch are written for its own
  // canvas: change a size here and the matching branch must be redrawn.
  const bool big = name == "RenderAnimation" || name == "OptionsAnimation";
  const bool small = name == "UnfoldAnimation" || name == "FoldAnimation";
  QPixmap pixmap = big ? Blank(32, 26) : small ? Blank(13, 13) : Blank(18, 14);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 60), accent(0, 110, 40);
  if (name == "PlayAnimation") {
    Triangle(p, {6, 2}, {14, 7}, {6, 12}, accent);
  } else if (name == "StopAnimation") {
    p.fillRect(QRectF(5, 3, 8, 8), QColor(170, 20, 20));
  } else if (name == "StartAnimation" || name == "EndAnimation") {
    const bool start = name == "StartAnimation";
    // The bar covers x 3 to 5 or 13 to 15, and the arrow's tip stops at 6 or 12: a gap of one
    // pixel either way.
    const double bar = start ? 3 : 13;
    p.fillRect(QRectF(bar, 2, 2, 10), ink);
    if (start) Triangle(p, {14, 2}, {6, 7}, {14, 12}, ink);
    else Triangle(p, {4, 2}, {12, 7}, {4, 12}, ink);
  } else if (name == "ReverseAnimation" || name == "ForwardAnimation") {
    const bool back = name == "ReverseAnimation";
    // Two arrows six pixels wide, shifted by six, fill x 3 to 15 and leave three pixels free on
    // both sides of the 18.
    for (double at : {0.0, 6.0}) {
      if (back) Triangle(p, {9 + at, 2}, {3 + at, 7}, {9 + at, 12}, ink);
      else Triangle(p, {3 + at, 2}, {9 + at, 7}, {3 + at, 12}, ink);
    }
  } else if (name == "RenderAnimation") {
    p.fillRect(QRectF(3, 5, 20, 16), ink);
    for (int i = 0; i < 4; ++i) p.fillRect(QRectF(5 + 5 * i, 6.5, 2, 2), Qt::white);
    for (int i = 0; i < 4; ++i) p.fillRect(QRectF(5 + 5 * i, 17.5, 2, 2), Qt::white);
    p.fillRect(QRectF(6, 10, 14, 6), QColor(120, 180, 230));
    Triangle(p, {23, 9}, {30, 5}, {30, 21}, ink);
  } else if (name == "OptionsAnimation") {
    p.setPen(QPen(ink, 2));
    p.drawLine(QPointF(5, 20), QPointF(16, 9));
    p.drawEllipse(QPointF(19, 7), 4, 4);
    p.fillRect(QRectF(22, 16, 6, 6), accent);
  } else {
    // Unfold points down, fold up.
    if (name == "UnfoldAnimation") Triangle(p, {2, 4}, {11, 4}, {6.5, 10}, ink);
    else Triangle(p, {2, 9}, {11, 9}, {6.5, 3}, ink);
  }
  return pixmap;
}

QPixmap Mark(int index) {
  QPixmap pixmap = Blank(15, 10);
  QPainter p(&pixmap);
  // 0..2 current-time marks, 3..5 keys, 6..8 start marks, 9..11 end marks;
  // the second of each is for a press, the third highlighted.
  const int kind = index / 3, shade = index % 3;
  const QColor colours[4][3] = {
      {QColor(200, 0, 0), QColor(140, 0, 0), QColor(255, 80, 80)},
      {QColor(60, 90, 160), QColor(30, 50, 110), QColor(255, 200, 40)},
      {QColor(0, 130, 40), QColor(0, 80, 20), QColor(80, 220, 120)},
      {QColor(0, 130, 40), QColor(0, 80, 20), QColor(80, 220, 120)},
  };
  // Index 7 gives kind 2 and shade 1, the dark green start mark. The index must stay within 0 to
  // 11, or it reads outside the table.
  const QColor fill = colours[kind][shade];
  switch (kind) {
    case 0: Triangle(p, {0, 0}, {14, 0}, {7, 9}, fill); break;
    case 1: {
      QPainterPath path;
      path.moveTo(7.5, 0);
      path.lineTo(14, 5);
      path.lineTo(7.5, 10);
      path.lineTo(1, 5);
      path.closeSubpath();
      p.fillPath(path, fill);
      p.setPen(QColor(20, 20, 40));
      p.drawPath(path);
      break;
    }
    case 2:
      p.fillRect(0, 0, 2, 10, fill);
      Triangle(p, {2, 0}, {9, 5}, {2, 10}, fill);
      break;
    default:
      // The start mark mirrored in the 15 pixel width: the bar at 0 to 2 becomes 13 to 15 and the
      // tip at 9 becomes 6.
      p.fillRect(13, 0, 2, 10, fill);
      Triangle(p, {13, 0}, {6, 5}, {13, 10}, fill);
  }
  return pixmap;
}

}  // namespace

QPixmap TimelinePicture(const std::string& name) {
  static const char* const kButtons[] = {"StartAnimation",  "ReverseAnimation", "StopAnimation",   "PlayAnimation",
                                         "ForwardAnimation", "EndAnimation",     "RenderAnimation", "OptionsAnimation",
                                         "UnfoldAnimation", "FoldAnimation"};
  // The list is a gate: Transport's last branch draws the fold glyph for a name it does not know,
  // so unknown names must not get that far. They end in the null pixmap at the bottom.
  for (const char* button : kButtons)
    if (name == button) return Transport(name);
  if (name == "TimelineBack") {
    QPixmap back(64, 64);
    back.fill(TAffichageImage::ButtonFace());
    QPainter p(&back);
    p.setPen(TAffichageImage::ButtonFace().darker(108));
    // Stripes on every fourth row; as 64 is a multiple of 4, the spacing carries on across the
    // seam when the picture is repeated.
    for (int y = 0; y < 64; y += 4) p.drawLine(0, y, 63, y);
    return back;
  }
  return {};
}

const std::vector<QPixmap>& TravoMarks() {
  // Kept for the run: pixmaps may not outlive the application object.
  static const auto* marks = [] {
    // Never deleted, so no pixmap is destroyed during static destruction. The order is Mark's
    // numbering: a mark is found at kind times 3 plus shade.
    auto* all = new std::vector<QPixmap>;
    for (int i = 0; i < 12; ++i) all->push_back(Mark(i));
    return all;
  }();
  return *marks;
}
