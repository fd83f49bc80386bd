#include "app/views/kor_wireframe.h"

#include <QPainter>
#include <QWidget>

class WireFrameWidget final : public QWidget {
 public:
  WireFrameWidget(TKorWireFrame& view, QWidget* parent) : QWidget(parent), view_(view) {}

 protected:
  void paintEvent(QPaintEvent*) override { view_.Paint(*this); }

 private:
  TKorWireFrame& view_;
};

TKorWireFrame::TKorWireFrame(TWindow* owner, int kind, const char* caption)
    : TWindow(owner), kind_(kind), caption_(caption ? caption : "") {}

QWidget* TKorWireFrame::MakeWidget(QWidget* parentWidget) { return new WireFrameWidget(*this, parentWidget); }

void TKorWireFrame::SetCaption(const std::string& caption) {
  caption_ = caption;
  PaintCaption();
}

TRect TKorWireFrame::GetDrawRect() const {
  const int width = Widget() ? Widget()->width() : 0, height = Widget() ? Widget()->height() : 0;
  TRect r{kBorder, kBorder + kCaptionHeight, width - kBorder, height - kBorder};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TKorWireFrame::PaintCaption() {
  if (Widget()) Widget()->update(0, 0, Widget()->width(), kBorder + kCaptionHeight);
}

void TKorWireFrame::Paint(QWidget& widget) {
  QPainter painter(&widget);
  const QRect all = widget.rect();
  painter.fillRect(all, QColor(192, 192, 192));  // the borders
  const TRect draw = GetDrawRect();
  painter.fillRect(QRect(draw.left, draw.top, draw.Width(), draw.Height()), Qt::white);
  const QRect caption(kBorder, kBorder, all.width() - 2 * kBorder, kCaptionHeight);
  painter.fillRect(caption, Active ? QColor(0, 0, 128) : QColor(128, 128, 128));
  painter.setPen(Active ? Qt::white : QColor(212, 208, 200));
  painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(caption_.c_str()));
}
