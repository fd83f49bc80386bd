/*
 * Answers for the pointer from QCursor until another PointerScreen is installed.
 * CurrentPointerScreen looks up the choice on each call, so a replacement takes effect from the
 * next call on.
 */
#include "app/platform/pointer_screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

class SystemPointer final : public PointerScreen {
 public:
  QPoint Position() override { return QCursor::pos(); }
  bool WarpTo(QPoint global) override {
    // Wayland ignores the request; elsewhere the pointer is read back.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    QCursor::setPos(global);
    return QCursor::pos() == global;
  }
};

// Not owned: whoever installs an object must uninstall it before destroying it.
PointerScreen* installed = nullptr;

}  // namespace

PointerScreen& CurrentPointerScreen() {
  static SystemPointer system;
  return installed ? *installed : system;
}

void SetPointerScreen(PointerScreen* screen) { installed = screen; }
