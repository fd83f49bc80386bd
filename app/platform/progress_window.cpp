/*
 * Shows the progress box by painting it into a picture that a small top-level widget copies to the
 * screen. The constructor draws the empty box once; each Update adds the newly filled stretch to
 * the same picture and repaints. The widget keeps no state of the bar.
 */
#include "app/platform/progress_window.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "app/platform/gdi_painting.h"

namespace {

class PictureWidget final : public QWidget {
 public:
  explicit PictureWidget(const QImage& picture)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus),
        picture_(picture) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

 private:
  // A reference, so that each repaint shows the current picture; the picture must outlive the
  // widget.
  const QImage& picture_;
};

}  // namespace

namespace {

// The box's layout in the font the caption is drawn with, on a picture.
ProgressLayout LayoutFor(const ProgressBox& box) {
  // Measured against an image because the caption is drawn on one: a screen of another resolution
  // could give other text widths.
  const QImage probe(1, 1, QImage::Format_RGB32);
  return LayOutProgressBox(box, QFontMetrics(QFont(), &probe));
}

}  // namespace

ProgressWindow::ProgressWindow(const ProgressBox& box)
    : box_(box), layout_(LayoutFor(box)), picture_(layout_.width, layout_.height, QImage::Format_RGB32) {
  picture_.fill(Qt::white);
  {
    QPainter painter(&picture_);
    DrawProgressBox(painter, box_, layout_);
  }
  window_ = new PictureWidget(picture_);
  // Grown about the box's centre.
  window_->setGeometry(box.left - layout_.shiftX, box.top - layout_.shiftY / 2, picture_.width(), picture_.height());
  window_->show();
  // Paints now, without waiting for an event loop that the running operation may not return to for
  // long.
  window_->repaint();
}

ProgressWindow::~ProgressWindow() { delete window_; }

void ProgressWindow::Update(float, int fillFrom, int barEnd) {
  if (barEnd <= fillFrom) return;  // the end moved back: what is filled stays
  {
    QPainter painter(&picture_);
    FillProgressBar(painter, box_, layout_, fillFrom, barEnd);
  }
  window_->repaint();
}
