/*
 * Draws and drives the two bars of the animation panel: a ruler working on the active camera's
 * keys and a bar with one band for each visible property row. The shared base turns mouse, key and
 * menu input into modes held in flags. A press records what was hit, each move applies the rules
 * of timebar to the scene or the view, and the release clears the modes. View start and span live
 * in the panel, so both bars scroll and zoom together. The derived bars supply hit tests, key
 * lists, drawing, zooming and deletion. keyIndex_ is a position in BarKeys(), so it has to be
 * found again or reset whenever the keys change.
 */
#include "app/animation/time_bars.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/animation/time_line.h"
#include "app/platform/accelerators.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/key_state.h"
#include "app/platform/menu.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/pointer_screen.h"
#include "app/platform/qt_keys.h"
#include "app/platform/tool_cursors.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "runtime/kor_array.h"

namespace {

// Positions in the list returned by ToolCursors(); SetCursorForPoint leaves the cursor as it is
// when the list is too short.
constexpr int kCursorMove = 6, kCursorHorizontal = 13, kCursorZoom = 14;
const QColor kLightGrey(192, 192, 192);

// The result can be null, and each caller tests it.
TCamera* ActiveCamera(TPaysage& scene) {
  TDrawInfo info;
  info.scene = &scene;
  info.clipAltitude = -100000;
  return GetActiveCamera(&info);
}

// A key lies at a time closer than this (half a frame).
float KeyTolerance(const TPaysage& scene) {
  // A positive engine tolerance takes precedence. Otherwise it is half a frame, such as 0.02 s at
  // 25 frames a second.
  const float tolerance = GetToleranceAroundKeyFrameTime();
  return tolerance > 0 ? tolerance : 0.5f / SceneFrameRate(&scene);
}

// Equal times are merged, so an index in the result stands for one distinct time. Equality is
// exact, not within a tolerance.
std::vector<float> Sorted(TArray<float>& times) {
  std::vector<float> out(times.begin(), times.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Matches the float exactly, so t must be the very value stored in the list; anything else gives
// -1.
int IndexOf(const std::vector<float>& times, float t) {
  const auto it = std::find(times.begin(), times.end(), t);
  return it == times.end() ? -1 : static_cast<int>(it - times.begin());
}

// Tells a click from a drag. With a start distance of 10, the pointer may stray 5 pixels on each
// axis.
bool WithinHalfDrag(QPoint point, QPoint press) {
  const int half = QApplication::startDragDistance() / 2;
  return std::abs(point.x() - press.x()) <= half && std::abs(point.y() - press.y()) <= half;
}

}  // namespace

// ---- the base ----

TTimeBarBase::TTimeBarBase(QRect place, int id, TTimeLine& panel)
    : TAffichageImageNotify(place.x(), place.y(), place.width(), place.height(), id, &panel, 0), panel_(panel) {
  // The bar takes the focus by a click, which it needs to receive its key presses.
  setFocusPolicy(Qt::ClickFocus);
  // Hovering sets the cursor; a mode chosen from the menu follows moves
  // without a button.
  setMouseTracking(true);
}

TPaysage& TTimeBarBase::Scene() const { return panel_.Scene(); }

// Built anew on each call, so a copy held across a change of ViewStart or ViewSpan goes stale. The
// width is at least 1 because callers divide by it.
timebar::View TTimeBarBase::View() const { return {panel_.ViewStart, panel_.ViewSpan, std::max(W(), 1)}; }

// One value shared by all bars, so a drag in one shows its guide line in the other as well.
// Drawing skips values of 0 and below, and -1 means no guide.
int& TTimeBarBase::DragGuideX() {
  static int x = -1;
  return x;
}

// Takes the last entry as the latest time, which relies on the panel's list being ascending. No
// keys, or keys below zero alone, give 0.
float TTimeBarBase::Length() const {
  const std::vector<float>& times = panel_.KeyTimes();
  return times.empty() ? 0.0f : std::max(times.back(), 0.0f);
}

// Strictly later, so standing on a key moves on to the following one. When there is none it beeps
// and returns t unchanged.
float TTimeBarBase::NextKeyTime(float t) const {
  for (float k : panel_.KeyTimes())
    if (k > t) return k;
  CurrentUiContext().Beep();
  return t;
}

float TTimeBarBase::PreviousKeyTime(float t) const {
  const std::vector<float>& times = panel_.KeyTimes();
  for (auto it = times.rbegin(); it != times.rend(); ++it)
    if (*it < t) return *it;
  CurrentUiContext().Beep();
  return t;
}

void TTimeBarBase::ShowTime(float t) {
  panel_.ViewStart = timebar::ScrolledStart(View(), t);
  panel_.RepaintBars();
}

// Draws the whole bar into the stored picture; a paint event then just copies it. A change in the
// scene or view therefore shows after Repaint, not after update() alone.
void TTimeBarBase::Repaint() {
  QImage& picture = WritablePicture();
  // The size is at least 1 by 1, because a QPainter cannot paint on an empty image.
  if (picture.size() != size()) picture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  {
    // The block ends the painter, and with it the painting on the image, before the widget is told
    // to show it.
    QPainter painter(&picture);
    Draw(painter);
  }
  update();
}

void TTimeBarBase::EvPaint(QPainter& painter) { painter.drawImage(0, 0, Picture()); }

// y comes in as the top of the track and goes out as its bottom, 9 pixels lower. A track of no
// length draws nothing and leaves y as it was.
void TTimeBarBase::DrawTrack(QPainter& painter, int& y, int from, int to, int rangeFrom, int rangeTo) {
  if (from == to) return;
  const int y0 = y;
  GdiLine(painter, from, y0, to, y0, QColor(90, 90, 90));
  GdiWideLine(painter, from, y0 + 3, to, y0 + 3, 3, QColor(110, 110, 110));
  GdiLine(painter, from, y0 + 5, to, y0 + 5, QColor(165, 165, 165));
  GdiLine(painter, from, y0 + 7, to, y0 + 7, QColor(165, 165, 165));
  GdiLine(painter, to, y0 + 7, to, y0, QColor(165, 165, 165));
  GdiLine(painter, from, y0 + 6, to, y0 + 6, QColor(110, 110, 110));
  GdiLine(painter, from, y0 + 8, to + 1, y0 + 8, QColor(200, 200, 200));
  GdiLine(painter, to + 1, y0 + 8, to + 1, y0 + 1, QColor(200, 200, 200));
  GdiLine(painter, from, y0 + 9, to, y0 + 9, QColor(230, 230, 230));
  GdiLine(painter, to, y0 + 9, to + 2, y0 + 7, QColor(230, 230, 230));
  GdiLine(painter, to + 2, y0 + 7, to + 2, y0 + 2, QColor(230, 230, 230));
  // Equal ends mean no highlighted range; the property bar passes 0 and 0 for this.
  if (rangeFrom != rangeTo) {
    GdiLine(painter, rangeFrom, y0 + 2, rangeTo, y0 + 2, QColor(130, 90, 0));
    GdiLine(painter, rangeFrom, y0 + 3, rangeTo, y0 + 3, QColor(255, 200, 80));
    GdiLine(painter, rangeFrom, y0 + 4, rangeTo, y0 + 4, QColor(255, 240, 200));
  }
  y = y0 + 9;
}

// Both bars call this last, so the frame covers whatever marks and lines reach the edge.
void TTimeBarBase::DrawBorder(QPainter& painter, bool highlight) {
  const int w = width(), h = height();
  const QColor face = ButtonFace(), shadow(128, 128, 128), light(255, 255, 255);
  GdiLine(painter, 1, h - 2, w - 1, h - 2, face);
  GdiLine(painter, w - 2, 1, w - 2, h - 1, face);
  GdiLine(painter, 0, 0, w, 0, shadow);
  GdiLine(painter, 0, 0, 0, h, shadow);
  if (highlight) {
    GdiLine(painter, 0, h - 1, w, h - 1, light);
    GdiLine(painter, w - 1, 0, w - 1, h, light);
  }
  GdiLine(painter, 1, 1, w - 1, 1, Qt::black);
  GdiLine(painter, 1, 1, 1, h - 1, Qt::black);
}

void TTimeBarBase::DrawMark(QPainter& painter, int x, int y, int image) {
  const std::vector<QPixmap>& marks = TravoMarks();
  if (image >= 0 && image < static_cast<int>(marks.size())) painter.drawPixmap(x, y, marks[image]);
}

// A reversed or empty range draws nothing, so callers can pass computed ends without testing them.
void TTimeBarBase::DrawTimeLine(QPainter& painter, int x, int from, int to) {
  if (to > from) GdiLine(painter, x, from, x, to, Qt::black);
}

// Returns where the pointer now is: the target when the warp worked, the given point when not.
// Callers keep it as last_, so the move event caused by the warp has the same x and MouseMove
// ignores it.
QPoint TTimeBarBase::WarpTo(int x, QPoint point) {
  const QPoint target(x, point.y());
  return CurrentPointerScreen().WarpTo(mapToGlobal(target)) ? target : point;
}

float TTimeBarBase::KeyTimeAt(int index) const {
  const std::vector<float> times = BarKeys();
  return index >= 0 && index < static_cast<int>(times.size()) ? times[index] : 0.0f;
}

// The pixel of time 0, held at the left edge when zero is scrolled out of view. With start -0.3,
// span 10 and width 348 it is 10.
int TTimeBarBase::X0() const {
  const timebar::View view = View();
  return std::max(0, static_cast<int>(-view.start * view.width / view.span));
}

// Carries out one step of a key drag for both bars: corrects the time, moves the keys, scrolls
// when needed, then finds the key and the pointer again. False means that no key is selected, and
// MouseMove then tries its other modes.
bool TTimeBarBase::MoveKey(BasicObject& object, int property, int dx, QPoint point, Qt::KeyboardModifiers modifiers) {
  // A copy from before the move; both the correction and the choice of later keys work on the old
  // times.
  const std::vector<float> times = BarKeys();
  if (keyIndex_ < 0 || keyIndex_ >= static_cast<int>(times.size())) return false;
  TPaysage& scene = Scene();
  const bool ctrl = modifiers & Qt::ControlModifier;
  const float old = times[keyIndex_];
  const timebar::View view = View();
  const float moved = timebar::MovedKeyTime(old, dx, view, SceneFrameRate(&scene), times, ctrl);
  timebar::MoveObjectKeys(object, property, old, moved, ctrl, times);
  panel_.CurrentTimeChanged(Id());
  panel_.ShowCurrentTime(moved);
  // Scrolls when the pointer moves left at or before time 0, or stands at the right edge. A key
  // within 0.02 s of the beginning does not scroll the view further.
  if (((point.x() <= X0() && point.x() < last_.x()) || point.x() >= view.width) && moved > 0.02f)
    panel_.ViewStart += static_cast<double>(dx) / view.width * view.span;
  // Must come before the search below, because the ruler's BarKeys() returns the panel's stored
  // list.
  panel_.UpdateKeyTimes();
  // The key may have passed another: its index follows it.
  keyIndex_ = IndexOf(BarKeys(), moved);
  // X() reads the view after any scrolling, so the pointer is put back on top of the key.
  last_ = WarpTo(X(moved), point);
  return true;
}

// Collects the objects of all rows that are not property rows, and saves them in one undo step.
void TTimeBarBase::TakeUndoSnapshot() {
  ObjectsList objects;
  for (const TListItem& row : panel_.Rows().Items)
    if (row.Kind != TListItem::kProperty && row.Object) objects.Add(row.Object);
  panel_.SceneWindow().SaveUndo(&objects);
}

// This file sends 5 for each step of a current-time drag, and 4 when a left drag ends or a double
// click sets the time.
void TTimeBarBase::Notify(int code) { panel_.SendCommand(Id(), code, this); }

bool TTimeBarBase::CanAddKey() const {
  const float tolerance = KeyTolerance(Scene());
  for (float t : panel_.KeyTimes())
    if (std::abs(t - Scene().currentTime) < tolerance) return false;
  return true;
}

// Records the camera at the current time. The info is filled here and not through ActiveCamera,
// because SetObjectAtTime needs it too. Without a camera nothing happens.
void TTimeBarBase::AddKey() {
  TEnableDrawMainThread suspended;
  TDrawInfo info;
  info.scene = &Scene();
  info.clipAltitude = -100000;
  TCamera* camera = GetActiveCamera(&info);
  if (!camera) return;
  camera->SetObjectAtTime(&info, Scene().currentTime, true);
  panel_.ForgetKeys();
  panel_.Refresh();
  panel_.CurrentTimeChanged(Id());
}

// Selects what lies under the pointer. A range mark is looked for first, then a key, then the
// current-time line; if none is hit, the drag scrolls the view.
void TTimeBarBase::LButtonDown(QPoint point) {
  setFocus(Qt::MouseFocusReason);
  dragTime_ = dragStart_ = dragEnd_ = false;
  keyIndex_ = -1;
  // Must be set before Repaint: while it is false, Draw selects a key at the current time if none
  // is selected, and a press on empty space would drag that key.
  leftMode_ = true;
  last_ = point;
  const KeyHit hit = KeyAtPoint(point);
  keyIndex_ = hit.index;
  // Lets the property bar store the pressed row. BarKeys() depends on that row, so this comes
  // before the repaint and before KeyTimeAt.
  AfterPress(point);
  Repaint();
  TPaysage& scene = Scene();
  if (const int mark = HitRangeMark(point)) {
    (mark == 1 ? dragStart_ : dragEnd_) = true;
    const float t = mark == 1 ? scene.animationReserved : scene.sequenceEndTime;
    DragGuideX() = X(t);
    panel_.ShowCurrentTime(t);
    // The snapshot waits for the first move, so a click without a drag adds no undo step.
    undoPending_ = true;
  } else if (keyIndex_ < 0) {
    if (HitCurrentTime(point)) dragTime_ = undoPending_ = true;
  } else {
    const float t = KeyTimeAt(keyIndex_);
    panel_.ShowCurrentTime(t);
    // The first key gets no guide line, since MouseMove does not drag the key at index 0.
    if (keyIndex_ > 0) DragGuideX() = X(t);
    undoPending_ = true;
  }
}

// One step of whichever mode is active. The first branch that matches wins, in the order current
// time, key, start, end, view, and then the right button's zoom or scroll.
void TTimeBarBase::MouseMove(QPoint point, Qt::KeyboardModifiers modifiers) {
  // An unchanged x is a vertical move or the echo of a warp. Returning here also keeps dx of 0
  // away from SteppedTime.
  if (point.x() == last_.x() || !(leftMode_ || rightMode_)) {
    SetCursorForPoint(point);
    return;
  }
  TEnableDrawMainThread suspended;
  const int dx = point.x() - last_.x();
  // Taken once per drag and before the first change, so undo restores the state at the press.
  if (undoPending_ && leftMode_) {
    TakeUndoSnapshot();
    undoPending_ = false;
  }
  TPaysage& scene = Scene();
  const timebar::View view = View();
  const double pixel = static_cast<double>(dx) / view.width * view.span;
  const int x0 = X0();
  const bool ctrl = modifiers & Qt::ControlModifier;
  bool handled = true;
  QPoint next = point;
  bool keyDrag = false;
  if (leftMode_ && dragTime_) {
    const double t = timebar::SteppedTime(scene.currentTime, dx, view, SceneFrameRate(&scene));
    // At the edges the view follows the pointer so that the drag can continue. At time 0 it stays,
    // since the time can go no lower.
    if ((point.x() <= x0 || point.x() >= view.width) && scene.currentTime != 0) panel_.ViewStart += pixel;
    scene.currentTime = static_cast<float>(t);
    // The time may have moved by a frame or been held at 0 while the pointer went elsewhere; the
    // warp brings the two together.
    next = WarpTo(X(t), point);
    Notify(5);
  } else if (leftMode_ && keyIndex_ >= 1 && DragKey(dx, point, modifiers)) {
    keyDrag = true;
    next = last_;  // DragKey warped
  } else if (leftMode_ && dragStart_) {
    scene.animationReserved = timebar::DraggedStart(scene.animationReserved, dx, view, panel_.AnimationEnd());
    DragGuideX() = X(scene.animationReserved);
    panel_.ShowCurrentTime(scene.animationReserved);
  } else if (leftMode_ && dragEnd_) {
    // Follows the pointer's absolute position and not dx, so the end jumps to the pointer on the
    // first move.
    scene.sequenceEndTime = timebar::DraggedEnd(timebar::XToTime(view, point.x()), scene.animationReserved);
    // The guide takes the panel's AnimationEnd(), because a stored end of 0 means that none is
    // set.
    DragGuideX() = X(panel_.AnimationEnd());
    panel_.ShowCurrentTime(scene.sequenceEndTime);
  } else if (leftMode_) {
    panel_.ViewStart -= pixel;
  } else if (rightMode_ && (!WithinHalfDrag(point, press_) || IsKeyDown(Key::Space) || ctrl || zoomMode_)) {
    if (ctrl || zoomMode_) {
      Zoom(point.x());
    } else {
      panel_.ViewStart -= pixel;
      // Puts the press point far outside the bar. WithinHalfDrag then fails for the rest of the
      // drag, so returning to the start keeps scrolling and the release opens no menu.
      press_.setY(-1000);
    }
  } else {
    // last_ is left alone, so the ignored pixels are included in dx once the drag passes the
    // limit.
    handled = false;
  }
  if (handled) {
    last_ = next;
    // One pixel left of the key, as the current-time line is drawn.
    if (keyDrag && keyIndex_ >= 0) DragGuideX() = X(KeyTimeAt(keyIndex_)) - 1;
    panel_.RepaintBars();
  }
  SetCursorForPoint(point);
}

void TTimeBarBase::LButtonUp(QPoint point) {
  // Read before the flags are cleared below. keyIndex_ itself survives the release, so the key
  // stays selected for Delete and the menu.
  const bool notify = dragTime_ || dragStart_ || dragEnd_ || keyIndex_ != -1;
  undoPending_ = zoomMode_ = leftMode_ = rightMode_ = false;
  // A drag ends with its button: a later hover moves nothing.
  dragTime_ = dragStart_ = dragEnd_ = false;
  EndMenuMode();
  if (notify) Notify(4);
  SetCursorForPoint(point);
  DragGuideX() = -1;
  panel_.RepaintBars();
}

void TTimeBarBase::SetTimeAtPoint(QPoint point) {
  TEnableDrawMainThread suspended;
  // A double click in the grey area before zero gives time 0.
  Scene().currentTime = static_cast<float>(std::max(0.0, timebar::XToTime(View(), point.x())));
  ShowTime(Scene().currentTime);
  Notify(4);
}

void TTimeBarBase::RButtonDown(QPoint point) {
  setFocus(Qt::MouseFocusReason);
  last_ = point;
  rightMode_ = true;
  press_ = point;
  // Zoom works from this span and the whole distance since the press, so its steps do not add up
  // rounding errors.
  spanAtPress_ = panel_.ViewSpan;
  SetCursorForPoint(point);
}

void TTimeBarBase::RButtonUp(QPoint point) {
  // Cleared before the menu opens, because a command chosen there may set these modes again.
  zoomMode_ = leftMode_ = rightMode_ = false;
  EndMenuMode();
  if (WithinHalfDrag(point, press_) && !IsKeyDown(Key::Space))
    ShowPopupWithHints(this, MakeMenu(), mapToGlobal(point));
  SetCursorForPoint(point);
}

void TTimeBarBase::KeyDown(int virtualKey, unsigned modifiers) {
  const bool ctrl = modifiers & kModCtrl;
  switch (virtualKey) {
    case kVkPrior: panel_.SendCommand(TTimeLine::kIdPrevious); return;
    case kVkNext: panel_.SendCommand(TTimeLine::kIdNext); return;
    case kVkHome: panel_.SendCommand(TTimeLine::kIdStart); return;
    case kVkEnd: panel_.SendCommand(TTimeLine::kIdEnd); return;
    case kVkInsert: AddKey(); return;
    case kVkDelete: DeleteKey(); return;
    case kVkAdd:
    case kVkSubtract:
      if (ctrl) {
        // The two factors are inverses: 10 becomes 6.67 and then 10 again. The start stays, so the
        // left edge is the fixed point, and the span can go down to 0.01 s, below the 1 s limit of
        // the pointer zooms.
        panel_.ViewSpan = timebar::ClampSpan(panel_.ViewSpan * (virtualKey == kVkAdd ? 2.0 / 3.0 : 1.5));
        panel_.RepaintBars();
      }
      return;
    case 0:  // a modifier alone
      return;
    default:
      CurrentUiContext().Beep();
  }
}

// Follows the order of the modes: zoom first, then a running drag or something draggable under the
// pointer, then scrolling. An index of -1 restores the default cursor.
void TTimeBarBase::SetCursorForPoint(QPoint point) {
  const std::vector<QCursor>& cursors = ToolCursors();
  const auto use = [&](int index) {
    if (index < 0) unsetCursor();
    else if (index < static_cast<int>(cursors.size())) setCursor(cursors[index]);
  };
  const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
  if (rightMode_ && (ctrl || zoomMode_)) return use(kCursorZoom);
  if ((leftMode_ && (dragTime_ || dragStart_ || dragEnd_ || keyIndex_ >= 0)) || HitCurrentTime(point) ||
      HitRangeMark(point))
    return use(kCursorHorizontal);
  if (KeyAtPoint(point).index >= 0) return use(kCursorHorizontal);
  if (leftMode_) return use(kCursorMove);
  // While the pointer is still close to the press point the default cursor stays, since a release
  // there opens the menu.
  if (rightMode_) return use(WithinHalfDrag(point, press_) && !IsKeyDown(Key::Space) ? -1 : kCursorMove);
  use(-1);
}

std::unique_ptr<QMenu> TTimeBarBase::MakeMenu() {
  auto menu = std::make_unique<QMenu>();
  // The first key can be deleted but not moved. A selection may also come from Draw, which picks a
  // key at the current time without a click.
  const auto enabled = [this](int id) {
    if (id == kIdAddKey) return CanAddKey();
    if (id == kIdDeleteKey) return keyIndex_ != -1;
    if (id == kIdMoveKey) return keyIndex_ > 0;
    return true;
  };
  // The entries call back into this bar, so the menu must not outlive it.
  const auto send = [this](int id) { MenuCommand(id); };
  static constexpr PopupItem kFirst[] = {
      {kIdAddKey, "Add keyframe"}, {kIdDeleteKey, "Delete keyframe"}, {0, nullptr},
      {kIdZoom, "Zoom "}, {kIdMoveTime, "Move current time"}, {kIdMoveKey, "Move keyframe"},
      {kIdMoveStart, "Move start of animation"}, {kIdMoveEnd, "Move end of animation"},
      {kIdMoveView, "Move time line"}, {0, nullptr},
  };
  static constexpr PopupItem kMoveTo[] = {
      {TTimeLine::kIdStart, "Animation start"}, {TTimeLine::kIdEnd, "Animation end"},
      {TTimeLine::kIdPrevious, "Previous keyframe"}, {TTimeLine::kIdNext, "Next keyframe"},
  };
  static constexpr PopupItem kLast[] = {
      {0, nullptr}, {TTimeLine::kIdPlay, "Preview animation"}, {TTimeLine::kIdRender, "Render animation"},
      {0, nullptr}, {kIdHelp, "Help"},
  };
  AddPopupItems(*menu, kFirst, this, enabled, send);
  // The submenu belongs to the menu and is deleted with it.
  QMenu* moveTo = menu->addMenu(MenuText("Move current time to"));
  AddPopupItems(*moveTo, kMoveTo, this, enabled, send);
  AddPopupItems(*menu, kLast, this, enabled, send);
  return menu;
}

void TTimeBarBase::MenuCommand(int id) {
  // Starts a drag without a button. last_ becomes the pointer's present position, so the first
  // move is measured from there and not from the old click.
  const auto enter = [this] {
    menuMode_ = true;
    last_ = mapFromGlobal(CurrentPointerScreen().Position());
  };
  switch (id) {
    case kIdAddKey: AddKey(); return;
    case kIdDeleteKey: DeleteKey(); return;
    case kIdZoom:
      enter();
      // Imitates a held right button, so MouseMove reaches its zoom branch without Ctrl.
      rightMode_ = zoomMode_ = true;
      press_ = last_;
      spanAtPress_ = panel_.ViewSpan;
      return;
    case kIdMoveTime:
    case kIdMoveStart:
    case kIdMoveEnd:
    case kIdMoveView:
      // MouseMove tests for a selected key before the start and end marks, so a leftover selection
      // would be dragged in their place. Moving a key skips this line and keeps the selection.
      keyIndex_ = -1;
      [[fallthrough]];
    case kIdMoveKey:
      enter();
      leftMode_ = true;
      dragTime_ = id == kIdMoveTime, dragStart_ = id == kIdMoveStart, dragEnd_ = id == kIdMoveEnd;
      // Scrolling the view changes nothing in the scene and needs no undo step.
      undoPending_ = id != kIdMoveView;
      return;
    case kIdHelp: panel_.CmHelp(); return;
    default: panel_.SendCommand(id);
  }
}

void TTimeBarBase::EndMenuMode() { menuMode_ = false; }

void TTimeBarBase::mousePressEvent(QMouseEvent* event) {
  if (menuMode_) return;  // the menu's mode ends at the release
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) LButtonDown(point);
  else if (event->button() == Qt::RightButton) RButtonDown(point);
}

void TTimeBarBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // While a button is held, Qt also reports positions outside the widget; they are held to its
  // edge.
  MouseMove(QPoint(std::clamp(p.x(), 0, width() - 1), std::clamp(p.y(), 0, height() - 1)), event->modifiers());
}

