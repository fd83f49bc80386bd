/*
 * Paints the tree list's small pictures with QPainter into one wide pixmap and copies single cells
 * out of it. MakeStrip walks the cell numbers and hands each range to its own helper, which draws
 * in coordinates local to the cell. The strip is built on the first call of ListImages and shared
 * by later draws. The ranges follow the constants of tree_rows.h, so a change of numbering there
 * must be matched in MakeStrip.
 */
#include "app/panels/list_images.h"

#include <QPainter>
#include <QPolygon>

#include "app/panels/tree_rows.h"

namespace {

using namespace list_images;

constexpr int kMidX = 7, kMidY = 7;
const QColor kLineColour(128, 128, 128);

// Plots every second pixel. The cell height of 14 is even, so a full line has dots at 0, 2 up to
// 12, and a cell stacked directly below goes on at 14 without a break in the pattern.
void DottedVertical(QPainter& p, int x, int y0, int y1) {
  for (int y = y0; y <= y1; y += 2) p.drawPoint(x, y);
}
void DottedHorizontal(QPainter& p, int x0, int x1, int y) {
  for (int x = x0; x <= x1; x += 2) p.drawPoint(x, y);
}

// An expander box around the middle: 0 empty, 1 plus, 2 minus.
void Box(QPainter& p, int sign) {
  p.setPen(kLineColour);
  p.setBrush(Qt::white);
  // With a one-pixel pen an 8 by 8 rectangle covers 9 by 9 pixels, here 3 to 11 both ways, which
  // puts pixel 7 exactly in the middle for the sign.
  p.drawRect(kMidX - 4, kMidY - 4, 8, 8);
  p.setPen(Qt::black);
  if (sign) p.drawLine(kMidX - 2, kMidY, kMidX + 2, kMidY);
  if (sign == 1) p.drawLine(kMidX, kMidY - 2, kMidX, kMidY + 2);
}

// Cells 1..8: the tee or, for a level's last row, the corner.
void Connector(QPainter& p, bool last, int box) {
  p.setPen(kLineColour);
  DottedVertical(p, kMidX, 0, last ? kMidY : kCellHeight - 1);
  DottedHorizontal(p, kMidX, kCellWidth - 1, kMidY);
  // The box comes last because its white fill has to cover the dotted lines that cross the middle.
  // A box of -1 leaves the bare connector.
  if (box >= 0) Box(p, box);
}

// Cells 9..11: a page with the layer's box on it.
void LayerPage(QPainter& p, int box) {
  p.setPen(QColor(70, 90, 140));
  p.setBrush(QColor(220, 228, 246));
  p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(10, 2), QPoint(13, 5), QPoint(13, 12), QPoint(1, 12)}));
  // 0 leaves the page blank, 1 draws a plus and 2 only the horizontal stroke, a minus.
  if (box > 0) {
    p.setPen(QColor(30, 40, 90));
    p.drawLine(4, 7, 10, 7);
    if (box == 1) p.drawLine(7, 4, 7, 10);
  }
}

