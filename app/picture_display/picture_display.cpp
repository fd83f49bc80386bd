/*
 * Keeps each control's picture in an off-screen image and paints the window from it. A constructor
 * places the widget, binds its id to the parent window, then sizes and clears the picture. After
 * that the owner changes the picture through BeginDraw and EndDraw or ShowPicture, which ask for
 * an update; Qt later calls paintEvent, and the virtual EvPaint copies the picture and lays the
 * frame, selection and focus marks over it. Mouse events go out to the parent window as commands,
 * or to a callback as messages.
 */
#include "app/picture_display/picture_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/platform/gdi_painting.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/window.h"
#include "engine/foundation/dib24.h"

TFen::TFen(int left, int top, int right, int bottom, TWindow* parent) : TFen(left, top, right - left, bottom - top, 0, parent) {}

TFen::TFen(int x, int y, int width, int height, int id, TWindow* parent)
    : QWidget(parent ? parent->Widget() : nullptr), parent_(parent), id_(id) {
  Place(x, y, width, height);
}

TFen::TFen(int resourceId, TWindow* parent) : QWidget(nullptr), parent_(parent), id_(resourceId) {
  QWidget* place = parent ? parent->Control(resourceId) : nullptr;
  QWidget* parentWidget = place ? place->parentWidget() : parent ? parent->Widget() : nullptr;
  // setParent hides the widget, so the show() in Place must come after it. With no control to
  // replace, the rectangle is empty and the widget gets size 0 x 0.
  setParent(parentWidget);
  const QRect r = place ? place->geometry() : QRect();
  if (place) {
    place->setObjectName(QString());
    place->hide();
    place->deleteLater();
  }
  Place(r.x(), r.y(), r.width(), r.height());
}

void TFen::Place(int x, int y, int width, int height) {
  setGeometry(x, y, std::max(width, 0), std::max(height, 0));
  setFocusPolicy(Qt::ClickFocus);
  if (parent_ && id_) parent_->Bind(this, id_);
  show();
}

void TFen::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's default handler calls mousePressEvent, so a notifying display also reports the second
  // press of a double click.
  QWidget::mouseDoubleClickEvent(event);
  if (parent_) parent_->SendCommand(id_, 5, this);
}

void TFen::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (clickNotify_ && parent_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    parent_->SendCommand(id_, 0, this);
}

QColor TAffichageImage::ButtonFace() { return QColor(192, 192, 192); }

TAffichageImage::TAffichageImage(int left, int top, int right, int bottom, TWindow* parent, int style)
    : TFen(left, top, right, bottom, parent), style_(style) {
  SetUp();
}

TAffichageImage::TAffichageImage(int x, int y, int width, int height, int id, TWindow* parent, int style)
    : TFen(x, y, width, height, id, parent), style_(style) {
  SetUp();
}

TAffichageImage::TAffichageImage(int resourceId, TWindow* parent, int style) : TFen(resourceId, parent), style_(style) {
  SetUp();
}

// Runs inside the constructor, where Framed() is still this class's version: a bordered display
// counts as unframed here and grows its own window afterwards. The picture takes its size before
// the window grows: style 1 at (10, 10), 100 x 100 gives a 100 x 100 picture in a window at (7,
// 7), 106 x 106.
void TAffichageImage::SetUp() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  const bool inner = (style_ & StyleInnerMargin) != 0;
  const int margin = inner && Framed() ? 6 : 0;
  // At least 1 x 1, because a QImage without pixels is null and cannot be painted on.
  picture_ = QImage(std::max(1, width() - margin), std::max(1, height() - margin), QImage::Format_RGB32);
  Clear();
  // The frame lies outside the area given to the picture.
  if (!inner && Framed()) setGeometry(x() - 3, y() - 3, width() + 6, height() + 6);
}

QPainter* TAffichageImage::BeginDraw() { return new QPainter(&picture_); }

void TAffichageImage::EndDraw(QPainter* painter) {
  // Deleting the painter ends the drawing, which must happen before the picture is copied or
  // another painter opened on it.
  delete painter;
  update();
}

void TAffichageImage::Clear() {
  QPainter* painter = BeginDraw();
  painter->fillRect(picture_.rect(), ButtonFace());
  EndDraw(painter);
}

QRect TAffichageImage::GetPictureRect() const {
  const int margin = Framed() ? 6 : 0;
  return QRect(0, 0, width() - margin, height() - margin);
}

void TAffichageImage::Resize(int width, int height) {
  resize(width, height);
  picture_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
}

void TAffichageImage::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void TAffichageImage::ShowPicture(const TDib24& picture, int left, int top) {
  AccesDib24 bits(picture);
  if (bits.GetBits() && left >= 0 && top >= 0) {
    const int w = std::min(picture.Width(), picture_.width() - left), h = std::min(picture.Height(), picture_.height() - top);
    for (int y = 0; y < h; ++y) {
      // Rows are stored bottom-up, blue byte first: for a picture 50 high, y = 0 reads row 49. A
      // picture reaching past the right or bottom edge is cut off there, and a negative left or
      // top copies nothing.
      const std::uint8_t* row = bits.GetBits() + static_cast<std::ptrdiff_t>(picture.Height() - 1 - y) * picture.Stride();
      auto* out = reinterpret_cast<QRgb*>(picture_.scanLine(top + y)) + left;
      for (int x = 0; x < w; ++x) out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
  }
  update();
}

void TAffichageImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  EvPaint(painter);
}

