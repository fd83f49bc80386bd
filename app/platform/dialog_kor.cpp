/*
 * Routes the commands and keys of modal and modeless dialogs. Find asks the class's own static
 * table first and falls back to the base's, so the most derived binding wins. WindowKey returns
 * true for a key it consumed and false for one left to the focused control. The modeless class
 * handles Enter, Escape and F1 through its base and offers the remaining keys to the main window.
 */
#include "app/platform/dialog_kor.h"

#include "app/platform/accelerators.h"
#include "app/platform/frame_accelerators.h"
#include "app/platform/qt_keys.h"
#include "app/platform/window_handle.h"

TDialogKor::TDialogKor(TWindow* parent, const char* resourceName, int helpId)
    : TDialog(parent, resourceName), HelpId(helpId) {}

CommandCall TDialogKor::Find(int id, int code) {
  using Table = ResponseTable<TDialogKor>;
  // Commands 1 and 2 have no entry here, so an OK button goes to the base's table and not to a
  // CmOk override; Enter at the dialog window does call the override.
  static const Table table = {Table::Command(kIdHelp, &TDialogKor::CmHelp)};
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialog::Find(id, code);
}

void TDialogKor::CmHelp() {
  if (HelpId != 0) OpenHelp(HelpId, Book());
}

bool TDialogKor::WindowKey(int key, unsigned modifiers, bool dialogHasFocus, int repeat) {
  if (modifiers == 0 && dialogHasFocus) {
    if (key == kVkReturn) return CmOk(), true;
    // A page's Escape is its command 2: the page's own table, else its host.
    if (key == kVkEscape) return IsPage() ? SendCommand(2, kBnClicked) : CmCancel(), true;
  }
  if (modifiers == 0 && key == kVkF1) {
    if (dialogHasFocus) CmHelp();
    else EvHelp();  // the help request is not passed on to the parent
    return true;
  }
  if (TDialog::WindowKey(key, modifiers, dialogHasFocus, repeat)) return true;
  // A character typed at the dialog window itself.
  if (dialogHasFocus && (modifiers & (kModCtrl | kModAlt)) == 0 &&
      ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == kVkSpace)) {
    EvCharHook();
    return true;
  }
  return false;
}

CommandCall TDialogKorAModal::Find(int id, int code) {
  using Table = ResponseTable<TDialogKorAModal>;
  // RoutedOk and RoutedCancel call the virtual operations, so here a button and a key end in the
  // same override.
  static const Table table = {
      Table::Command(2, &TDialogKorAModal::RoutedCancel),
      Table::Command(1, &TDialogKorAModal::RoutedOk),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TDialogKorAModal::CmOk() {
  Ready = 0;
  EvClose();
}

void TDialogKorAModal::CmCancel() {
  Ready = 0;
  EvClose();
}

void TDialogKorAModal::EvPaint(QPainter& painter) {
  TDialog::EvPaint(painter);
  PaintHook(painter);
}

void TDialogKorAModal::EvActivate(bool active) {
  // A window losing the activation leaves the stored handle as it is.
  if (active && HasWindow()) SetCurrentModelessDialog(Handle());
  TDialog::EvActivate(active);
}

bool TDialogKorAModal::WindowKey(int key, unsigned modifiers, bool dialogHasFocus, int repeat) {
  if (modifiers == 0 && (key == kVkReturn || key == kVkEscape || key == kVkF1))
    return TDialogKor::WindowKey(key, modifiers, dialogHasFocus, repeat);
  // The keys a focused control edits or moves with stay with it.
  if (!dialogHasFocus && IsEditingKey(key)) return false;
  // The key counts as consumed even when no accelerator matches it.
  ForwardAccelerator(key, modifiers, repeat);
  return true;
}

void TDialogKorAModal::ForwardAccelerator(int key, unsigned modifiers, int) {
  TWindow* main = MainWindow();
  if (!main) return;
  if (const int command = FindAccelerator(main->Accelerators(), key, modifiers)) SendAcceleratorCommand(*main, command);
}
