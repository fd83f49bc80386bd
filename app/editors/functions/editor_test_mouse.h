#pragma once
// The editors' GUI tests: mouse events at points taken from the widgets and
// the key markers found in a strip's rendered picture.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace editor_test {

inline void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                    held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Where the marker runs found in a strip's rendered picture begin: each
// column (or row) where non-grey follows grey.
inline std::vector<int> MarkerStarts(QWidget* strip, bool columns) {
  const QImage image = strip->grab().toImage();
  const int along = columns ? image.width() : image.height(), across = columns ? image.height() : image.width();
  std::vector<int> found;
  bool inside = false;
  for (int a = 0; a < along; ++a) {
    bool marked = false;
    for (int b = 0; b < across; ++b)
      marked = marked || image.pixelColor(columns ? a : b, columns ? b : a) != QColor(192, 192, 192);
    if (marked && !inside) found.push_back(a);
    inside = marked;
  }
  return found;
}
inline std::vector<int> MarkerColumns(QWidget* strip) { return MarkerStarts(strip, true); }
inline std::vector<int> MarkerRows(QWidget* strip) { return MarkerStarts(strip, false); }

}  // namespace editor_test
