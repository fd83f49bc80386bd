#pragma once
// File New and File Open pick their file through the visual browser on the
// kind's collections; its File button falls back to the open dialog.
#include <optional>
#include <string>

class TWindow;

// The chosen file's full path (IDOK), or nothing (IDCANCEL). kind is the kind
// table's index (0..7); previewWidth x previewHeight the full preview, the
// browser's cells half of it.
std::optional<std::string> RunKindBrowser(int kind, int previewWidth, int previewHeight, TWindow& owner);