void TTimeBarBase::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const QPoint point(std::clamp(p.x(), 0, width() - 1), std::clamp(p.y(), 0, height() - 1));
  // A zoom begun from the menu ends here and not in RButtonUp, which could open the menu again. In
  // menu mode the release of any button ends the mode.
  const bool menuRight = menuMode_ && rightMode_;
  if (event->button() == Qt::RightButton && !menuMode_) RButtonUp(point);
  else if (event->button() == Qt::LeftButton || menuMode_) {
    if (menuRight) {
      zoomMode_ = rightMode_ = false;
      EndMenuMode();
      SetCursorForPoint(point);
    } else {
      LButtonUp(point);
    }
  }
}

void TTimeBarBase::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's default handler would treat the second press as an ordinary one. Here it sets the time
  // and starts no drag, though its release still goes through LButtonUp.
  if (event->button() == Qt::LeftButton) SetTimeAtPoint(event->position().toPoint());
}

void TTimeBarBase::keyPressEvent(QKeyEvent* event) {
  const VirtualKeyPress press = VirtualKeyOf(*event);
  // Keypad plus and minus are the zoom keys; the main keyboard's are not.
  int key = press.key;
  if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) && !(event->modifiers() & Qt::KeypadModifier))
    key = -1;
  if (key == -1) {
    // Keys without a virtual code beep, unless Ctrl is held.
    if (!(press.modifiers & kModCtrl)) CurrentUiContext().Beep();
  } else {
    KeyDown(key, press.modifiers);
  }
  // Accepting the event keeps Qt from passing the key on to the parent widget.
  event->accept();
}