// Cells 12..31: a small drawing of each object type.
void TypeIcon(QPainter& p, int type) {
  p.setRenderHint(QPainter::Antialiasing, true);
  // Types 15 to 18, the lights, start out yellow and the others blue. Several cases below replace
  // the brush with a colour of their own.
  const QColor body = type >= 15 && type <= 18 ? QColor(245, 200, 40) : QColor(90, 130, 200);
  p.setPen(QColor(40, 50, 70));
  p.setBrush(body);
  switch (type) {
    case 0:
    case 1:  // the planes
      p.setBrush(type == 0 ? QColor(170, 170, 170) : QColor(110, 170, 110));
      p.drawPolygon(QPolygon({QPoint(1, 11), QPoint(5, 5), QPoint(14, 5), QPoint(10, 11)}));
      break;
    case 4:  // the sphere
      p.drawEllipse(QRect(2, 1, 11, 11));
      break;
    case 3:  // the cylinder
      p.drawRect(3, 3, 9, 8);
      p.drawEllipse(QRect(3, 1, 9, 4));
      break;
    case 6:  // the cone
      p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(13, 12), QPoint(1, 12)}));
      break;
    case 7:  // the pyramid
      p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(13, 11), QPoint(7, 13), QPoint(1, 11)}));
      break;
    case 2:  // the plane
      p.setBrush(QColor(200, 200, 200));
      p.drawPolygon(QPolygon({QPoint(1, 9), QPoint(6, 4), QPoint(13, 4), QPoint(8, 9)}));
      p.drawLine(7, 9, 7, 12);
      break;
    case 5:  // the cube
      p.drawRect(2, 4, 8, 8);
      p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(5, 1), QPoint(13, 1), QPoint(10, 4)}));
      p.drawPolygon(QPolygon({QPoint(10, 4), QPoint(13, 1), QPoint(13, 9), QPoint(10, 12)}));
      break;
    case 8:  // the terrain
      p.setBrush(QColor(120, 160, 80));
      p.drawPolygon(QPolygon({QPoint(0, 12), QPoint(4, 4), QPoint(7, 8), QPoint(10, 2), QPoint(14, 12)}));
      break;
    case 9:  // the mesh
      p.setBrush(QColor(200, 200, 220));
      p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(13, 5), QPoint(11, 12), QPoint(3, 12), QPoint(1, 5)}));
      p.drawLine(7, 1, 7, 12);
      p.drawLine(1, 5, 13, 5);
      break;
    case 10:  // the plant
      p.setBrush(QColor(60, 150, 60));
      p.drawEllipse(QRect(2, 1, 10, 8));
      p.setPen(QColor(110, 70, 30));
      p.drawLine(7, 9, 7, 13);
      break;
    case 11:
    case 12:
    case 13:
    case 14: {  // the aggregates: two shapes, joined as their kind joins them
      // Type 11 fills both shapes and 12 leaves the square hollow. For 13 the white circle is
      // painted over the square, so a bite seems to be missing, and 14 adds a dotted frame around
      // both.
      p.setBrush(type == 12 ? QBrush(Qt::NoBrush) : QBrush(QColor(200, 120, 80)));
      p.drawRect(1, 5, 7, 7);
      p.setBrush(type == 13 ? Qt::white : QColor(90, 130, 200));
      p.drawEllipse(QRect(5, 1, 8, 8));
      if (type == 14) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 50, 70), 1, Qt::DotLine));
        p.drawRect(0, 0, 14, 13);
      }
      break;
    }
    case 15:  // the directional light
      p.drawEllipse(QRect(1, 1, 7, 7));
      p.drawLine(6, 6, 13, 13);
      p.drawLine(9, 4, 13, 8);
      break;
    case 16:  // the point light
      p.drawEllipse(QRect(3, 3, 8, 8));
      p.drawLine(7, 0, 7, 2);
      p.drawLine(7, 12, 7, 13);
      p.drawLine(0, 7, 2, 7);
      p.drawLine(12, 7, 14, 7);
      break;
    case 17:  // the spot
      p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(9, 1), QPoint(13, 12), QPoint(1, 12)}));
      break;
    case 18:  // the laser
      p.drawRect(1, 5, 5, 4);
      p.setPen(QColor(220, 40, 40));
      p.drawLine(6, 7, 14, 7);
      break;
    default:  // the camera
      p.setBrush(QColor(70, 70, 70));
      p.drawRect(1, 4, 9, 7);
      p.drawPolygon(QPolygon({QPoint(10, 7), QPoint(14, 4), QPoint(14, 11)}));
      break;
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

// Cells 32..37: hidden (a struck eye), locked (a padlock), normal (an
// open eye); the active layer's marks stand on a red ground.
void StatusMark(QPainter& p, int status, bool active) {
  if (active) p.fillRect(1, 1, 13, 12, QColor(230, 70, 60));
  const QColor ink = active ? Qt::white : QColor(40, 50, 70);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  if (status == 1) {
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half circle, the
    // shackle above the body drawn next.
    p.drawArc(QRect(4, 2, 6, 7), 0, 180 * 16);
    p.setBrush(ink);
    p.drawRect(3, 6, 8, 6);
  } else {
    p.drawEllipse(QRect(2, 4, 11, 6));
    p.setBrush(ink);
    p.drawEllipse(QRect(6, 5, 3, 3));
    if (status == 0) p.drawLine(2, 12, 12, 2);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

QPixmap MakeStrip() {
  QPixmap strip(kCellWidth * kCells, kCellHeight);
  strip.fill(Qt::white);
  QPainter p(&strip);
  for (int cell = 0; cell < kCells; ++cell) {
    // The save and restore pair undoes the shift, the clip, the pen and the brush of each cell.
    // Without it the translations would add up from cell to cell.
    p.save();
    p.translate(cell * kCellWidth, 0);
    // The clip is set after the shift and so is in cell coordinates. It keeps smoothed edges from
    // bleeding into the neighbouring picture.
    p.setClipRect(0, 0, kCellWidth, kCellHeight);
    if (cell == kLine) {
      p.setPen(kLineColour);
      DottedVertical(p, kMidX, 0, kCellHeight - 1);
    } else if (cell <= 8) {
      // Cell 7 gives n = 2 and so box 1, a plus, and being 5 or more it gets the corner instead of
      // the tee. Cell 1 gives box -1, no box at all.
      const int n = (cell - 1) % 4;  // tee, empty box, plus, minus
      Connector(p, cell >= 5, n - 1);
    } else if (cell < kObjectIcons) {
      LayerPage(p, cell - kLayerEmpty);
    } else if (cell < kLayerStatus) {
      TypeIcon(p, cell - kObjectIcons);
    } else {
      // The two groups of three share one order, so the remainder is the status: kLayerStatus + 4
      // gives 1, the padlock.
      StatusMark(p, (cell - kLayerStatus) % 3, cell >= kActiveLayerStatus);
    }
    p.restore();
  }
  return strip;
}

}  // namespace

const QPixmap& ListImages() {
  // A local static delays the drawing until first use. A QPixmap needs the running GUI
  // application, which does not exist yet when globals are initialised.
  static const QPixmap strip = MakeStrip();
  return strip;
}

void DrawListCell(QPainter& painter, int x, int y, int cell) {
  if (cell < 0 || cell >= kCells) return;
  painter.drawPixmap(x, y, ListImages(), cell * kCellWidth, 0, kCellWidth, kCellHeight);
}
