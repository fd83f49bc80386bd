/*
 * Runs one view window of the scene: its frame and caption, its picture, and the mouse, key, tool
 * and material-drop input. WireFrameWidget hands Qt's events to TKorWireFrame, which moves points
 * into picture coordinates, passes them to the ViewTools shared by the views and then refreshes
 * the cursor and the widget. Pictures arrive by two paths: a drawing finished in the background
 * comes through HandOver to TakeHandedOver and is kept by core_, while Paint draws one itself if
 * the kept one is stale or absent. A render writes into the kept picture after PrepareForRender.
 */
#include "app/views/kor_wireframe.h"

#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "app/platform/gui_thread.h"
#include "app/platform/key_state.h"
#include "app/platform/menu.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/pointer_screen.h"
#include "app/platform/tool_cursors.h"
#include "app/platform/trackball_images.h"
#include "app/render/render_job.h"
#include "app/render/render_overlay.h"
#include "app/views/caption_picture.h"
#include "app/views/drag_drop.h"
#include "app/views/draw_thread.h"
#include "app/views/hit_codes.h"
#include "app/views/material_drag_record.h"
#include "app/views/tool_owner.h"
#include "app/views/view_drop.h"
#include "app/views/view_tips.h"
#include "app/views/view_owner.h"
#include "app/views/view_picking.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

ViewOwner::~ViewOwner() = default;

namespace {

// A picture's rows as the screen shows them (its memory holds the bottom row first).
QImage ImageOf(const TDib24& picture) {
  const AccesDib24 access(picture);
  const PixelBuffer24 pixels = access.Buffer();
  if (!pixels.bits) return {};
  // This QImage merely wraps the picture's memory. The mirrored copy below owns its pixels, so the
  // result can be used after the access has ended and changed without touching the picture.
  const QImage rows(pixels.bits, pixels.width, pixels.height, pixels.RowSize(), QImage::Format_BGR888);
  return rows.mirrored(false, true);
}

QColor ColourOf(CaptionColour c) { return QColor(c.red, c.green, c.blue); }

int KeysOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? kKeyShift : 0) | (modifiers & Qt::ControlModifier ? kKeyCtrl : 0);
}

// The message's keys with what the keyboard holds now.
int WithKeyboard(int keys) {
  if (IsKeyDown(Key::Shift)) keys |= kKeyShift;
  if (IsKeyDown(Key::Ctrl)) keys |= kKeyCtrl;
  return keys;
}

// The trackball images as the marks blit them: rows bottom-up, blue first.
const TrackBallPictures& BallPictures() {
  // These images stay alive for the whole run because the buffers built below point straight into
  // their pixels.
  static const std::array<QImage, 2> rows = [] {
    std::array<QImage, 2> r;
    for (int i = 0; i < 2; ++i)
      r[i] = TrackBallImages()[static_cast<std::size_t>(i)].convertToFormat(QImage::Format_BGR888).mirrored(false, true);
    return r;
  }();
  static const TrackBallPictures balls = [] {
    TrackBallPictures b;
    PixelBuffer24* both[2] = {&b.large, &b.small};
    for (int i = 0; i < 2; ++i) {
      const QImage& image = rows[static_cast<std::size_t>(i)];
      // QImage chooses its own row length, and the buffer carries none. If the two differ, rows
      // would be read askew, so that ball keeps its default buffer.
      if (image.bytesPerLine() != PixelBuffer24::RowSizeFor(image.width())) continue;
      *both[i] = {image.width(), image.height(), const_cast<std::uint8_t*>(image.constBits())};
    }
    return b;
  }();
  return balls;
}

// Drawn twice, each of these inverted drawings leaves the picture as it was.
void InvertPixel(QImage& image, int x, int y) {
  // Points outside the image are ignored, so the line and rectangle drawings need no clipping of
  // their own.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
  // Needs 32-bit pixels. The alpha byte is forced back to ff after the inversion: 0xff808080
  // becomes 0xff7f7f7f, and a second pass gives 0xff808080 again.
  row[x] = ~row[x] | 0xff000000u;
}

