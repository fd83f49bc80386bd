#include "app/platform/progress_window.h"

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
  const QImage& picture_;
};

}  // namespace

ProgressWindow::ProgressWindow(const ProgressBox& box)
    : box_(box), picture_(box.right - box.left, box.bottom - box.top, QImage::Format_RGB32) {
  picture_.fill(Qt::white);
  {
    QPainter painter(&picture_);
    DrawProgressBox(painter, box_);
  }
  window_ = new PictureWidget(picture_);
  window_->setGeometry(box.left, box.top, picture_.width(), picture_.height());
  window_->show();
  window_->repaint();
}

ProgressWindow::~ProgressWindow() { delete window_; }

void ProgressWindow::Update(float, int fillFrom, int barEnd) {
  if (barEnd <= fillFrom) return;  // the end moved back: what is filled stays
  {
    QPainter painter(&picture_);
    FillProgressBar(painter, box_, fillFrom, barEnd);
  }
  window_->repaint();
}
