/*
 * Draws the start-up picture in one routine that works on any painter, renders it into a pixmap,
 * and shows that pixmap in a frameless window kept on top.
 */
#include "app/shell/splash.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>

#include "app/shell/program_pictures.h"

void TInfo::Paint(QPainter& painter) {
  // Fills the whole area first: the picture drawn at (1, 1) leaves this black visible as the
  // border, and a new QPixmap's pixels are undefined until painted.
  painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::black);
  painter.drawPixmap(1, 1, KorPicture());
  // A bold sans-serif of pixel height 16 stands for the system's Arial.
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // "v%.02f" of 2.56, in the C locale whatever the user's.
  const QString version = QStringLiteral("v") + QString::number(2.56, 'f', 2);
  // Right-aligned text ends at x = 522, ten pixels inside the 532-pixel width.
  painter.drawText(QRect(0, 182, 522, 40), Qt::AlignRight | Qt::AlignTop, version);
  painter.drawPixmap(385, 27, TravoTitlePicture());
}

QPixmap TInfo::Picture() {
  QPixmap picture(kWidth, kHeight);
  QPainter painter(&picture);
  Paint(painter);
  return picture;
}

// The splash has no parent, so the caller must delete it.
QSplashScreen* TInfo::Show() {
  auto* splash = new QSplashScreen(Picture(), Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The screen's own origin counts, as it need not be (0, 0); a 1920x1080 screen at the origin
    // gives (694, 414).
    splash->move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
  }
  splash->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) splash->raise();  // offscreen has no stacking
  // Paints now rather than waiting for the event loop to deliver a paint event.
  splash->repaint();
  return splash;
}
