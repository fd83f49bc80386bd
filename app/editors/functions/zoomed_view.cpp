/*
 * Reports a widget's resizes to a callback through an event filter attached to that widget.
 */
#include "app/editors/functions/zoomed_view.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace {
class ResizeWatch final : public QObject {
 public:
  ResizeWatch(QWidget* widget, std::function<void(QSize)> resized) : QObject(widget), resized_(std::move(resized)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_(static_cast<QResizeEvent*>(event)->size());
    // False passes the event on, so the widget still handles its own resize.
    return false;
  }

 private:
  std::function<void(QSize)> resized_;
};
}  // namespace

void WatchResize(QWidget* widget, std::function<void(QSize)> resized) {
  // The widget is the filter's parent and deletes it.
  if (widget) new ResizeWatch(widget, std::move(resized));
}