void TAffichageImage::EvPaint(QPainter& painter) {
  const int at = Framed() ? 3 : 0;
  // The widget is marked opaque, so Qt erases nothing beforehand and this fill must cover the
  // whole window.
  painter.fillRect(rect(), ButtonFace());
  painter.drawImage(at, at, picture_);
  const int w = width(), h = height();
  if ((style_ & StyleSunken) && !(style_ & StyleSelectable)) DrawSunkenFrame(painter, 0, 0, w, h);
  if ((style_ & StyleSunken) && (style_ & StyleSelectable)) {
    painter.setPen(QPen(selected_ ? QColor(Qt::black) : ButtonFace(), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // drawRect's outline runs through 1 and w - 2, so the 3-pixel pen fills the band exactly: for
    // w = 56, columns 0 to 2 and 53 to 55.
    painter.drawRect(QRect(QPoint(1, 1), QPoint(w - 3, h - 3)));
    if (!selected_) DrawSunkenFrame(painter, 0, 0, w, h);
  }
  if ((style_ & StyleFocus) && focused_ && hasFocus()) DrawFocusRect(painter);
}

void TAffichageImage::DrawFocusRect(QPainter& painter) const { GdiFocusRect(painter, 4, 4, width() - 5, height() - 5); }

void TAffichageImage::focusInEvent(QFocusEvent* event) {
  if (style_ & StyleFocus) {
    focused_ = true;
    update();
  }
  // Qt's handler also updates a widget that accepts focus; the bordered display, having style 0,
  // gets its repaint from here.
  QWidget::focusInEvent(event);
}

void TAffichageImage::focusOutEvent(QFocusEvent* event) {
  if (style_ & StyleFocus) {
    focused_ = false;
    update();
  }
  QWidget::focusOutEvent(event);
}

TAffichageImageBordure::TAffichageImageBordure(int left, int top, int right, int bottom, TWindow* parent)
    : TAffichageImage(left, top, right, bottom, parent, 0) {
  SetUp();
}

TAffichageImageBordure::TAffichageImageBordure(int x, int y, int width, int height, int id, TWindow* parent)
    : TAffichageImage(x, y, width, height, id, parent, 0) {
  SetUp();
}

TAffichageImageBordure::TAffichageImageBordure(int resourceId, TWindow* parent) : TAffichageImage(resourceId, parent, 0) {
  SetUp();
}

void TAffichageImageBordure::SetUp() {
  // The base made the picture of the size given (style 0); the frame goes
  // around it.
  setGeometry(x() - 3, y() - 3, width() + 6, height() + 6);
}

void TAffichageImageBordure::PlaceSquare(int side) {
  // The frame is around the resource's rectangle.
  const QRect resource(x() + 3, y() + 3, width() - 6, height() - 6);
  QPoint at = resource.topLeft();
  if (CurrentScreenMetrics().logicalDpi > 96)
    at += QPoint((resource.width() - side) / 2, (resource.height() - side) / 2);
  // Resize shrinks the window to the bare picture, so the old rectangle is read before it and the
  // frame added back after. With large fonts, side 60 in a resource of 100 x 80 at (10, 10) moves
  // to (30, 20), the window to (27, 17).
  Resize(side, side);
  setGeometry(at.x() - 3, at.y() - 3, side + 6, side + 6);
}

void TAffichageImageBordure::EvPaint(QPainter& painter) {
  const int w = width(), h = height();
  painter.fillRect(rect(), ButtonFace());
  painter.drawImage(3, 3, Picture());
  DrawSunkenFrame(painter, 0, 0, w, h);
  if (hasFocus()) DrawFocusRect(painter);
  if (highlight_) {
    // Each line leaves out its end point, which the next one starts on, so every edge pixel is
    // drawn once and each corner takes the colour of the line starting there.
    GdiLine(painter, 0, h - 1, w - 1, h - 1, HighlightLight());
    GdiLine(painter, w - 1, h - 1, w - 1, 0, HighlightLight());
    GdiLine(painter, w - 1, 0, 0, 0, HighlightDark());
    GdiLine(painter, 0, 0, 0, h - 1, HighlightDark());
  }
}

void TAffichageImageBordure::SetHighlight(bool on) {
  if (!on && !highlight_) return;
  highlight_ = on;
  // The outline lies on the window's edge; off, the button face there.
  update();
}

void TAffichageImageNotify::Send(int message, QPoint local, bool clamp) {
  // Qt keeps sending events to the pressed control when the pointer leaves it. In a 100 x 50
  // control, (500, -80) becomes (99, 0).
  if (clamp) local = QPoint(std::clamp(local.x(), 0, width() - 1), std::clamp(local.y(), 0, height() - 1));
  if (notify_) notify_(message, Id(), mapToParent(local));
}

void TAffichageImageNotify::mousePressEvent(QMouseEvent* event) {
  TAffichageImage::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) Send(kLeftButtonDown, event->position().toPoint(), false);
}

void TAffichageImageNotify::mouseMoveEvent(QMouseEvent* event) {
  TAffichageImage::mouseMoveEvent(event);
  Send(kMouseMove, event->position().toPoint(), true);
}

void TAffichageImageNotify::mouseReleaseEvent(QMouseEvent* event) {
  // The base handler comes first, so with click notification on the parent gets its command before
  // the callback gets the release.
  TAffichageImage::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) Send(kLeftButtonUp, event->position().toPoint(), true);
}
