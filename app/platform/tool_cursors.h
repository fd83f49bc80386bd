#pragma once
// The program's sixteen tool cursors by name, drawn by us. Made at the
// first use (start-up loads them at once), so no caller finds them empty.
#include <QCursor>
#include <span>
#include <vector>

// Indices of ToolCursors the list's row drags use.
enum ToolCursorIndex : int { kCursorDragMove = 7, kCursorDragCopy = 8 };

// The names in the order of ToolCursors.
std::span<const char* const> ToolCursorNames();
const std::vector<QCursor>& ToolCursors();
// Draws them again (each a fresh cursor).
void LoadToolCursors();
