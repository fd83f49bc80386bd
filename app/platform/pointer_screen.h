#pragma once
// The pointer's place on the screen and its warp (the manual zoom starts at
// the pointer; the rotate tool puts the pointer back). Some window systems
// (Wayland) let no program move the pointer: the warp then says so. Tests
// replace the seam.
#include <QPoint>

class PointerScreen {
 public:
  virtual ~PointerScreen() = default;
  virtual QPoint Position() = 0;
  // Moves the pointer to a screen point; false when it did not move there.
  virtual bool WarpTo(QPoint global) = 0;
};

// QCursor's by default; null puts that back.
PointerScreen& CurrentPointerScreen();
void SetPointerScreen(PointerScreen* screen);
