#pragma once
// "Last render": the modeless window around the display picture. Created
// once, hidden; renders draw into its picture, which it paints at (5, 5)
// of a scrolled view. Its client area is the picture plus 10 each way (the
// frame and caption are the window manager's), but never more than the
// screen's available area holds: a larger picture scrolls. Closing it is
// inert while a render runs; otherwise it hides and closes a current render
// pilot with 1.
#include <QSize>

#include "app/platform/dialog_kor.h"
#include "app/render/display_picture.h"
#include "app/render/render_host.h"

class QScrollArea;

class TDisplayDialog : public TDialogKorAModal {
 public:
  explicit TDisplayDialog(TWindow* parent);

  // Makes the window without showing it (the creation contract).
  bool CreateHidden();
  void Show(bool shown);
  bool Visible() const;

  // Steps 1-3 on the picture, then the window's size from the picture.
  void SetPictureSize(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize);
  // Moves and sizes the window's client area, within the screen; unless
  // told to keep it, the picture takes the size asked for less 10.
  void SetWindowRect(const RenderRect& rect, bool redraw, bool keepPictureSize);
  // Moves the window's frame to (x, y), kept on the screen's available area.
  void MoveTo(int x, int y);
  // Repaints rows low..high (counted from the picture's bottom).
  void UpdateRows(std::int32_t low, std::int32_t high);

  void EvClose() override;

  // The scrolled view and the picture's place in it (null until created).
  QScrollArea* ScrollArea() const { return scroll_; }
  QWidget* Canvas() const { return canvas_; }

  DisplayPicture Picture;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  // The client size asked for, cut to what the screen holds.
  void FitToScreen();

  QScrollArea* scroll_ = nullptr;
  QWidget* canvas_ = nullptr;
  QSize wanted_{1, 1};
};