// The focus rectangle: every other pixel of its border, right and bottom
// exclusive, corners in any order.
void InvertFocusRect(QImage& image, TRect r) {
  const int l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  const int rt = std::max(r.left, r.right), b = std::max(r.top, r.bottom);
  if (l == rt || t == b) return;
  // No pixel may be inverted twice, or it would vanish from the border. So a rectangle one pixel
  // high gets one row, and the sides start at t + 2, since the top row has done the corner. For
  // (0, 0)-(5, 4), x = 0, 2, 4 are inverted in rows 0 and 3, then y = 2 at x = 0 and 4.
  for (int x = l; x < rt; x += 2) {
    InvertPixel(image, x, t);
    if (b - 1 != t) InvertPixel(image, x, b - 1);
  }
  for (int y = t + 2; y < b - 1; y += 2) {
    InvertPixel(image, l, y);
    if (rt - 1 != l) InvertPixel(image, rt - 1, y);
  }
}

// A dotted line, every other pixel from the first.
void InvertDottedLine(QImage& image, int x0, int y0, int x1, int y1) {
  // Bresenham's algorithm with one error term for both axes; i counts the steps, so the dots
  // follow the path and not x or y. From (0, 0) to (4, 2) it visits (0, 0), (1, 1), (2, 1), (3,
  // 2), (4, 2) and inverts the first, third and last. Equal end points give one dot.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int i = 0;; ++i) {
    if (i % 2 == 0) InvertPixel(image, x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

}  // namespace

// Holds no state but a reference to its view, which must therefore outlive the events the widget
// receives.
class WireFrameWidget final : public QWidget {
 public:
  WireFrameWidget(TKorWireFrame& view, QWidget* parent) : QWidget(parent), view_(view) {
    // Every pixel is ours: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without focus the widget would get no key events, and the Space key could not change the
    // cursor.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);  // hover picks the cursor
    setAttribute(Qt::WA_AlwaysShowToolTips);  // tips in inactive windows too
  }

 protected:
  bool event(QEvent* event) override {
    // Tips are asked for when Qt wants one, as their text depends on what lies under the pointer.
    // An empty text hides a tip still on screen.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const std::string text = view_.TooltipAt(help->pos());
    if (text.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
    }
    return true;
  }
  void paintEvent(QPaintEvent* event) override { view_.Paint(*this, event->rect()); }
  void resizeEvent(QResizeEvent* event) override { view_.EvSize(event->size().width(), event->size().height()); }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const int keys = KeysOf(event->modifiers());
    if (event->button() == Qt::LeftButton) view_.LButtonDown(at, keys);
    else if (event->button() == Qt::RightButton) view_.RButtonDown(at, keys);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt sends the second press of a double click here instead of to mousePressEvent. For other
    // buttons it is passed on as a plain press, so that a quick second right click still has a
    // press before its release.
    if (event->button() == Qt::LeftButton) view_.LButtonDblClk(event->position().toPoint());
    else mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    view_.MouseMove(event->position().toPoint(), KeysOf(event->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const int keys = KeysOf(event->modifiers());
    // The menu waits for the release of the right button, because the press may have begun a drag.
    if (event->button() == Qt::LeftButton) view_.LButtonUp(at, keys);
    else if (event->button() == Qt::RightButton) view_.ContextMenu(at, event->globalPosition().toPoint(), keys);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Auto-repeat is filtered out, so holding Space down reports one press and one release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) view_.SpaceKey(true);
    else QWidget::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) view_.SpaceKey(false);
    else QWidget::keyReleaseEvent(event);
  }

 private:
  TKorWireFrame& view_;
};

// The drawing thread's finished pictures reach the view through queued calls
// on the GUI thread. A call that finds the view gone frees its picture.
class TKorWireFrame::HandOver final : public PictureSink {
 public:
  // The view's address sits in a shared cell. Queued calls hold the cell and not this object, so
  // they can still read it after the destructor has set it to null.
  explicit HandOver(TKorWireFrame& view) : view_(std::make_shared<TKorWireFrame*>(&view)) {}
  ~HandOver() override { *view_ = nullptr; }

