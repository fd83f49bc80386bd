#pragma once
// The row that ends the render dialogs: OK (the default), Cancel and Help.
class QBoxLayout;
class TWindow;

void AddRenderDialogButtons(TWindow& dialog, QBoxLayout* layout);
