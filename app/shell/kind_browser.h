#pragma once
// The browser's place until the visual browser exists: the platform's plain
// open dialog in the kind's folder of the program folder, on the kind's
// files. The cell size is the visual browser's and unused here.
#include <optional>
#include <string>

#include "app/platform/answerer.h"

class TWindow;

// The dialog the browser of kind (0..7, as the kind table) asks for.
FileDialogRequest KindBrowserRequest(int kind, const std::string& programFolder);

// The chosen file's full path (IDOK), or nothing (IDCANCEL).
std::optional<std::string> RunKindBrowser(int kind, int cellWidth, int cellHeight, TWindow& owner);