  void PictureFinished(ViewCore&, std::unique_ptr<TDib24> picture) override {
    // A lambda that held the unique_ptr directly could not be copied. The shared holder allows
    // copies of the call while the picture keeps a single owner.
    auto held = std::make_shared<std::unique_ptr<TDib24>>(std::move(picture));
    PostToGui([view = view_, held] {
      if (TKorWireFrame* target = *view) target->TakeHandedOver(std::move(*held));
    });
  }

 private:
  std::shared_ptr<TKorWireFrame*> view_;  // read and cleared on the GUI thread only
};

// The view as a drop target of materials (it never starts a drag). Without
// the scene window's tools there is nothing to drop on.
class TKorWireFrame::MaterialTarget final : public TDragDrop {
 public:
  explicit MaterialTarget(TKorWireFrame& view) : TDragDrop(KorFormat::Material), view_(view) {}

 protected:
  void DragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys) override {
    TDragDrop::DragEnter(data, point, keys);
    ViewTools* tools = view_.views_.Tools();
    if (!Accepting() || !tools) return;
    ViewDropEnter(tools->Owner(), tools, SharedMaterialDrag());
    if (view_.Widget()) view_.Widget()->repaint();
  }
  bool DragOver(QPoint point, Qt::KeyboardModifiers keys) override {
    ViewTools* tools = view_.views_.Tools();
    if (!Accepting() || !tools || !SharedMaterialDrag().holding) return false;
    // Taken before ViewDropOver, which can change the selection; comparing the two afterwards
    // avoids a repaint for every small move of the pointer.
    const ObjectsList before = tools->Owner().ToolSelection();
    const bool copy = ViewDropOver(tools->Owner(), view_.core_, point.x() - kBorder, point.y() - kCaptionHeight,
                                   KeysOf(keys));
    // Only a change is drawn, at once.
    if (!(before == tools->Owner().ToolSelection()) && view_.Widget()) view_.Widget()->repaint();
    return copy;
  }
  void DragLeave() override {
    ViewTools* tools = view_.views_.Tools();
    if (tools && SharedMaterialDrag().holding) ViewDropLeave(tools->Owner(), tools, SharedMaterialDrag());
  }
  // Qt sends a drop or a leave, never both: taken or refused, the drop
  // ends the drag.
  bool Drop(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys) override {
    // The order of the tests matters: the base class handles the drop only if the data was
    // accepted and a material is held. DragLeave then runs whatever the result.
    const bool used = Accepting() && SharedMaterialDrag().holding && TDragDrop::Drop(data, point, keys);
    DragLeave();
    return used;
  }
  bool DataDropped(MemoryBlock& block) override {
    ViewTools* tools = view_.views_.Tools();
    return tools && ViewDropMaterial(tools->Owner(), block);
  }

 private:
  TKorWireFrame& view_;
};

bool& TKorWireFrame::ViewClicked() {
  // One flag for all views. LButtonDown sets it and LButtonDblClk reads it; the returned reference
  // lets other code change it.
  static bool clicked = false;
  return clicked;
}

TKorWireFrame::TKorWireFrame(TWindow* owner, ViewOwner& views, int kind, const char* caption)
    : TWindow(owner),
      views_(views),
      kind_(kind),
      caption_(caption ? caption : ""),
      core_(static_cast<EViewType>(kind)),
      handOver_(std::make_unique<HandOver>(*this)) {
  core_.SetPictureSink(handOver_.get());
}

TKorWireFrame::~TKorWireFrame() {
  // The drop target refers to this view, so it goes first. The sink is cleared before handOver_ is
  // destroyed with the members, so that core_ does not keep a pointer to it.
  materialTarget_.reset();
  core_.SetPictureSink(nullptr);
  Ungrab();
}

