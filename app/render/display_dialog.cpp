#include "app/render/display_dialog.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "app/render/render_job.h"

TDisplayDialog::TDisplayDialog(TWindow* parent) : TDialogKorAModal(parent, "Display", 0) {}

// A window of its own, not one of the frame's: a render pilot left open
// after a display render is modal to the frame and must not block it.
QWidget* TDisplayDialog::MakeWidget(QWidget*) { return TDialogKorAModal::MakeWidget(nullptr); }

bool TDisplayDialog::CreateHidden() { return MakeWindow(); }

void TDisplayDialog::Show(bool shown) {
  if (!MakeWindow()) return;
  if (shown) {
    Widget()->show();
    Widget()->raise();
  } else {
    Widget()->hide();
  }
}

bool TDisplayDialog::Visible() const { return HasWindow() && Widget()->isVisible(); }

void TDisplayDialog::SetupWindow() {
  Widget()->setWindowTitle("Last render");
  SetWindowRect({0, 0, 1, 1}, true, false);
}

void TDisplayDialog::SetPictureSize(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize) {
  if (!Picture.SetPictureSize(width, height, forced)) return;
  if (!keepWindowSize) SetWindowRect({0, 0, width + 10, height + 10}, true, true);
}

void TDisplayDialog::SetWindowRect(const RenderRect& rect, bool redraw, bool keepPictureSize) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (QWidget* w = Widget()) {
    w->setGeometry(rect.left, rect.top, std::max(width, 1), std::max(height, 1));
    Picture.WindowWidth = w->width(), Picture.WindowHeight = w->height();
    if (redraw) w->update();
  }
  // A window too small for any picture (1 x 1 at set-up) gives none.
  if (!keepPictureSize) SetPictureSize(width - 10, height - 10, true, true);
}

void TDisplayDialog::EvClose() {
  if (RenderInProgress) return;
  if (HasWindow()) Widget()->hide();
  if (CurrentRenderPilot) CurrentRenderPilot->Host().ClosePilot(1);
}

void TDisplayDialog::PaintHook(QPainter& painter) {
  if (!Picture.HasPicture() || Picture.Width() < 1 || Picture.Height() < 1) return;
  BlockLock lock(Picture.Block());
  const QImage rows(lock.As<const uchar>(), Picture.Width(), Picture.Height(),
                    static_cast<qsizetype>(DisplayPicture::RowBytes(Picture.Width())), QImage::Format_BGR888);
  // Stored bottom row first.
  painter.drawImage(5, 5, rows.mirrored(false, true));
}
