#pragma once
// Pieces most dialogs' layouts share: the row that ends them (OK, the
// default, Cancel and Help, on the right), titled groups and controls
// placed in a column.
class QBoxLayout;
class QVBoxLayout;
class QWidget;
class TWindow;

void AddOkCancelHelp(TWindow& dialog, QBoxLayout* layout);
// A titled group at the end of column; its own column.
QVBoxLayout* AddGroup(const char* title, QVBoxLayout* column);
// Check boxes and radio buttons only as wide as their text: a click beside
// one misses it.
void AddControl(QBoxLayout* layout, QWidget* control);