QWidget* TKorWireFrame::MakeWidget(QWidget* parentWidget) { return new WireFrameWidget(*this, parentWidget); }

void TKorWireFrame::SetupWindow() {
  // Held to the end of the function, across both the change of scene pointer and the arming for
  // its number of objects.
  TEnableDrawMainThread parked;
  TPaysage& scene = views_.ViewedScene();
  core_.GuiInfo().scene = &scene;
  core_.ArmForObjects(scene.objects ? scene.objects->GetItemsInContainer() : 0);
  // The target is made once; a repeated setup registers the same one with the current widget.
  if (!materialTarget_) materialTarget_ = std::make_unique<MaterialTarget>(*this);
  materialTarget_->RegisterDragDrop(Widget());
}

void TKorWireFrame::SetCaption(const std::string& caption) {
  caption_ = caption;
  PaintCaption();
}

void TKorWireFrame::PaintCaption() {
  const int width = core_.ClientWidth();
  // Before the first size is known there is nothing to paint. EvSize calls again once the width is
  // set.
  if (width <= 0) return;
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
  font.setPixelSize(10);
  font.setWeight(QFont::Black);
  // Both states are painted in advance, inactive at index 0 and active at 1, so a change of
  // activation needs no new caption picture.
  for (const bool active : {false, true}) {
    const TDib24 picture(width, kCaptionPictureHeight);
    if (!picture.HasPixels()) continue;
    {
      const AccesDib24 access(picture);
      PaintCaptionPicture(access.Buffer(), active);
    }
    QImage image = ImageOf(picture);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ColourOf(CaptionTitleColour(active)));
    painter.drawText(QRect(10, 3, width, kCaptionPictureHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromLatin1(caption_.c_str()));
    // The painter must let go of the image before it is moved into captions_.
    painter.end();
    captions_[active ? 1 : 0] = std::move(image);
  }
  if (Widget()) Widget()->update(0, 0, width, kCaptionHeight);
}

const QImage& TKorWireFrame::FramePicture() {
  const int width = core_.ClientWidth(), height = core_.ClientHeight();
  // The frame is rebuilt when the size or the active state differs from that of the kept one.
  // After a failed allocation a null image is kept, whose size of 0 x 0 makes the next call for a
  // real size try again.
  if (frame_.width() == width && frame_.height() == height && frameActive_ == Active) return frame_;
  TDib24 client(width, height);
  if (!client.HasPixels()) return frame_ = QImage();
  client.Blanc();
  {
    const AccesDib24 access(client);
    DrawViewFrame(access.Buffer(), Active);
  }
  frame_ = ImageOf(client);
  frameActive_ = Active;
  return frame_;
}

void TKorWireFrame::Paint(QWidget& widget, const QRect& area) {
  QPainter painter(&widget);
  const TRect draw = GetDrawRect();
  const QRect pictureArea(draw.left, draw.top, core_.PictureWidth(), core_.PictureHeight());
  // Updates that lie wholly inside the picture, as those during a render do, skip the frame and
  // caption.
  if (!pictureArea.contains(area)) {
    painter.drawImage(0, 0, FramePicture());
    painter.drawImage(0, 0, captions_[Active ? 1 : 0]);
  }
  if (pictureArea.isEmpty()) return;
  const TDib24* shown = core_.ShownPicture();
  std::unique_ptr<TDib24> now;
  // Stale or still being drawn in the background: the whole picture now,
  // the countdown left as it is.
  if (core_.NeedsSynchronousPaint() || !shown) {
    // This picture serves the current paint and is not handed to core_. Its marks must be added
    // here, whereas a kept picture got them in TakeHandedOver.
    now = core_.PaintPicture(views_.ViewedScene());
    if (now) DrawMarks(*now);
    shown = now.get();
  }
  if (!shown) return;
  // A copy with the top row first. The render and the tool drawings go onto this copy, so the kept
  // picture stays free of them.
  QImage picture = ImageOf(*shown);
  if (kind_ == 0 && MainViewRenderShown && overlay_ && !picture.isNull()) {
    // The render over the view, each pixel at its place counted from the bottom.
    CopyRenderRows(*overlay_, {picture.bits(), picture.width(), picture.height(),
                               static_cast<std::int32_t>(picture.bytesPerLine()), true},
                   overlayArea_);
  }
  // Drawn after the render rows, which would otherwise cover the rectangles and lines.
  PaintToolOverlay(picture);
  painter.drawImage(draw.left, draw.top, picture);
}

