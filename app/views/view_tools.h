#pragma once
// The views' mouse tools without Qt: the presses, moves and releases of both
// buttons in the four views, as state shared by the views (one drag at a
// time) over the scene window's ToolOwner. The widget maps its events to
// picture points (client less (3, 19)), grabs the mouse, sets the cursor the
// tools name, paints the overlay they describe and activates views; a press
// in the caption bar never reaches the tools.
//
// Undo: a drag's one snapshot comes just before its first change, so a
// press and release that change nothing leave the scene as it was.
#include <array>
#include <memory>
#include <string>

#include "engine/foundation/rect.h"
#include "engine/foundation/vecteur.h"

class TEnableDrawMainThread;
class ToolOwner;
class ViewCore;

// One mouse event in picture coordinates, with the mouse message's key
// flags (Shift 4, Ctrl 8) and Space as the keyboard holds it.
struct ToolEvent {
  double x = 0, y = 0;
  int keys = 0;
  bool space = false;
};

// The pointer's warp: puts it at a picture point of the view. False where
// the system cannot (the rotate tool then follows the pointer).
class PointerWarp {
 public:
  virtual ~PointerWarp() = default;
  virtual bool WarpTo(ViewCore& view, double x, double y) = 0;
};

// What the widget paints last, inverted (XOR): the rubber band, the zoom and
// render-area rectangles while they are dragged, the rotation-centre line.
struct ToolOverlay {
  bool band = false;
  TRect bandRect;
  bool zoomRect = false;
  TRect zoom;
  bool renderRect = false;
  TRect render;
  bool centreLine = false;
  double lineX0 = 0, lineY0 = 0, lineX1 = 0, lineY1 = 0;
};

class ViewTools {
 public:
  // The half of the platform's drag threshold after which a right drag
  // looks around instead of opening the menu.
  static constexpr int kLookAroundStart = 2;
  static constexpr int kMoveDeadZone = 3;

  // views: main camera view, top, front, side.
  ViewTools(ToolOwner& owner, std::array<ViewCore*, 4> views, PointerWarp* warp = nullptr);
  ~ViewTools();
  ViewTools(const ViewTools&) = delete;
  ViewTools& operator=(const ViewTools&) = delete;

  // The one-shot modes the scene window's commands switch on.
  bool zoomArea = false;
  bool manualZoom = false;
  bool selectRenderArea = false;
  bool selectRotationCentre = false;
  bool rotationCentreInUse = false;
  VECTEUR rotationCentre;
  // Set by every left press (the double click relies on it).
  bool viewClicked = false;
  // Set by both releases: the next move refreshes the tooltip.
  bool tipShown = false;
  // A material dragged over the views hides the marks.
  bool materialDragOver = false;

  // The commands' side: frame an area (13460), the manual zoom (13461: a
  // Ctrl right drag from the pointer, in the active view), select the
  // render area (2047), select the rotation centre (2049, which puts the
  // centre in use) and the in-use toggle (2048).
  void FrameArea() { zoomArea = true; }
  void StartManualZoom(ViewCore& activeView, double x, double y);
  void SelectRenderArea() { selectRenderArea = true; }
  void SelectRotationCentre() { selectRotationCentre = rotationCentreInUse = true; }
  void ToggleRotationCentreInUse() { rotationCentreInUse = !rotationCentreInUse; }

  // Left button. activated: this press made the view active (the widget
  // decides that, leaving an inactive main view inactive on a render-area
  // handle). False when the press was refused (a mode in the wrong view: the
  // mode went off after a beep).
  bool LeftDown(ViewCore& view, const ToolEvent& e, bool activated);
  void Move(ViewCore& view, const ToolEvent& e, bool active);
  void LeftUp(ViewCore& view, const ToolEvent& e);
  void RightDown(ViewCore& view, const ToolEvent& e);
  // The right drag's end; true when the context menu may follow (no manual
  // zoom and no look-around happened). The hit code is then the one at the
  // release point.
  bool RightUp(ViewCore& view, const ToolEvent& e, bool active);

  ToolOwner& Owner() { return owner_; }
  // The hit code of a view (its last hover, or the drag's).
  int HitCode(const ViewCore& view) const { return hitCodes_[Index(view)]; }
  void SetHitCode(const ViewCore& view, int code) { hitCodes_[Index(view)] = code; }
  bool Dragging() const { return leftDrag_ || rightDrag_; }
  bool LeftDragging() const { return leftDrag_; }
  bool RightDragging() const { return rightDrag_; }
  bool UndoPending() const { return undoPending_; }
  bool HoldsSuspension() const { return held_ != nullptr; }
  bool DragChanged() const { return dragChanged_; }
  const ToolOverlay& Overlay() const { return overlay_; }
  // The cursor of a view by the rules of its modes and hit code: a named
  // cursor of the program, or one of Qt's ("Forbidden", "Cross", "SizeAll",
  // "SizeVer", "SizeHor", "SizeBDiag", "SizeFDiag", "Arrow"); empty for the
  // ordinary handling. The main view with the render area on recomputes its
  // code at the point as if active.
  std::string CursorFor(ViewCore& view, const ToolEvent& e);
  // The status bar's text while the rotation centre is placed.
  static std::string RotationCentreText(const VECTEUR& centre);

 private:
  int Index(const ViewCore& view) const;
  void Hold();
  void Release();
  void TakeUndo();
  void SelectionClick(ViewCore& view, const ToolEvent& e, bool activated);
  void StartHandleDrag(ViewCore& view, const ToolEvent& e, bool activated);
  bool Navigate(ViewCore& view, const ToolEvent& e);
  void Zoom(ViewCore& view, const ToolEvent& e);
  void LookAround(ViewCore& view, const ToolEvent& e);
  void DragRenderArea(ViewCore& view, const ToolEvent& e);
  void ObjectTool(ViewCore& view, const ToolEvent& e);
  void CentreLine(ViewCore& view, double x, double y);

  ToolOwner& owner_;
  std::array<ViewCore*, 4> views_;
  PointerWarp* warp_;
  std::array<int, 4> hitCodes_{};
  std::unique_ptr<TEnableDrawMainThread> held_;
  bool undoPending_ = false;
  bool leftDrag_ = false, rightDrag_ = false;
  bool dragChanged_ = false;
  bool moved_ = false;
  double downX_ = 0, downY_ = 0;       // the press, picture pixels
  double lastX_ = 0, lastY_ = 0;       // pixels, or scene units for the orthographic object tools
  double rightStartX_ = 0, rightStartY_ = 0;
  TRect dragBand_;                     // the rubber band from the press
  TRect zoomRect_;
  float zoomReference_ = 0;
  VECTEUR resizeCentre_;
  ToolOverlay overlay_;
};
