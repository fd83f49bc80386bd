#include "app/render/display_dialog.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "app/render/render_job.h"

namespace {

// The picture at (5, 5) of a widget 10 larger each way.
class DisplayCanvas final : public QWidget {
 public:
  explicit DisplayCanvas(DisplayPicture& picture) : picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!picture_.HasPicture() || picture_.Width() < 1 || picture_.Height() < 1) return;
    BlockLock lock(picture_.Block());
    const QImage rows(lock.As<const uchar>(), picture_.Width(), picture_.Height(),
                      static_cast<qsizetype>(DisplayPicture::RowBytes(picture_.Width())), QImage::Format_BGR888);
    // Stored bottom row first.
    painter.drawImage(5, 5, rows.mirrored(false, true));
  }

 private:
  DisplayPicture& picture_;
};

QRect AvailableArea(const QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// What the window manager adds around the client area; before the window
// is first decorated, a caption's height above it.
QMargins FrameMargins(const QWidget* w) {
  const QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame != client)
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
  return {0, w->style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

}  // namespace

TDisplayDialog::TDisplayDialog(TWindow* parent) : TDialogKorAModal(parent, "Display", 0) {}

// A window of its own, not one of the frame's: a render pilot left open
// after a display render is modal to the frame and must not block it.
QWidget* TDisplayDialog::MakeWidget(QWidget*) { return TDialogKorAModal::MakeWidget(nullptr); }

bool TDisplayDialog::CreateHidden() { return MakeWindow(); }

void TDisplayDialog::Show(bool shown) {
  if (!MakeWindow()) return;
  if (shown) {
    Widget()->show();
    // Decorated now: its frame is known.
    FitToScreen();
    MoveTo(Widget()->x(), Widget()->y());
    Widget()->raise();
  } else {
    Widget()->hide();
  }
}

bool TDisplayDialog::Visible() const { return HasWindow() && Widget()->isVisible(); }

void TDisplayDialog::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Last render");
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(w);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  canvas_ = new DisplayCanvas(Picture);
  canvas_->setFixedSize(10, 10);
  scroll_->setWidget(canvas_);
  layout->addWidget(scroll_);
  SetWindowRect({0, 0, 1, 1}, true, false);
}

void TDisplayDialog::SetPictureSize(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize) {
  if (!Picture.SetPictureSize(width, height, forced)) return;
  if (canvas_) canvas_->setFixedSize(std::max(width, 0) + 10, std::max(height, 0) + 10);
  if (!keepWindowSize) SetWindowRect({0, 0, width + 10, height + 10}, true, true);
}

void TDisplayDialog::SetWindowRect(const RenderRect& rect, bool redraw, bool keepPictureSize) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  wanted_ = QSize(std::max(width, 1), std::max(height, 1));
  if (QWidget* w = Widget()) {
    FitToScreen();
    MoveTo(rect.left, rect.top);
    if (redraw) w->update();
  }
  // A window too small for any picture (1 x 1 at set-up) gives none.
  if (!keepPictureSize) SetPictureSize(width - 10, height - 10, true, true);
}

void TDisplayDialog::FitToScreen() {
  QWidget* w = Widget();
  if (!w) return;
  QSize size = wanted_;
  const QRect available = AvailableArea(w);
  if (!available.isEmpty()) {
    const QMargins frame = FrameMargins(w);
    const int most = std::max(available.width() - frame.left() - frame.right(), 1);
    const int tallest = std::max(available.height() - frame.top() - frame.bottom(), 1);
    // A scroll bar takes room across the picture: room the other way for it.
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool across = size.width() > most, down = size.height() > tallest;
    if (across) size.rheight() += bar;
    if (down) size.rwidth() += bar;
    size = size.boundedTo(QSize(most, tallest));
  }
  w->resize(size);
  Picture.WindowWidth = w->width(), Picture.WindowHeight = w->height();
}

void TDisplayDialog::MoveTo(int x, int y) {
  QWidget* w = Widget();
  if (!w) return;
  const QRect available = AvailableArea(w);
  if (!available.isEmpty()) {
    const QMargins frame = FrameMargins(w);
    const int frameWidth = w->width() + frame.left() + frame.right();
    const int frameHeight = w->height() + frame.top() + frame.bottom();
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - frameWidth));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - frameHeight));
  }
  w->move(x, y);
}

void TDisplayDialog::UpdateRows(std::int32_t low, std::int32_t high) {
  if (!canvas_) return;
  // Rows count from the bottom of the picture painted at (5, 5).
  canvas_->update(0, 5 + Picture.Height() - 1 - high, canvas_->width(), high - low + 1);
}

void TDisplayDialog::EvClose() {
  if (RenderInProgress) return;
  if (HasWindow()) Widget()->hide();
  if (CurrentRenderPilot) CurrentRenderPilot->Host().ClosePilot(1);
}