void TKorWireFrame::DrawMarks(TDib24& picture) {
  ViewTools* tools = views_.Tools();
  if (!tools || kind_ == 0) return;
  const SelectionMarks marks = ComputeSelectionMarks(core_, tools->Owner(), tools->materialDragOver);
  if (marks.shown) core_.DrawOverlays(picture, views_.ViewedScene(), &marks, &BallPictures());
}

void TKorWireFrame::PaintToolOverlay(QImage& picture) const {
  ViewTools* tools = views_.Tools();
  if (!tools) return;
  const ToolOverlay& o = tools->Overlay();
  // Drawn only in the view of the drag.
  if (!(o.band || o.zoomRect || o.renderRect || o.centreLine) || !toolDrag_ || picture.isNull()) return;
  // InvertPixel reads rows as 32-bit pixels, while ImageOf delivers three bytes per pixel.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  if (o.band) InvertFocusRect(picture, o.bandRect);
  if (o.zoomRect) InvertFocusRect(picture, o.zoom);
  if (o.renderRect) InvertFocusRect(picture, o.render);
  if (o.centreLine)
    InvertDottedLine(picture, ClampedPixel(o.lineX0), ClampedPixel(o.lineY0), ClampedPixel(o.lineX1),
                     ClampedPixel(o.lineY1));
}

void TKorWireFrame::TakeHandedOver(std::unique_ptr<TDib24> picture) {
  // A picture finished before a change, or one overtaken by a newer drawing,
  // would show what the scene no longer holds.
  if (!picture || core_.NeedsSynchronousPaint()) return;
  core_.DrawOverlays(*picture, views_.ViewedScene());
  DrawMarks(*picture);
  // The overlays and marks are already in the picture when core_ takes it, so Paint can show it as
  // it is. The area is updated only if core_ accepts the picture.
  if (core_.TakePicture(std::move(picture)) && Widget()) {
    const TRect draw = GetDrawRect();
    Widget()->update(draw.left, draw.top, draw.Width(), draw.Height());
  }
}

void TKorWireFrame::EvSize(int width, int height) {
  {
    // Ends with this block, before the redraw of all views is asked for.
    TEnableDrawMainThread parked;
    if (!core_.SetClientSize(width, height)) return;  // minimised: the old pictures stay
  }
  PaintCaption();
  views_.RedrawAllViews();
  if (Widget()) Widget()->update();
}

void TKorWireFrame::Activate() {
  // Called while the flags still show the previous active view, and not at all if this view is
  // already active.
  if (!Active) views_.ViewActivated();
  for (int i = 0; i < 4; ++i) {
    TKorWireFrame& view = views_.ViewAt(i);
    const bool active = &view == this;
    if (view.Active == active) continue;
    view.Active = active;
    if (view.Widget()) view.Widget()->update();
  }
  if (Widget()) {
    Widget()->setFocus();
    Widget()->raise();
  }
  views_.RedrawAllViews();
}

bool TKorWireFrame::Maximised() const {
  const QWidget* widget = Widget();
  // No flag records the state: a view counts as maximised while it fills its parent exactly.
  return widget && widget->parentWidget() && widget->geometry() == widget->parentWidget()->rect();
}

ToolEvent TKorWireFrame::EventAt(QPoint point, int keys, bool space) const {
  ToolEvent e;
  // From widget to picture coordinates: the point (kBorder, kCaptionHeight) becomes (0, 0), and a
  // point on the caption bar gets a negative y.
  e.x = point.x() - kBorder;
  e.y = point.y() - kCaptionHeight;
  e.keys = keys;
  e.space = space;
  return e;
}

