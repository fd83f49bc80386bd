/*
 * Draws the tool cursors into 32 by 32 pixmaps and keeps them in one shared list, filled at the
 * first request. The two drag indices get an arrow with a page and the others a coloured cross,
 * one cursor for each name in the same order. Qt needs its GUI application object before pixmaps
 * are made, so the first call has to come after that.
 */
#include "app/platform/tool_cursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

std::vector<QCursor>& Cursors() {
  static std::vector<QCursor> cursors;
  return cursors;
}

// An arrow at the hot spot (0, 0) over a small page; a copy adds a plus.
QCursor DragCursor(bool copy) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16), QPoint(6, 10),
                          QPoint(11, 10)}));
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(8, 18, 12, 9));
  if (copy) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The plus stands on a white box that overlaps the page's right edge.
    p.drawRect(QRect(19, 22, 9, 9));
    p.drawLine(21, 26, 26, 26);
    p.drawLine(23, 24, 23, 29);
  }
  // The painter has to let go of the pixmap before the cursor is made from it.
  p.end();
  return QCursor(picture, 0, 0);
}

// A cross for every other tool, with a sign of the tool's kind.
QCursor ToolCross(int i, int count) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  // A black cross three pixels wide under a white one of one pixel leaves a dark edge, visible on
  // light and dark backgrounds.
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(16, 4, 16, 28);
  p.drawLine(4, 16, 28, 16);
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(16, 4, 16, 28);
  p.drawLine(4, 16, 28, 16);
  p.setPen(QPen(Qt::black, 1));
  // Hues are spread evenly: with 16 cursors, i = 4 gives 1440 / 16 = 90. As i stays below count,
  // the hue stays below 360.
  p.setBrush(QColor::fromHsv((i * 360) / count, 200, 230));
  if (i % 3 == 0) p.drawEllipse(QRect(20, 20, 10, 10));
  else if (i % 3 == 1) p.drawRect(QRect(20, 20, 10, 10));
  else p.drawPolygon(QPolygon({QPoint(20, 30), QPoint(25, 20), QPoint(30, 30)}));
  p.end();
  // The hot spot is where the two lines cross.
  return QCursor(picture, 16, 16);
}

}  // namespace

std::span<const char* const> ToolCursorNames() {
  // The order is bound to ToolCursorIndex: DragMove has to stay at 7 and DragCopy at 8.
  static const char* const kNames[] = {
      "Deplacement",   "RotationNormale",   "RotationParallele",    "Echelle",     "EchelleVerticale",
      "EchelleHorizontale", "DeplacementKor", "DragMove",           "DragCopy",    "SelectRotationCenter",
      "ZoomArea",      "ManualZoom",        "CurseurModifTerrain",  "DeplacementHorizontal", "ZoomHorizontal",
      "DeplacementKeyFrame"};
  return kNames;
}

const std::vector<QCursor>& ToolCursors() {
  if (Cursors().empty()) LoadToolCursors();
  return Cursors();
}

void LoadToolCursors() {
  std::vector<QCursor>& cursors = Cursors();
  // Callers of ToolCursors hold a reference to this same list, so they see the new cursors, but a
  // reference to a single element does not survive.
  cursors.clear();
  const int count = static_cast<int>(ToolCursorNames().size());
  for (int i = 0; i < count; ++i) {
    if (i == kCursorDragMove || i == kCursorDragCopy) cursors.push_back(DragCursor(i == kCursorDragCopy));
    else cursors.push_back(ToolCross(i, count));
  }
}
