#pragma once
// One view of the scene window: its kind (0 main camera, 1 top, 2 front,
// 3 side), its caption bar, whether it is the active view and the countdown
// that restarts its background redraw. The drawing itself comes with the
// views; this window so far shows its caption over an empty area.
#include <QImage>
#include <string>

#include "app/platform/window.h"
#include "app/render/render_host.h"
#include "engine/foundation/rect.h"

class DisplayPicture;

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

  // A render into the main view. Before it: the pending drawing ended and
  // the picture drawn once, now, and kept, so that the render's rows only
  // copy over it.
  // While MainViewRenderShown is set, the painting shows display's rows
  // over the picture (areaSet: the scene's render area is on).
  void PrepareForRender(DisplayPicture& display, bool areaSet);
  // The kept picture, rows counted from the bottom (null bits without one).
  PictureBits RenderPicture();
  // Rows low..high (from the bottom of the picture area) changed.
  void UpdateRenderRows(int low, int high);
  // The render is in the kept picture: the pending drawing is dropped and
  // the picture shows until the next change.
  void KeepRenderedPicture();

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  friend class WireFrameWidget;
  void Paint(QWidget& widget);

  // The picture area's picture, white until the views draw the scene.
  QImage DrawPicture() const;
  // The kept picture, when it still fits the picture area and no change
  // came since.
  const QImage* KeptPicture();

  int kind_;
  std::string caption_;
  QImage kept_;
  DisplayPicture* overlay_ = nullptr;
  bool overlayArea_ = false;
};