void TKorWireFrame::Grab() {
  if (!Widget()) return;
  Widget()->grabMouse();
  SetMouseCapture(Widget());
}

void TKorWireFrame::Ungrab() {
  QWidget* widget = Widget();
  if (!widget) return;
  // Releases the grab only if this widget holds it, so a call without an earlier Grab, as from the
  // destructor, takes the mouse from no other widget.
  if (QWidget::mouseGrabber() == widget) widget->releaseMouse();
  ReleaseMouseCapture(widget);
}

void TKorWireFrame::SetCursorByName(const std::string& name) {
  // Kept even when there is no widget to show the cursor.
  cursorName_ = name;
  QWidget* widget = Widget();
  if (!widget) return;
  static const struct {
    const char* name;
    Qt::CursorShape shape;
  } kSystem[] = {{"Forbidden", Qt::ForbiddenCursor}, {"Cross", Qt::CrossCursor},       {"SizeAll", Qt::SizeAllCursor},
                 {"SizeVer", Qt::SizeVerCursor},     {"SizeHor", Qt::SizeHorCursor},   {"SizeBDiag", Qt::SizeBDiagCursor},
                 {"SizeFDiag", Qt::SizeFDiagCursor}, {"Arrow", Qt::ArrowCursor}};
  for (const auto& c : kSystem)
    if (name == c.name) return widget->setCursor(c.shape);
  // Names and cursors are matched by index, so both lists must keep the same order. A name found
  // in neither table falls through to the inherited cursor.
  const auto names = ToolCursorNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return widget->setCursor(ToolCursors()[i]);
  widget->unsetCursor();
}

void TKorWireFrame::UpdateCursor(QPoint point, int keys, bool space) {
  ViewTools* tools = views_.Tools();
  if (!tools) return;
  const ToolEvent e = EventAt(point, keys, space);
  // The main view's render area answers the pointer even while the view is
  // inactive, so that a press on its band edits the area.
  TPaysage& scene = views_.ViewedScene();
  if (kind_ == 0 && scene.renderAreaSet && !tools->Dragging() && !space && !tools->zoomArea &&
      !tools->selectRenderArea && !tools->selectRotationCentre)
    tools->SetHitCode(core_, HitTest(core_, tools->Owner(), ClampedPixel(e.x), ClampedPixel(e.y), true,
                                     (keys & kKeyShift) != 0));
  // Comes after the hit code is stored above, which LButtonDown also reads to decide whether a
  // press activates the view.
  SetCursorByName(tools->CursorFor(core_, e));
}

void TKorWireFrame::LButtonDown(QPoint point, int keys) {
  ViewTools* tools = views_.Tools();
  if (!tools) {
    ViewClicked() = true;
    if (!Active) Activate();
    return;
  }
  keys = WithKeyboard(keys);
  const bool space = IsKeyDown(Key::Space);
  const bool main = kind_ == 0;
  // A render area can be selected only in the main view, and a zoom area only in the others. A
  // press in the wrong view returns before focus, activation and grab.
  if ((tools->selectRenderArea && !main) || (tools->zoomArea && main)) {
    tools->LeftDown(core_, EventAt(point, keys, space), false);  // beeps, the mode goes off
    UpdateCursor(point, keys, space);
    return;
  }
  if (QWidget* widget = Widget()) {
    widget->setFocus();
    widget->raise();
  }
  ViewClicked() = true;
  bool activated = false;
  // A press on the render area's band in an inactive main view edits the area and leaves the
  // activation as it was.
  if (!Active && !(main && IsRenderAreaCode(tools->HitCode(core_)))) {
    Activate();
    activated = true;
  }
  if (point.y() < kCaptionHeight) return;
  // Grabbed before the tool starts, so that moves outside the widget still reach the drag.
  Grab();
  lastMove_ = point;
  toolDrag_ = tools->LeftDown(core_, EventAt(point, keys, space), activated);
  UpdateCursor(point, keys, space);
  if (Widget()) Widget()->update();
}

