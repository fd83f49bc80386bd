#pragma once
// The progress box as a frameless window of its own at the box's screen
// rectangle (grown about its centre when the caption needs more room):
// never focused, painted at once on each change, and dispatching nothing.
// Its picture keeps what was filled.
#include <QImage>
#include <QWidget>

#include "app/platform/gdi_painting.h"
#include "app/platform/ui_context.h"

class ProgressWindow final : public ProgressView {
 public:
  explicit ProgressWindow(const ProgressBox& box);
  ~ProgressWindow() override;
  void Update(float value, int fillFrom, int barEnd) override;

  const QImage& Picture() const { return picture_; }
  QWidget* Window() const { return window_; }

 private:
  ProgressBox box_;
  ProgressLayout layout_;
  QImage picture_;
  QWidget* window_;
};
