#pragma once
// "Last render": the modeless window around the display picture. Created
// once, hidden; renders draw into its picture, which it paints at (5, 5).
// Its client area is the picture plus 10 each way (the frame and caption
// are the window manager's). Closing it is inert while a render runs;
// otherwise it hides and closes a current render pilot with 1.
#include "app/platform/dialog_kor.h"
#include "app/render/display_picture.h"
#include "app/render/render_host.h"

class TDisplayDialog : public TDialogKorAModal {
 public:
  explicit TDisplayDialog(TWindow* parent);

  // Makes the window without showing it (the creation contract).
  bool CreateHidden();
  void Show(bool shown);
  bool Visible() const;

  // Steps 1-3 on the picture, then the window's size from the picture.
  void SetPictureSize(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize);
  // Moves and sizes the window's client area; unless told to keep it, the
  // picture takes the client size less 10.
  void SetWindowRect(const RenderRect& rect, bool redraw, bool keepPictureSize);

  void EvClose() override;

  DisplayPicture Picture;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  void PaintHook(QPainter& painter) override;
};
