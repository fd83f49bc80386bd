/*
 * Paints the panel's background and button faces with QPainter, so no image files are loaded. The
 * button functions hand their strokes to one helper that sets up the canvas, while the background
 * takes its size from the caller's flag.
 */
#include "app/panels/panel_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <functional>

#include "app/platform/screen_metrics.h"

namespace {

constexpr int kButtonWidth = 14, kButtonHeight = 15;

// A 14 x 15 button face on the button grey, drawn by draw.
QPixmap ButtonFace(const std::function<void(QPainter&)>& draw) {
  QPixmap picture(kButtonWidth, kButtonHeight);
  // A new pixmap has undefined contents, so it is filled before anything is drawn.
  picture.fill(QColor(192, 192, 192));
  QPainter painter(&picture);
  draw(painter);
  return picture;
}

}  // namespace

// Exactly 96 dpi still counts as normal fonts.
bool LargeFonts() { return CurrentScreenMetrics().logicalDpi > 96; }

QPixmap AttributesBackground(bool large) {
  const int width = large ? 157 : 117, height = large ? 314 : 269;
  QPixmap picture(width, height);
  QPainter p(&picture);
  // A dusk sky over three ridges: the program's landscape in a few strokes.
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(70, 100, 160));
  sky.setColorAt(0.55, QColor(200, 190, 170));
  sky.setColorAt(1, QColor(230, 220, 200));
  p.fillRect(picture.rect(), sky);
  const QColor ridges[3] = {QColor(120, 130, 150), QColor(90, 110, 90), QColor(60, 80, 55)};
  // Drawn from back to front, so each lower ridge covers the one behind it. At height 269 the
  // bases lie at 161, 193 and 225.
  for (int k = 0; k < 3; ++k) {
    const int base = height * (60 + 12 * k) / 100;
    QPolygon ridge;
    ridge << QPoint(0, height);
    // Width 117 gives steps of 19, so points fall at 0 to 114. The remainder lifts each by at most
    // 36 * 269 / 400, or 24 pixels.
    for (int x = 0; x <= width; x += width / 6)
      ridge << QPoint(x, base - ((x * (k + 3) + 17 * k) % 37) * height / 400);
    ridge << QPoint(width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(ridges[k]);
    p.drawPolygon(ridge);
  }
  p.setPen(QColor(40, 40, 40));
  QFont font = p.font();
  font.setPixelSize(large ? 13 : 11);
  p.setFont(font);
  p.drawText(QRect(0, height / 6, width, 40), Qt::AlignHCenter | Qt::TextWordWrap, QStringLiteral("No objects selected"));
  return picture;
}

QPixmap EditObjectButtonImage() {
  return ButtonFace([](QPainter& p) {
    // A pencil over a page.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // An outlined rectangle reaches one pixel past its size, here to x 10 and y 13, still inside
    // the face.
    p.drawRect(1, 1, 9, 12);
    p.setPen(QPen(QColor(160, 80, 0), 2));
    p.drawLine(5, 11, 12, 3);
    p.setPen(Qt::black);
    p.drawPoint(4, 12);
  });
}

QPixmap StoreCameraButtonImage() {
  return ButtonFace([](QPainter& p) {
    // A camera body with its lens, and a plus for "store".
    p.setPen(Qt::black);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(1, 5, 10, 7);
    p.setBrush(QColor(160, 200, 255));
    p.drawEllipse(4, 6, 4, 4);
    p.drawLine(11, 1, 11, 5);
    p.drawLine(9, 3, 13, 3);
  });
}

QPixmap LoadMaterialButtonImage() {
  return ButtonFace([](QPainter& p) {
    // An open folder.
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 210, 90));
    p.drawRect(1, 4, 11, 8);
    p.drawRect(1, 2, 4, 2);
  });
}