// ---- the ruler ----

std::vector<float> TTimeBar::BarKeys() const { return panel_.KeyTimes(); }

bool TTimeBar::HitCurrentTime(QPoint point) const {
  return std::abs(point.x() - X(Scene().currentTime)) <= 2 && point.y() >= 0 && point.y() <= 20;
}

TTimeBarBase::KeyHit TTimeBar::KeyAtPoint(QPoint point) const {
  const std::vector<float>& times = panel_.KeyTimes();
  // Keys are caught in the lowest 7 pixel rows of the ruler.
  if (point.y() < H() - 7 || point.y() >= H()) return {};
  for (int i = 0; i < static_cast<int>(times.size()); ++i)
    if (std::abs(point.x() - X(times[i])) <= 5) return {i, 0};
  return {};
}

// Returns 1 for the start, 2 for the end and 0 for neither. The offsets of 3 pixels follow the
// marks, which stand right of the start and left of the end. Where the two overlap, the start
// wins.
int TTimeBar::HitRangeMark(QPoint point) const {
  const int markY = (H() - 10) / 2 + 11;
  if (std::abs(point.y() - markY) > 3) return 0;
  if (std::abs(point.x() - (X(Scene().animationReserved) + 3)) <= 3) return 1;
  if (std::abs(point.x() - (X(panel_.AnimationEnd()) - 3)) <= 3) return 2;
  return 0;
}

