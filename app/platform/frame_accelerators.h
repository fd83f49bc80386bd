#pragma once
// The main frame's translation of keys through its accelerator table, before
// the key reaches the focused control: in table order, first match wins. A
// key a focused text field edits with (characters, Delete, Backspace,
// arrows, pages, Home/End, clipboard and undo keys) stays with the field, as
// its navigation keys stay with a focused row list (owner_draw_list.h). A
// matching key whose command is disabled (command enablers) does nothing.
class QKeyEvent;
class QWidget;
class TWindow;

// True when the key was an accelerator of frame (sent or swallowed).
bool TranslateAccelerator(TWindow& frame, const QKeyEvent& event, QWidget* focus);

// Sends command to frame when the frame's enablers allow it, asked as for a
// key: what the frame's own keys and those typed in our dialogs share.
void SendAcceleratorCommand(TWindow& frame, int command);

// Whether focus is a text field that edits with this key, or a row list
// that moves with it. A field that carries kKeepsDialogKeys (an in-place
// editor that Enter, Escape and Tab close) keeps those keys too.
bool TextFieldTakesKey(const QWidget* focus, const QKeyEvent& event);
inline constexpr const char* kKeepsDialogKeys = "korKeepsDialogKeys";
