#include "app/views/kor_wireframe.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "app/render/render_job.h"
#include "app/render/render_overlay.h"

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
  const QImage* kept = KeptPicture();
  QImage picture = kept ? *kept : DrawPicture();
  if (kind_ == 0 && MainViewRenderShown && overlay_ && !picture.isNull()) {
    // The render over the view, each pixel at its place counted from the bottom.
    CopyRenderRows(*overlay_, {picture.bits(), picture.width(), picture.height(),
                               static_cast<std::int32_t>(picture.bytesPerLine()), true},
                   overlayArea_);
  }
  if (!picture.isNull()) painter.drawImage(draw.left, draw.top, picture);
  const QRect caption(kBorder, kBorder, all.width() - 2 * kBorder, kCaptionHeight);
  painter.fillRect(caption, Active ? QColor(0, 0, 128) : QColor(128, 128, 128));
  painter.setPen(Active ? Qt::white : QColor(212, 208, 200));
  painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(caption_.c_str()));
}

QImage TKorWireFrame::DrawPicture() const {
  const TRect draw = GetDrawRect();
  if (draw.Width() < 1 || draw.Height() < 1) return {};
  QImage picture(draw.Width(), draw.Height(), QImage::Format_BGR888);
  if (!picture.isNull()) picture.fill(Qt::white);
  return picture;
}

const QImage* TKorWireFrame::KeptPicture() {
  const TRect draw = GetDrawRect();
  // A change since, or another size: the kept picture no longer shows the scene.
  if (RedrawCountdown != 0 || kept_.width() != draw.Width() || kept_.height() != draw.Height()) kept_ = QImage();
  return kept_.isNull() ? nullptr : &kept_;
}

void TKorWireFrame::PrepareForRender(DisplayPicture& display, bool areaSet) {
  overlay_ = &display;
  overlayArea_ = areaSet;
  RedrawCountdown = 0;
  kept_ = DrawPicture();
  if (Widget()) Widget()->repaint();
}

PictureBits TKorWireFrame::RenderPicture() {
  if (!KeptPicture()) return {};
  return {kept_.bits(), kept_.width(), kept_.height(), static_cast<std::int32_t>(kept_.bytesPerLine()), true};
}

void TKorWireFrame::UpdateRenderRows(int low, int high) {
  if (!Widget()) return;
  const TRect draw = GetDrawRect();
  const int top = std::max(draw.Height() - 1 - high, 0), bottom = std::min(draw.Height() - 1 - low, draw.Height() - 1);
  if (top <= bottom) Widget()->update(draw.left, draw.top + top, draw.Width(), bottom - top + 1);
}

void TKorWireFrame::KeepRenderedPicture() {
  RedrawCountdown = 0;
  if (Widget()) Widget()->update();
}