// Later parts cover earlier ones, so the order of painting matters: track, range marks, ticks with
// labels, keys, and the border on top.
void TTimeBar::Draw(QPainter& painter) {
  TPaysage& scene = Scene();
  const int w = W(), h = H();
  const timebar::View view = View();
  GdiFillRect(painter, 0, 0, width(), height(), Qt::white);
  if (view.start < 0) GdiFillRect(painter, 0, 0, X(0), height(), kLightGrey);
  const int y0 = static_cast<int>((h - 10) / 2.0 + 8);
  const float length = Length(), end = panel_.AnimationEnd();
  const int trackEnd = std::min(X(length), w + 4);
  const int xc = X(scene.currentTime) - 1;
  // Where the line crosses the track it is drawn in two pieces, this one down to the track and
  // another below it after the track is painted. Beyond the track it runs the full height.
  DrawTimeLine(painter, xc, 0, xc > trackEnd ? height() : y0);
  const int trackFrom = std::max(0, X(0));
  // DrawTrack changes its y argument; y0 is still needed for the marks and lines.
  int y = y0;
  DrawTrack(painter, y, trackFrom, trackEnd, std::max(0, X(scene.animationReserved)), std::min(X(end), w + 4));
  if (end != 0) {
    const int xs = X(scene.animationReserved), xe = X(end);
    if (xs >= -15 && xs <= w - 1) DrawMark(painter, xs, y0, kMarkStart);
    if (xe >= 0 && xe <= w + 14) DrawMark(painter, xe - 8, y0, kMarkEnd);
  }
  if (xc >= trackFrom && xc <= trackEnd) DrawTimeLine(painter, xc, y0 + 7, height());
  const int guide = DragGuideX();
  if (guide > 0) {
    DrawTimeLine(painter, guide, 0, y0);
    if (guide >= trackFrom && guide <= trackEnd) DrawTimeLine(painter, guide, y0 + 7, height());
  }
  // Ticks and their labels.
  QFont font("Arial");
  font.setPixelSize(10);
  painter.setFont(font);
  for (double tick : timebar::TickTimes(view)) {
    const int x = static_cast<int>((tick - view.start) * w / view.span - 1);
    // The list holds one tick past the right edge, which ends the loop here.
    if (x > w) break;
    GdiLine(painter, x, 0, x, 20, Qt::black);
    if (tick >= 0) {
      char label[32];
      std::snprintf(label, sizeof label, "%.02f", tick);
      const QString text = QString::fromLatin1(label);
      const QRect box = painter.fontMetrics().boundingRect(text);
      const QRect at(x + 2, 10, box.width() + 1, painter.fontMetrics().height());
      // White behind the label hides the lines already drawn there, so the number stays readable.
      painter.fillRect(at, Qt::white);
      painter.setPen(Qt::black);
      painter.drawText(at, Qt::AlignLeft | Qt::AlignTop, text);
    }
  }
  if (xc >= -7.5 && xc <= w + 7.5) DrawMark(painter, static_cast<int>(xc - 6.5), 0, kMarkCurrent);
  const std::vector<float>& times = panel_.KeyTimes();
  const float tolerance = KeyTolerance(scene);
  for (int i = 0; i < static_cast<int>(times.size()); ++i) {
    const double x = X(times[i]);
    if (x < -7.5 || x > w + 7.5) continue;
    const bool atTime = std::abs(times[i] - scene.currentTime) < tolerance;
    // Painting also selects: with no key selected and no left drag running, the key at the current
    // time becomes the target of Delete and of the menu.
    if (keyIndex_ == -1 && !leftMode_ && atTime) keyIndex_ = i;
    DrawMark(painter, static_cast<int>(x - 7.5), h - 10, i == keyIndex_ || atTime ? kMarkKeyHighlighted : kMarkKey);
  }
  DrawBorder(painter, true);
}

