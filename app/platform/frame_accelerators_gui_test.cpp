/*
 * Feeds key events to TranslateAccelerator over a fixed table and compares its result and the
 * commands that arrive. Each case gets a new Frame, whose Find returns a call that records the id
 * and whose FindEnabler disables one command. The focus is a button, a plain line edit, an editor
 * that keeps its dialog keys, or null, which separates the keys a field keeps from those the table
 * takes.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "app/platform/frame_accelerators.h"
#include "app/platform/window.h"

namespace {

constexpr Accelerator kTable[] = {
    {kVkDelete, kModNone, 200},       // delete the selection
    {'C', kModCtrl, 201},             // copy
    {kVkF9, kModNone, 202},           // render
    {kVkF9, kModNone, 299},           // never: the first match wins
    {kVkNumpad0 + 5, kModNone, 203},  // keypad 5 apart from the digit 5
    {'G', kModCtrl | kModShift, 204},
    {kVkF12, kModNone, 205},          // disabled by its enabler
    {kVkEscape, kModNone, 206},
    {kVkReturn, kModNone, 207},
    {kVkTab, kModNone, 208},
};

class Frame final : public TWindow {
 public:
  Frame() { SetAccelerators(kTable); }
  // Ids in the order sent, so an unwanted second command shows too.
  std::vector<int> commands;
  CommandCall Find(int id, int code) override {
    // Covers the ids of kTable, 299 included, so that a wrong match is recorded and not lost.
    if (code == 0 && id >= 200 && id <= 299) return [this, id] { commands.push_back(id); };
    return TWindow::Find(id, code);
  }
  void FindEnabler(TCommandEnabler& enabler) override {
    // The command can still be found; the enabler alone stops it.
    if (enabler.Id() == 205) enabler.Enable(false);
  }
};

TEST(FrameAccelerators, KeysTranslateInTableOrderUnlessATextFieldEditsWithThem) {
  QLineEdit edit;
  QLineEdit editor;  // an in-place editor that Enter, Escape and Tab close
  // Only this property sets the field apart from edit, so their Escape and Tab cases differ
  // through it alone.
  editor.setProperty(kKeepsDialogKeys, true);
  QPushButton button;
  struct Case {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    // The expected return value: true for a disabled command as well.
    bool consumed;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {&button, Qt::Key_Delete, Qt::NoModifier, "", true, {200}},
      {&edit, Qt::Key_Delete, Qt::NoModifier, "", false, {}},
      {&button, Qt::Key_C, Qt::ControlModifier, "\x03", true, {201}},
      {&edit, Qt::Key_C, Qt::ControlModifier, "\x03", false, {}},  // the field copies
      {&edit, Qt::Key_F9, Qt::NoModifier, "", true, {202}},        // F9 edits nothing
      {&button, Qt::Key_5, Qt::KeypadModifier, "5", true, {203}},
      {&button, Qt::Key_5, Qt::NoModifier, "5", false, {}},
      {&edit, Qt::Key_5, Qt::KeypadModifier, "5", false, {}},  // a character for the field
      {&edit, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, "\x07", true, {204}},
      {&button, Qt::Key_G, Qt::ControlModifier, "\x07", false, {}},  // Shift missing
      {&button, Qt::Key_F12, Qt::NoModifier, "", true, {}},          // disabled: nothing
      {nullptr, Qt::Key_F9, Qt::NoModifier, "", true, {202}},
      {&edit, Qt::Key_Escape, Qt::NoModifier, "\x1b", true, {206}},
      {&editor, Qt::Key_Escape, Qt::NoModifier, "\x1b", false, {}},
      {&editor, Qt::Key_Return, Qt::NoModifier, "\r", false, {}},
      {&editor, Qt::Key_Tab, Qt::NoModifier, "\t", false, {}},
      {&edit, Qt::Key_Tab, Qt::NoModifier, "\t", true, {208}},
      {&editor, Qt::Key_F9, Qt::NoModifier, "", true, {202}},
  };
  for (const Case& c : cases) {
    Frame frame;
    // The text feeds the character test: keypad 5 carries "5" and stays with edit, while F9
    // carries none.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    EXPECT_EQ(TranslateAccelerator(frame, event, c.focus), c.consumed) << c.key << " " << c.modifiers;
    EXPECT_EQ(frame.commands, c.commands) << c.key << " " << c.modifiers;
  }
}

}  // namespace
