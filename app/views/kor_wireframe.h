#pragma once
// One view of the scene window: its kind (0 main camera, 1 top, 2 front,
// 3 side), its caption bar, whether it is the active view and the countdown
// that restarts its background redraw. The drawing itself comes with the
// views; this window so far shows its caption over an empty area.
#include <string>

#include "app/platform/window.h"
#include "engine/foundation/rect.h"

class TKorWireFrame : public TWindow {
 public:
  static constexpr int kCaptionHeight = 19;
  static constexpr int kBorder = 3;

  TKorWireFrame(TWindow* owner, int kind, const char* caption);

  int Kind() const { return kind_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  bool Active = false;
  int RedrawCountdown = 0;

  // The client rectangle less the caption and the borders.
  TRect GetDrawRect() const;
  // Repaints the caption bar with the current caption and active look.
  void PaintCaption();

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  friend class WireFrameWidget;
  void Paint(QWidget& widget);

  int kind_;
  std::string caption_;
};