// Property -1 moves the keys of all the camera's properties at that time.
bool TTimeBar::DragKey(int dx, QPoint point, Qt::KeyboardModifiers modifiers) {
  TCamera* camera = ActiveCamera(Scene());
  return camera && MoveKey(*camera, -1, dx, point, modifiers);
}

void TTimeBar::Zoom(int x) {
  // The present span and not the one at the press, because ViewStart already includes the
  // correction of earlier zoom steps. Mixing the two would make the time under the press point
  // drift.
  const double before = panel_.ViewSpan;
  const double after = timebar::RulerZoomSpan(spanAtPress_, x, press_.x());
  panel_.ViewStart = timebar::StartKeepingPress(panel_.ViewStart, press_.x(), W(), before, after);
  panel_.ViewSpan = after;
}

void TTimeBar::DeleteKey() {
  const std::vector<float> times = panel_.KeyTimes();
  if (keyIndex_ < 0 || keyIndex_ >= static_cast<int>(times.size())) {
    CurrentUiContext().Beep();
    return;
  }
  TEnableDrawMainThread suspended;
  TKorChild& window = panel_.SceneWindow();
  // Saved before the deletion, so undo can bring the key back.
  window.SaveUndoSelectedOrAnimated(1);
  if (TCamera* camera = ActiveCamera(Scene())) camera->DeleteKeyFrame(times[keyIndex_]);
  // The old index would now point at the following key.
  keyIndex_ = -1;
  panel_.Refresh();
  panel_.CurrentTimeChanged(Id());
}

