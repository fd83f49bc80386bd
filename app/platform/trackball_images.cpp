#include "app/platform/trackball_images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Whole pixels only: a blended edge would mix the transparent red in.
QImage Ball(int centre, int radius, bool axes) {
  QImage image(kTrackBallImageSize, kTrackBallImageSize, QImage::Format_RGB888);
  image.fill(QColor(255, 0, 0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect disc(centre - radius, centre - radius, 2 * radius, 2 * radius);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(224, 224, 232));
  p.drawEllipse(disc);
  p.setBrush(Qt::NoBrush);
  if (axes) {
    // A meridian and the equator: the ball turns about the view's axes.
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawEllipse(QRect(centre - radius / 3, centre - radius + 1, 2 * (radius / 3), 2 * radius - 2));
    p.drawEllipse(QRect(centre - radius + 1, centre - radius / 3, 2 * radius - 2, 2 * (radius / 3)));
  } else {
    // A turning arrow: the ball turns inside the view.
    p.setPen(QPen(QColor(0, 0, 160), 1));
    const int r = radius - 3;
    p.drawArc(QRect(centre - r, centre - r, 2 * r, 2 * r), 30 * 16, 270 * 16);
    const QPoint tip(centre + r - 1, centre - r / 2 - 1);
    p.drawLine(tip, tip + QPoint(-3, 0));
    p.drawLine(tip, tip + QPoint(0, 3));
  }
  p.end();
  return image;
}

}  // namespace

const std::array<QImage, 2>& TrackBallImages() {
  static const std::array<QImage, 2> images = {Ball(12, 12, true), Ball(8, 8, false)};
  return images;
}
