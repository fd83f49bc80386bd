/*
 * Sizes and paints the text panes. The widest text is brought up to date inside sizeHint, so a
 * pane grows when its layout asks or, outside a layout, when SetText resizes it. The warning pane
 * does all its own drawing, and its flag changes the colour but not the size.
 */
#include "app/shell/warning_text_gadget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

TTextGadget::TTextGadget(int id, int widthInCharacters, QWidget* parent)
    : QLabel(parent), id_(id), characters_(widthInCharacters) {
  setObjectName(QString::number(id));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  resize(sizeHint());
}

void TTextGadget::SetText(const char* text) {
  setText(QString::fromLatin1(text ? text : ""));
  // Outside a layout nothing else sizes it.
  if (!parentWidget() || !parentWidget()->layout()) resize(sizeHint());
}

// With an average character of 6 pixels, 10 characters and a widest text of 75, inner is max(60,
// 75) = 75; a frame of 1 makes the width 75 + 2 + 4 = 81. Both texts are measured in the present
// font.
QSize TTextGadget::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  if (metrics.horizontalAdvance(text()) > metrics.horizontalAdvance(widest_)) widest_ = text();
  const int inner = std::max(metrics.averageCharWidth() * characters_, metrics.horizontalAdvance(widest_));
  return {inner + 2 * frameWidth() + 4, QLabel::sizeHint().height()};
}

QSize TTextGadget::minimumSizeHint() const { return sizeHint(); }

void TTextGadget::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Has the layout ask for the size again, as the old widths no longer hold.
  if (event->type() == QEvent::FontChange) updateGeometry();
}

void TWarningTextGadget::SetWarning(bool warning) {
  if (warning == warning_) return;
  warning_ = warning;
  update();
}

void TWarningTextGadget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  drawFrame(&painter);
  QColor colour = palette().color(QPalette::ButtonText);
  // Disabled wins over the warning: such a pane is not red.
  if (!isEnabled()) colour = palette().color(QPalette::Disabled, QPalette::ButtonText);
  else if (warning_) colour = QColor(255, 0, 0);
  painter.setPen(colour);
  const QRect inner = contentsRect();
  painter.setClipRect(inner);
  // Centred when it fits, else from the left edge, at the top.
  const int width = painter.fontMetrics().horizontalAdvance(text());
  // A text of 60 in an inner width of 100 starts 20 from the left; one of 120 starts at the edge
  // and is clipped on the right.
  int x = inner.left();
  if (width < inner.width()) x += (inner.width() - width) / 2;
  painter.drawText(QRect(x, inner.top(), inner.right() - x + 1, inner.height()), Qt::AlignLeft | Qt::AlignTop, text());
}
