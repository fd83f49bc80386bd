#pragma once
// One view of the scene window (kind 0 main camera, 1 top, 2 front, 3 side):
// a thin window over its headless ViewCore. It shows the picture the drawing
// thread hands over, or, while the view is stale or still being drawn, one it
// draws at once; around it the caption bar and the frame, in the active or
// the inactive look. The mouse goes to the tools the four views share
// (ViewTools, the owner's): the view grabs it from a press to its release,
// sets the cursor the tools name and paints the selection's marks and the
// tools' inverted drawings over its picture. The right button's release
// opens the view's menu, whose commands go to the scene window. Without
// tools a left press only activates the view.
#include <QImage>
#include <QPoint>
#include <memory>
#include <string>

#include "app/platform/window.h"
#include "app/render/render_host.h"
#include "app/views/view_core.h"
#include "app/views/view_tools.h"
#include "engine/foundation/rect.h"

class DisplayPicture;
class QMenu;
class ViewOwner;

class TKorWireFrame : public TWindow {
 public:
  static constexpr int kCaptionHeight = ViewCore::kCaptionHeight;
  static constexpr int kBorder = ViewCore::kFrameWidth;

  // owner: the scene window; views: the same window as the views see it.
  TKorWireFrame(TWindow* owner, ViewOwner& views, int kind, const char* caption);
  ~TKorWireFrame() override;

  int Kind() const { return kind_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  ViewCore& Core() { return core_; }
  const ViewCore& Core() const { return core_; }

  bool Active = false;
  // A left press in some view has happened since the program started.
  static bool& ViewClicked();

  // The picture area in client coordinates.
  TRect GetDrawRect() const { return core_.GetDrawRect(); }
  // Rebuilds both caption pictures for the current width and repaints the bar.
  void PaintCaption();
  // The caption picture of either look (client width x 19).
  const QImage& CaptionPicture(bool active) const { return captions_[active ? 1 : 0]; }

  // Makes this the active view of the scene window.
  void Activate();
  // Covering the scene window's client area (after a caption double click).
  bool Maximised() const;

  // The right-button menu for the view's state now; items greyed by their
  // own conditions and where nothing on the scene window's route handles
  // their id. Its commands go to the scene window.
  std::unique_ptr<QMenu> MakeContextMenu();

  // The message handlers (client coordinates; keys: Shift 4, Ctrl 8, the
  // keyboard's state added).
  void EvSize(int width, int height);
  void LButtonDown(QPoint point, int keys = 0);
  void LButtonDblClk(QPoint point);
  void LButtonUp(QPoint point, int keys = 0);
  void RButtonDown(QPoint point, int keys = 0);
  // Right release: the menu at globalPoint unless the press began a drag.
  void ContextMenu(QPoint point, QPoint globalPoint, int keys = 0);
  // A move, with or without a button held.
  void MouseMove(QPoint point, int keys = 0);
  // The tip at a client point ("" none), with the keyboard's keys; a
  // shown tip is marked so that the next move pops it.
  std::string TooltipAt(QPoint point);
  // Space down or up: the cursor follows at once.
  void SpaceKey(bool down);
  // The cursor the tools last named ("" the ordinary one).
  const std::string& CursorName() const { return cursorName_; }

  // A render into the main view. Before it the pending drawing ends and the
  // picture is drawn once, now, and shown, so that the render's rows only
  // copy over it. While MainViewRenderShown is set the painting shows
  // display's rows over the picture (areaSet: the scene's render area is on).
  // Thread parked.
  void PrepareForRender(DisplayPicture& display, bool areaSet);
  // The shown picture, rows counted from the bottom (null bits without one).
  PictureBits RenderPicture();
  // Rows low..high (from the bottom of the picture area) changed.
  void UpdateRenderRows(int low, int high);
  // The render is in the shown picture: the pending drawing is dropped, so
  // that it shows until the next change. Thread parked.
  void KeepRenderedPicture();

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  friend class WireFrameWidget;
  class HandOver;
  class MaterialTarget;
  void Paint(QWidget& widget, const QRect& area);
  // The selection's marks over a picture of this view.
  void DrawMarks(TDib24& picture);
  // The tools' inverted drawings over the picture, last.
  void PaintToolOverlay(QImage& picture) const;
  void SetCursorByName(const std::string& name);
  void UpdateCursor(QPoint point, int keys, bool space);
  // The tools' event at a client point.
  ToolEvent EventAt(QPoint point, int keys, bool space) const;
  void Grab();
  void Ungrab();
  const QImage& FramePicture();
  // On the GUI thread: a picture the drawing thread finished.
  void TakeHandedOver(std::unique_ptr<TDib24> picture);

  ViewOwner& views_;
  int kind_;
  std::string caption_;
  ViewCore core_;
  std::unique_ptr<HandOver> handOver_;
  std::unique_ptr<MaterialTarget> materialTarget_;  // the view's drop target
  QImage captions_[2];
  QImage frame_;  // the client area with the frame of the look it was made for
  bool frameActive_ = false;
  QPoint rightPress_;
  QPoint lastMove_;
  bool toolDrag_ = false;  // this view's press holds the tools' drag
  std::string cursorName_;
  DisplayPicture* overlay_ = nullptr;
  bool overlayArea_ = false;
};