// ---- the property bar ----

bool TAnimPropertyTimeBar::PropertyOfRow(int row, BasicObject*& object, int& property) const {
  // object and property are written on success alone; for a row that is missing, is no property or
  // has no parent they keep the caller's values.
  const TreeRows& rows = panel_.Rows();
  if (!rows.IsRow(row) || rows.Items[row].Kind != TListItem::kProperty || !rows.Items[row].Parent) return false;
  object = rows.Items[row].Parent;
  property = rows.Items[row].Property;
  return true;
}

// Asks the object on each call, so the result is current even in the middle of a drag. Rows that
// are not properties have no keys here.
std::vector<float> TAnimPropertyTimeBar::RowKeys(int row) const {
  BasicObject* object = nullptr;
  int property = -1;
  if (!PropertyOfRow(row, object, property)) return {};
  TArray<float> times(1, 0, 1);
  object->GetAnimPropertyKeyFrames(property, times);
  return Sorted(times);
}

std::vector<float> TAnimPropertyTimeBar::BarKeys() const { return RowKeys(keyRow_); }

int TAnimPropertyTimeBar::RowAt(int y) const {
  TOwnerDrawList* list = panel_.List();
  // A negative y is refused, because integer division would round small ones to 0 and give the top
  // row.
  if (!list || y < 0) return -1;
  const int row = list->TopIndex() + y / TTimeLine::kRowHeight;
  return panel_.Rows().IsRow(row) ? row : -1;
}

