#pragma once
// Message boxes whose text comes from the program's message table
// (numbers 50000 to 50200; the file-type lists and browser captions of
// 15000 to 15110, and the menu items' hints under their command numbers,
// live there too), captioned with the program title and shown
// through ShowMessage. Each answers the button
// pressed (kIdOk, kIdCancel, kIdYes, kIdNo...).
#include <cstddef>

#include "app/platform/ui_context.h"

// Shows a box of a literal text: the installed answerer answers it unseen,
// else the installed UiContext shows it.
int ShowMessage(const char* caption, const char* text, unsigned flags);

// The caption of every box.
const char* ProgramTitle();

// The table's text for id, or null when the table has none.
const char* MessageText(int id);

// Copies the text of id into buffer, at most size characters including the
// terminator; an id the table lacks gives the empty text.
void LoadResString(char* buffer, int id, std::size_t size);

// The text of id (at most 499 characters); an unknown id shows an empty box.
int MessageBoxRes(int id, unsigned flags);
// The same with the text's "%s" replaced by text (null reads as empty); the
// message holds at most 999 characters.
int MessageBoxResArg(int id, const char* text, unsigned flags);
// The same with two texts for the first and the second "%s".
int MessageBoxResArgs(int id, const char* first, const char* second, unsigned flags);
