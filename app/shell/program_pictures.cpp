/*
 * Paints the program's pictures with QPainter at run time. KorPicture and TravoTitlePicture each
 * paint one fixed-size pixmap in which later shapes cover earlier ones, so the order of the
 * drawing calls is part of the picture. IconPicture draws one design at a requested size;
 * ProgramIcon and ProgramIconPng both go through it, so a change there shows in both.
 */
#include "app/shell/program_pictures.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

// A ridge line across width, from a few summed waves (no random numbers:
// the picture is the same at every start).
QPolygonF Ridge(int width, int height, double base, double amplitude, double phase) {
  QPolygonF ridge;
  // The bottom corners, here and after the loop, close the wave into an area that can be filled
  // down to the lower edge.
  ridge << QPointF(0, height);
  for (int x = 0; x <= width; x += 2) {
    const double t = x / static_cast<double>(width);
    // The weights 0.55, 0.3 and 0.15 add up to 1, so y stays within amplitude of base: base 150
    // with amplitude 60 keeps the line between 90 and 210.
    const double y = base - amplitude * (0.55 * std::sin(6.1 * t + phase) + 0.3 * std::sin(15.7 * t + 2 * phase) +
                                         0.15 * std::sin(41.0 * t + 3 * phase));
    ridge << QPointF(x, y);
  }
  ridge << QPointF(width, height);
  return ridge;
}

}  // namespace

QPixmap KorPicture() {
  QPixmap picture(530, 250);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 250);
  sky.setColorAt(0, QColor(38, 70, 140));
  sky.setColorAt(0.55, QColor(170, 196, 228));
  sky.setColorAt(1, QColor(236, 226, 200));
  p.fillRect(picture.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 170));
  p.drawEllipse(QPointF(96, 74), 22, 22);
  const struct {
    double base, amplitude, phase;
    QColor colour;
  } ridges[] = {{150, 60, 0.4, QColor(118, 134, 168)}, {180, 45, 1.7, QColor(82, 104, 96)}, {214, 28, 2.9, QColor(58, 82, 52)}};
  // Painted back to front: the base lines sink (150, 180, 214), and each ridge covers the foot of
  // the one before.
  for (const auto& r : ridges) {
    p.setBrush(r.colour);
    p.drawPolygon(Ridge(530, 250, r.base, r.amplitude, r.phase));
  }
  // A light band under the version text, which is drawn in black over it.
  p.setBrush(QColor(236, 226, 200, 220));
  p.drawRect(QRectF(330, 176, 200, 30));
  QFont title("DejaVu Serif");
  title.setPixelSize(46);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRect(0, 96, 522, 60), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Korvandelmir"));
  return picture;
}

QPixmap TravoTitlePicture() {
  QPixmap picture(120, 40);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(picture.rect(), QColor(40, 40, 48));
  p.setPen(QPen(QColor(230, 180, 60), 2));
  // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the whole outline
  // inside the picture.
  p.drawRoundedRect(QRectF(1, 1, 118, 38), 6, 6);
  QFont font("DejaVu Sans");
  font.setPixelSize(18);
  font.setBold(true);
  p.setFont(font);
  p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Travo"));
  return picture;
}

namespace {
QPixmap IconPicture(int size) {
  QPixmap picture(size, size);
  // A new pixmap's pixels are undefined, and the rounded square leaves the corners unpainted, so
  // they must be cleared first.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The coordinates below are on a 48 x 48 grid: size 16 gives s = 1/3, so the square's side of 46
  // becomes about 15.3 pixels.
  const double s = size / 48.0;
  QLinearGradient sky(0, 0, 0, size);
  sky.setColorAt(0, QColor(50, 90, 170));
  sky.setColorAt(1, QColor(190, 210, 235));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(1 * s, 1 * s, 46 * s, 46 * s), 8 * s, 8 * s);
  QPolygonF mountain;
  mountain << QPointF(4 * s, 42 * s) << QPointF(18 * s, 16 * s) << QPointF(26 * s, 28 * s) << QPointF(32 * s, 20 * s)
           << QPointF(44 * s, 42 * s);
  p.setBrush(QColor(60, 96, 60));
  p.drawPolygon(mountain);
  QPolygonF snow;
  snow << QPointF(18 * s, 16 * s) << QPointF(14 * s, 23.5 * s) << QPointF(22 * s, 23 * s);
  p.setBrush(Qt::white);
  p.drawPolygon(snow);
  return picture;
}
}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(IconPicture(size));
  return icon;
}

std::vector<std::uint8_t> ProgramIconPng() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  IconPicture(48).save(&buffer, "PNG");
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
