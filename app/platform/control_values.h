#pragma once
// A dialog control's state read and set without knowing its kind: buttons'
// checks, line edits', labels' and buttons' texts. A null or other control
// reads as unchecked and empty and ignores what is set.
#include <string>

class QWidget;

bool ControlChecked(const QWidget* control);
// Unchecking an exclusive radio button lifts its exclusivity meanwhile, as
// Qt keeps one of a group checked otherwise.
void CheckControl(QWidget* control, bool on);
void EnableControl(QWidget* control, bool on);
std::string ControlText(const QWidget* control);
void SetControlText(QWidget* control, const std::string& text);
