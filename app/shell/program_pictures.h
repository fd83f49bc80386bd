#pragma once
// The program's own pictures, drawn by us in code: the splash picture
// "Kor" (530 x 250), the add-on's badge "TravoOnKor2TitleScreen"
// (120 x 40) and the icon "Icone". The tool cursors are the platform's
// (tool_cursors.h).
#include <QIcon>
#include <QPixmap>
#include <cstdint>
#include <vector>

QPixmap KorPicture();
QPixmap TravoTitlePicture();
QIcon ProgramIcon();
// The icon as PNG bytes, for the desktop's icon theme.
std::vector<std::uint8_t> ProgramIconPng();