bool TAnimPropertyTimeBar::HitCurrentTime(QPoint point) const {
  return std::abs(point.x() - X(Scene().currentTime)) <= 2;
}

TTimeBarBase::KeyHit TAnimPropertyTimeBar::KeyAtPoint(QPoint point) const {
  const int row = RowAt(point.y());
  if (row < 0) return {};
  const std::vector<float> times = RowKeys(row);
  for (int i = 0; i < static_cast<int>(times.size()); ++i)
    if (std::abs(point.x() - X(times[i])) <= 2) return {i, row};
  // No key was hit, but the row is still reported so that AfterPress can store it.
  return {-1, row};
}

void TAnimPropertyTimeBar::AfterPress(QPoint point) { keyRow_ = KeyAtPoint(point).row; }

// Paints the visible rows in bands, each with its track, its piece of the time lines and its keys.
void TAnimPropertyTimeBar::Draw(QPainter& painter) {
  TPaysage& scene = Scene();
  const int w = W();
  const timebar::View view = View();
  GdiFillRect(painter, 0, 0, width(), height(), Qt::white);
  if (view.start < 0) GdiFillRect(painter, 0, 0, X(0), height(), kLightGrey);
  const int band = TTimeLine::kRowHeight;
  const TreeRows& rows = panel_.Rows();
  TOwnerDrawList* list = panel_.List();
  const int top = list ? list->TopIndex() : 0;
  const int xc = X(scene.currentTime) - 1;
  const int guide = DragGuideX();
  const float tolerance = KeyTolerance(scene);
  for (int row = top; rows.IsRow(row); ++row) {
    const int bandTop = (row - top) * band;
    if (bandTop >= height()) break;
    const std::vector<float> times = RowKeys(row);
    const int y0 = static_cast<int>(band / 2.0 + bandTop - 3);
    // Stays -1 for a row without a track, so the time lines below start at the top of the band.
    int trackEnd = -1;
    if (rows.Items[row].Kind == TListItem::kProperty && !times.empty()) {
      trackEnd = std::min(X(times.back()), w + 4);
      int y = y0;
      DrawTrack(painter, y, std::max(0, X(0)), trackEnd, 0, 0);
    }
    // Equal to the y0 of the next band, so the pieces of a vertical line join from row to row and
    // stop where the next track begins.
    const int bottom = static_cast<int>(bandTop + 1.5 * band - 3);
    for (int x : {xc, guide > 0 ? guide : -1})
      if (x >= 0 && x < w) DrawTimeLine(painter, x, x < trackEnd ? y0 + 7 : bandTop, bottom);
    for (int i = 0; i < static_cast<int>(times.size()); ++i) {
      const double x = X(times[i]);
      if (x < -7.5 || x > w + 7.5) continue;
      const bool atTime = std::abs(times[i] - scene.currentTime) < tolerance;
      // The row is stored with the index, because an index says nothing here without its row. The
      // topmost visible row with a key at the current time is chosen.
      if (keyIndex_ == -1 && !leftMode_ && atTime) keyIndex_ = i, keyRow_ = row;
      const bool highlighted = (i == keyIndex_ && row == keyRow_) || atTime;
      DrawMark(painter, static_cast<int>(x - 7.5), bandTop + band - 10, highlighted ? kMarkKeyHighlighted : kMarkKey);
    }
  }
  DrawBorder(painter, false);
}

