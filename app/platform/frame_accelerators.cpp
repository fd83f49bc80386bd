/*
 * Decides whether a key press stays with the focused control or becomes a command of the frame.
 * TranslateAccelerator asks TextFieldTakesKey first, then looks the key up in the frame's
 * accelerators and hands a match to SendAcceleratorCommand. That one consults the enablers before
 * sending, so a match counts as used even when its command is disabled.
 */
#include "app/platform/frame_accelerators.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/platform/owner_draw_list.h"
#include "app/platform/qt_keys.h"
#include "app/platform/window.h"

namespace {

bool IsTextField(const QWidget* w) {
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(w);
  return combo && combo->isEditable();
}

}  // namespace

bool TextFieldTakesKey(const QWidget* focus, const QKeyEvent& event) {
  // A focused row list keeps its navigation keys, whatever their modifiers.
  if (dynamic_cast<const TOwnerDrawList*>(focus)) return TOwnerDrawList::IsNavigationKey(VirtualKeyOf(event).key);
  // A null focus also ends here, which leaves the key to the accelerators.
  if (!IsTextField(focus)) return false;
  const VirtualKeyPress press = VirtualKeyOf(event);
  // Needed apart from the character test below, since texts such as "\r" are not printable.
  if (focus->property(kKeepsDialogKeys).toBool() &&
      (press.key == kVkReturn || press.key == kVkEscape || press.key == kVkTab))
    return true;
  const bool ctrlOrAlt = press.modifiers & (kModCtrl | kModAlt);
  if (!ctrlOrAlt && !event.text().isEmpty() && event.text().at(0).isPrint()) return true;
  if (IsEditingKey(press.key) || press.key == kVkHome || press.key == kVkEnd) return true;
  if (press.key == kVkInsert && (press.modifiers & (kModShift | kModCtrl))) return true;  // paste, copy
  // Compared for equality, so Ctrl+Shift+C is not taken for a copy here.
  if (press.modifiers == kModCtrl)
    for (int k : {'A', 'C', 'V', 'X', 'Y', 'Z'})
      if (press.key == k) return true;
  return false;
}

bool TranslateAccelerator(TWindow& frame, const QKeyEvent& event, QWidget* focus) {
  if (TextFieldTakesKey(focus, event)) return false;
  const VirtualKeyPress press = VirtualKeyOf(event);
  // Key 0 skips the lookup, and command 0 stands for no match.
  const int command = press.key ? FindAccelerator(frame.Accelerators(), press.key, press.modifiers) : 0;
  if (!command) return false;
  SendAcceleratorCommand(frame, command);
  return true;
}

void SendAcceleratorCommand(TWindow& frame, int command) {
  TCommandEnabler enabler(command, TCommandEnabler::kNonSender);
  frame.EnableCommand(enabler);
  if (enabler.Enabled()) frame.SendCommand(command);
}