void TKorWireFrame::MouseMove(QPoint point, int keys) {
  ViewTools* tools = views_.Tools();
  if (!tools) return;
  keys = WithKeyboard(keys);
  const bool space = IsKeyDown(Key::Space);
  // A shown tip goes once the cursor moves.
  if (tools->tipShown && point != lastMove_) {
    QToolTip::hideText();
    tools->tipShown = false;
  }
  lastMove_ = point;
  // Read before Move, so the repaint depends on the state in which the move began.
  const bool dragging = tools->Dragging();
  tools->Move(core_, EventAt(point, keys, space), Active);
  UpdateCursor(point, keys, space);
  if (dragging && Widget()) Widget()->update();  // the inverted drawings follow
}

std::string TKorWireFrame::TooltipAt(QPoint point) {
  ViewTools* tools = views_.Tools();
  if (!tools) return {};
  const ToolEvent e = EventAt(point, WithKeyboard(0), IsKeyDown(Key::Space));
  const ViewTip tip = ViewTipText(core_, tools->Owner(), e.x, e.y, e.keys, e.space, Active);
  // MouseMove uses this flag to hide the tip at the next change of position.
  if (tip.shown) tools->tipShown = true;
  return tip.text;
}

void TKorWireFrame::LButtonUp(QPoint point, int keys) {
  ViewTools* tools = views_.Tools();
  // The second release of a double click ends no press.
  if (!tools || !tools->LeftDragging()) return;
  keys = WithKeyboard(keys);
  // A release away from the last move is a move there first.
  if (point != lastMove_) MouseMove(point, keys);
  const bool space = IsKeyDown(Key::Space);
  tools->LeftUp(core_, EventAt(point, keys, space));
  // From here on PaintToolOverlay draws nothing in this view, and the update below wipes the last
  // drawing.
  toolDrag_ = false;
  Ungrab();
  UpdateCursor(point, keys, space);
  if (Widget()) Widget()->update();
}

void TKorWireFrame::SpaceKey(bool down) {
  if (!views_.Tools() || !Widget()) return;
  // A key event carries no position, so the pointer is looked up. The key's new state is passed on
  // as given instead of being read from the keyboard.
  const QPoint at = Widget()->mapFromGlobal(CurrentPointerScreen().Position());
  UpdateCursor(at, WithKeyboard(0), down);
}

void TKorWireFrame::LButtonDblClk(QPoint point) {
  QWidget* widget = Widget();
  if (widget && point.y() < kCaptionHeight) {
    // A double click on the caption switches between filling the parent and the saved layout; the
    // click handling below still follows.
    if (Maximised()) {
      views_.RestoreViewLayout();
    } else if (QWidget* parent = widget->parentWidget()) {
      widget->setGeometry(parent->rect());
      widget->raise();
    }
  }
  if (ViewClicked())
    views_.ViewDoubleClicked();
  else
    LButtonDown(point);
}

void TKorWireFrame::RButtonDown(QPoint point, int keys) {
  // Stored before the test for tools, since ContextMenu measures the distance from here without
  // them too.
  rightPress_ = point;
  ViewTools* tools = views_.Tools();
  if (!tools) return;
  keys = WithKeyboard(keys);
  Grab();
  if (!Active) Activate();
  if (QWidget* widget = Widget()) {
    widget->setFocus();
    widget->raise();
  }
  if (point.y() < kCaptionHeight) return;
  const bool space = IsKeyDown(Key::Space);
  lastMove_ = point;
  tools->RightDown(core_, EventAt(point, keys, space));
  toolDrag_ = true;
  UpdateCursor(point, keys, space);
}