bool TAnimPropertyTimeBar::DragKey(int dx, QPoint point, Qt::KeyboardModifiers modifiers) {
  BasicObject* object = nullptr;
  int property = -1;
  return PropertyOfRow(keyRow_, object, property) && MoveKey(*object, property, dx, point, modifiers);
}

// The start is left alone, so the zoom is fixed at the left edge, whereas the ruler holds the time
// under the press point.
void TAnimPropertyTimeBar::Zoom(int x) { panel_.ViewSpan = timebar::PropertyBarZoomSpan(spanAtPress_, x, press_.x()); }

void TAnimPropertyTimeBar::DeleteKey() {
  const TreeRows& rows = panel_.Rows();
  if (keyIndex_ < 0 || !rows.IsRow(keyRow_)) return;
  TEnableDrawMainThread suspended;
  const TListItem& item = rows.Items[keyRow_];
  if (item.Kind == TListItem::kProperty && item.Parent) {
    const std::vector<float> times = RowKeys(keyRow_);
    if (keyIndex_ < static_cast<int>(times.size())) item.Parent->DeletePropertyKeyFrame(item.Property, times[keyIndex_]);
  } else if (item.Object) {
    TArray<float> all(1, 0, 1);
    item.Object->GetAllKeyFrameList(all);
    const std::vector<float> times = Sorted(all);
    if (keyIndex_ < static_cast<int>(times.size())) item.Object->DeleteKeyFrame(times[keyIndex_]);
  }
  // Both are reset before the refresh, since the row and index may no longer name the same key.
  keyIndex_ = -1, keyRow_ = -1;
  panel_.Refresh();
  panel_.CurrentTimeChanged(Id());
}
