/*
 * Translates a Qt key event into a virtual-key code and modifier bits. VirtualKeyOf collects the
 * modifiers, tries the keypad's own codes if Qt marks the key as a keypad key, and otherwise uses
 * the general mapping. IsEditingKey then classifies the resulting codes, not Qt's.
 */
#include "app/platform/qt_keys.h"

#include <QKeyEvent>

#include "app/platform/accelerators.h"

namespace {

// Returns 0 for keypad keys without a code of their own, such as the arrows with Num Lock off; the
// caller then maps them like the keys of the main block.
int KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return kVkNumpad0 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk: return kVkMultiply;
    case Qt::Key_Plus: return kVkAdd;
    case Qt::Key_Minus: return kVkSubtract;
    // The keypad's decimal key gives a comma on some keyboard layouts.
    case Qt::Key_Period:
    case Qt::Key_Comma: return kVkDecimal;
    case Qt::Key_Slash: return kVkDivide;
    case Qt::Key_Enter: return kVkReturn;
    default: return 0;
  }
}

}  // namespace

VirtualKeyPress VirtualKeyOf(const QKeyEvent& event) {
  VirtualKeyPress press;
  const Qt::KeyboardModifiers mods = event.modifiers();
  // Filled in before the key is looked up, so the early return for keypad keys carries the
  // modifiers too.
  if (mods & Qt::ShiftModifier) press.modifiers |= kModShift;
  if (mods & Qt::ControlModifier) press.modifiers |= kModCtrl;
  if (mods & Qt::AltModifier) press.modifiers |= kModAlt;
  const int k = event.key();
  if (mods & Qt::KeypadModifier) {
    if (int key = KeypadKey(k)) {
      press.key = key;
      return press;
    }
  }
  // Letters, digits and function keys are mapped by their offset in the range: Key_F5 becomes
  // kVkF1 + 4.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) press.key = 'A' + (k - Qt::Key_A);
  else if (k >= Qt::Key_0 && k <= Qt::Key_9) press.key = '0' + (k - Qt::Key_0);
  else if (k >= Qt::Key_F1 && k <= Qt::Key_F24) press.key = kVkF1 + (k - Qt::Key_F1);
  else {
    switch (k) {
      case Qt::Key_Backspace: press.key = kVkBack; break;
      case Qt::Key_Tab: press.key = kVkTab; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: press.key = kVkReturn; break;
      case Qt::Key_Escape: press.key = kVkEscape; break;
      case Qt::Key_Space: press.key = kVkSpace; break;
      case Qt::Key_PageUp: press.key = kVkPrior; break;
      case Qt::Key_PageDown: press.key = kVkNext; break;
      case Qt::Key_End: press.key = kVkEnd; break;
      case Qt::Key_Home: press.key = kVkHome; break;
      case Qt::Key_Left: press.key = kVkLeft; break;
      case Qt::Key_Up: press.key = kVkUp; break;
      case Qt::Key_Right: press.key = kVkRight; break;
      case Qt::Key_Down: press.key = kVkDown; break;
      case Qt::Key_Insert: press.key = kVkInsert; break;
      case Qt::Key_Delete: press.key = kVkDelete; break;
      // The key stays 0, but the modifiers are still reported.
      default: break;
    }
  }
  return press;
}

bool IsEditingKey(int key) {
  switch (key) {
    case kVkBack:
    case kVkDelete:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
    case kVkPrior:
    case kVkNext:
      return true;
    default:
      return false;
  }
}
