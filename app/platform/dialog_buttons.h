#pragma once
// The row that ends most dialogs: OK (the default), Cancel and Help, on
// the right.
class QBoxLayout;
class TWindow;

void AddOkCancelHelp(TWindow& dialog, QBoxLayout* layout);