void TKorWireFrame::ContextMenu(QPoint point, QPoint globalPoint, int keys) {
  bool opens = false;
  if (ViewTools* tools = views_.Tools()) {
    keys = WithKeyboard(keys);
    const bool space = IsKeyDown(Key::Space);
    // With a drag running the tools decide whether the menu opens; otherwise the distance between
    // press and release does.
    if (tools->RightDragging()) {
      if (point != lastMove_) MouseMove(point, keys);
      opens = tools->RightUp(core_, EventAt(point, keys, space), Active);
    } else {
      // A press on the caption bar began no drag; a manual zoom ended by
      // this release opens nothing either.
      const QPoint moved = point - rightPress_;
      opens = !tools->manualZoom &&
              ContextMenuOpens(moved.x(), moved.y(), QApplication::startDragDistance(), false);
      tools->manualZoom = false;
    }
    toolDrag_ = false;
    Ungrab();
    UpdateCursor(point, keys, space);
    if (Widget()) Widget()->update();
  } else {
    const QPoint moved = point - rightPress_;
    opens = ContextMenuOpens(moved.x(), moved.y(), QApplication::startDragDistance(), false);
  }
  if (!opens) return;
  // Ownership passes to Qt: the widget becomes the parent, and the menu deletes itself after
  // hiding. popup returns at once, so a local owner would destroy the menu while it is open.
  QMenu* menu = MakeContextMenu().release();
  // Setting a parent without flags would reset them and turn the popup into an ordinary child
  // widget.
  menu->setParent(Widget(), menu->windowFlags());
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(globalPoint);
}

std::unique_ptr<QMenu> TKorWireFrame::MakeContextMenu() {
  ContextMenuState state = views_.SelectionForMenu();
  state.kind = static_cast<EViewType>(kind_);
  ViewTools* tools = views_.Tools();
  state.hitCode = tools ? tools->HitCode(core_) : 0;
  auto menu = std::make_unique<QMenu>();
  TWindow& target = views_.CommandWindow();
  for (const ContextMenuItem& item : BuildViewContextMenu(state)) {
    // An id of 0 marks a separator, so no command can use that number.
    if (item.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(MenuText(item.text));
    action->setData(item.id);
    action->setEnabled(item.enabled && target.RouteHandles(item.id));
    // The id is copied but the window is held by reference, so the command window must outlive the
    // menu.
    QObject::connect(action, &QAction::triggered, [&target, id = item.id] { target.SendCommand(id); });
  }
  return menu;
}

void TKorWireFrame::PrepareForRender(DisplayPicture& display, bool areaSet) {
  // Only the address is kept, so the display must live as long as Paint may show it.
  overlay_ = &display;
  overlayArea_ = areaSet;
  // Pending drawings go first, so that none replaces the picture stored next. That one is kept by
  // core_, as RenderPicture hands out its memory, and the immediate repaint shows it before rows
  // arrive.
  core_.DropPendingDrawing();
  core_.TakePicture(core_.PaintPicture(views_.ViewedScene()));
  if (Widget()) Widget()->repaint();
}

PictureBits TKorWireFrame::RenderPicture() {
  const TDib24* shown = core_.ShownPicture();
  if (!shown || !shown->HasPixels()) return {};
  // The block stays where it is while the picture lives; the render writes
  // through it between events.
  return PictureBits::Of(AccesDib24(*shown).Buffer());
}

void TKorWireFrame::UpdateRenderRows(int low, int high) {
  if (!Widget()) return;
  const TRect draw = GetDrawRect();
  const int height = core_.PictureHeight();
  // Render rows count from the bottom, widget rows from the top. With a height of 100, rows 10 to
  // 19 become 80 to 89, ten rows in all. Rows outside the picture are cut off, and a range wholly
  // outside updates nothing.
  const int top = std::max(height - 1 - high, 0), bottom = std::min(height - 1 - low, height - 1);
  if (top <= bottom) Widget()->update(draw.left, draw.top + top, core_.PictureWidth(), bottom - top + 1);
}

void TKorWireFrame::KeepRenderedPicture() {
  // A background drawing still pending would otherwise replace the rendered picture when it
  // finished.
  core_.DropPendingDrawing();
  if (Widget()) Widget()->update();
}
