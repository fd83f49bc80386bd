#pragma once
// The program's own pictures, drawn by us in code: the splash picture
// "Kor" (530 x 250), the add-on's badge "TravoOnKor2TitleScreen"
// (120 x 40), the icon "Icone" and the sixteen tool cursors by name.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <cstdint>
#include <span>
#include <vector>

QPixmap KorPicture();
QPixmap TravoTitlePicture();
QIcon ProgramIcon();
// The icon as PNG bytes, for the desktop's icon theme.
std::vector<std::uint8_t> ProgramIconPng();

// The names in the order of ToolCursors.
std::span<const char* const> ToolCursorNames();
// Loaded once at start-up (LoadToolCursors); empty before.
const std::vector<QCursor>& ToolCursors();
void LoadToolCursors();
