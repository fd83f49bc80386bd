#pragma once
// The four dialog bases of the program. TDialogKor: a modal dialog with a
// help context and Enter, Escape and F1 routed to overridable operations;
// TDialogKorAModal: the modeless form, whose OK and Cancel close the window,
// whose activation makes it the CurrentModelessDialog, and whose keys the
// focused control leaves go to the main window's accelerators. The Child
// forms keep the window that opened them.
#include <cstdint>

#include "app/platform/dialog.h"
#include "app/platform/help.h"

class TDialogKor : public TDialog {
 public:
  static constexpr int kIdHelp = 9;

  TDialogKor(TWindow* parent, const char* resourceName, int helpId);

  // Clear while the controls are being filled: change handlers do nothing.
  std::uint8_t Ready = 0;
  int HelpId;

  CommandCall Find(int id, int code) override;
  // A key that reached the dialog window itself: Enter CmOk, Escape
  // CmCancel, F1 CmHelp; F1 from a focused control is the help request.
  bool WindowKey(int virtualKey, unsigned modifiers, bool dialogHasFocus, int repeat) override;

  // Opens the help page of HelpId; nothing for 0.
  virtual void CmHelp();
  // The library's OK and Cancel.
  virtual void CmOk() { LibraryOk(); }
  virtual void CmCancel() { LibraryCancel(); }
  // A character that reached the dialog window: consumed.
  virtual void EvCharHook() {}

 protected:
  // Which help file the pages belong to.
  virtual HelpBook Book() const { return HelpBook::Program; }
  void EvHelp() { CmHelp(); }
};

class TDialogKorChild : public TDialogKor {
 public:
  TDialogKorChild(TWindow* parent, const char* resourceName, int helpId)
      : TDialogKor(parent, resourceName, helpId), Owner(parent) {}
  TWindow* Owner;
};

class TDialogKorAModal : public TDialogKor {
 public:
  TDialogKorAModal(TWindow* parent, const char* resourceName, int helpId) : TDialogKor(parent, resourceName, helpId) {}

  CommandCall Find(int id, int code) override;
  bool WindowKey(int virtualKey, unsigned modifiers, bool dialogHasFocus, int repeat) override;

  // Both clear Ready and close through EvClose.
  void CmOk() override;
  void CmCancel() override;
  void EvPaint(QPainter& painter) override;
  // The library's close: the window goes after the current event, the
  // object stays.
  void EvClose() override { TDialog::EvClose(); }
  // Any activation makes this the CurrentModelessDialog.
  void EvActivate(bool active) override;
  void EvWindowPosChanging(const QRect& geometry) override { TDialog::EvWindowPosChanging(geometry); }
  void EvSysCommand(unsigned command) override { TDialog::EvSysCommand(command); }
  // Translates key with the main window's accelerators and sends the
  // command to it; a key without an accelerator does nothing.
  virtual void ForwardAccelerator(int virtualKey, unsigned modifiers, int repeat);

 protected:
  virtual void PaintHook(QPainter&) {}
  // The command that calls the virtual CmOk / CmCancel.
  void RoutedOk() { CmOk(); }
  void RoutedCancel() { CmCancel(); }
};

class TDialogKorChildAModal : public TDialogKorAModal {
 public:
  TDialogKorChildAModal(TWindow* parent, const char* resourceName, int helpId)
      : TDialogKorAModal(parent, resourceName, helpId), Owner(parent) {}
  TWindow* Owner;
};
