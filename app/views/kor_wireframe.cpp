#include "app/views/kor_wireframe.h"

#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

#include "app/platform/gui_thread.h"
#include "app/platform/menu.h"
#include "app/render/render_job.h"
#include "app/render/render_overlay.h"
#include "app/views/caption_picture.h"
#include "app/views/draw_thread.h"
#include "app/views/view_owner.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

ViewOwner::~ViewOwner() = default;

namespace {

// A picture's rows as the screen shows them (its memory holds the bottom row first).
QImage ImageOf(const TDib24& picture) {
  const AccesDib24 access(picture);
  const PixelBuffer24 pixels = access.Buffer();
  if (!pixels.bits) return {};
  const QImage rows(pixels.bits, pixels.width, pixels.height, pixels.RowSize(), QImage::Format_BGR888);
  return rows.mirrored(false, true);
}

QColor ColourOf(CaptionColour c) { return QColor(c.red, c.green, c.blue); }

}  // namespace

class WireFrameWidget final : public QWidget {
 public:
  WireFrameWidget(TKorWireFrame& view, QWidget* parent) : QWidget(parent), view_(view) {
    // Every pixel is ours: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { view_.Paint(*this, event->rect()); }
  void resizeEvent(QResizeEvent* event) override { view_.EvSize(event->size().width(), event->size().height()); }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) view_.LButtonDown(at);
    else if (event->button() == Qt::RightButton) view_.RButtonDown(at);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) view_.LButtonDblClk(event->position().toPoint());
    else mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton)
      view_.ContextMenu(event->position().toPoint(), event->globalPosition().toPoint());
  }

 private:
  TKorWireFrame& view_;
};

// The drawing thread's finished pictures reach the view through queued calls
// on the GUI thread. A call that finds the view gone frees its picture.
class TKorWireFrame::HandOver final : public PictureSink {
 public:
  explicit HandOver(TKorWireFrame& view) : view_(std::make_shared<TKorWireFrame*>(&view)) {}
  ~HandOver() override { *view_ = nullptr; }

  void PictureFinished(ViewCore&, std::unique_ptr<TDib24> picture) override {
    auto held = std::make_shared<std::unique_ptr<TDib24>>(std::move(picture));
    PostToGui([view = view_, held] {
      if (TKorWireFrame* target = *view) target->TakeHandedOver(std::move(*held));
    });
  }

 private:
  std::shared_ptr<TKorWireFrame*> view_;  // read and cleared on the GUI thread only
};

bool& TKorWireFrame::ViewClicked() {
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

TKorWireFrame::~TKorWireFrame() { core_.SetPictureSink(nullptr); }

QWidget* TKorWireFrame::MakeWidget(QWidget* parentWidget) { return new WireFrameWidget(*this, parentWidget); }

void TKorWireFrame::SetupWindow() {
  TEnableDrawMainThread parked;
  TPaysage& scene = views_.ViewedScene();
  core_.GuiInfo().scene = &scene;
  core_.ArmForObjects(scene.objects ? scene.objects->GetItemsInContainer() : 0);
}

void TKorWireFrame::SetCaption(const std::string& caption) {
  caption_ = caption;
  PaintCaption();
}

void TKorWireFrame::PaintCaption() {
  const int width = core_.ClientWidth();
  if (width <= 0) return;
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
  font.setPixelSize(10);
  font.setWeight(QFont::Black);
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
    painter.end();
    captions_[active ? 1 : 0] = std::move(image);
  }
  if (Widget()) Widget()->update(0, 0, width, kCaptionHeight);
}

const QImage& TKorWireFrame::FramePicture() {
  const int width = core_.ClientWidth(), height = core_.ClientHeight();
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
    now = core_.PaintPicture(views_.ViewedScene());
    shown = now.get();
  }
  if (!shown) return;
  QImage picture = ImageOf(*shown);
  if (kind_ == 0 && MainViewRenderShown && overlay_ && !picture.isNull()) {
    // The render over the view, each pixel at its place counted from the bottom.
    CopyRenderRows(*overlay_, {picture.bits(), picture.width(), picture.height(),
                               static_cast<std::int32_t>(picture.bytesPerLine()), true},
                   overlayArea_);
  }
  painter.drawImage(draw.left, draw.top, picture);
}

void TKorWireFrame::TakeHandedOver(std::unique_ptr<TDib24> picture) {
  // A picture finished before a change, or one overtaken by a newer drawing,
  // would show what the scene no longer holds.
  if (!picture || core_.NeedsSynchronousPaint()) return;
  core_.DrawOverlays(*picture, views_.ViewedScene());
  if (core_.TakePicture(std::move(picture)) && Widget()) {
    const TRect draw = GetDrawRect();
    Widget()->update(draw.left, draw.top, draw.Width(), draw.Height());
  }
}

void TKorWireFrame::EvSize(int width, int height) {
  {
    TEnableDrawMainThread parked;
    if (!core_.SetClientSize(width, height)) return;  // minimised: the old pictures stay
  }
  PaintCaption();
  views_.RedrawAllViews();
  if (Widget()) Widget()->update();
}

void TKorWireFrame::Activate() {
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
  return widget && widget->parentWidget() && widget->geometry() == widget->parentWidget()->rect();
}

void TKorWireFrame::LButtonDown(QPoint) {
  ViewClicked() = true;
  if (!Active) Activate();
}

void TKorWireFrame::LButtonDblClk(QPoint point) {
  QWidget* widget = Widget();
  if (widget && point.y() < kCaptionHeight) {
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

void TKorWireFrame::RButtonDown(QPoint point) { rightPress_ = point; }

void TKorWireFrame::ContextMenu(QPoint point, QPoint globalPoint) {
  if (ManualZoom) {
    ManualZoom = false;
    return;
  }
  const QPoint moved = point - rightPress_;
  if (!ContextMenuOpens(moved.x(), moved.y(), QApplication::startDragDistance(), false)) return;
  QMenu* menu = MakeContextMenu().release();
  menu->setParent(Widget(), menu->windowFlags());
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(globalPoint);
}

std::unique_ptr<QMenu> TKorWireFrame::MakeContextMenu() {
  ContextMenuState state = views_.SelectionForMenu();
  state.kind = static_cast<EViewType>(kind_);
  state.hitCode = hitCode_;
  auto menu = std::make_unique<QMenu>();
  TWindow& target = views_.CommandWindow();
  for (const ContextMenuItem& item : BuildViewContextMenu(state)) {
    if (item.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(MenuText(item.text));
    action->setData(item.id);
    action->setEnabled(item.enabled && target.RouteHandles(item.id));
    QObject::connect(action, &QAction::triggered, [&target, id = item.id] { target.SendCommand(id); });
  }
  return menu;
}

void TKorWireFrame::PrepareForRender(DisplayPicture& display, bool areaSet) {
  overlay_ = &display;
  overlayArea_ = areaSet;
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
  const int top = std::max(height - 1 - high, 0), bottom = std::min(height - 1 - low, height - 1);
  if (top <= bottom) Widget()->update(draw.left, draw.top + top, core_.PictureWidth(), bottom - top + 1);
}

void TKorWireFrame::KeepRenderedPicture() {
  core_.DropPendingDrawing();
  if (Widget()) Widget()->update();
}
