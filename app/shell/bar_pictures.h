#pragma once
// The tool bars' pictures, drawn by us in code at their first use and kept:
// the buttons' strips (looks side by side: resting, hovered, pressed,
// disabled and for a double button the second command's), the palette
// buttons' strips (per look one 31-pixel column per member), the unfolded
// palettes (the members at rest, then highlighted) and the background
// pieces. The blank glyphs ("Void21" and the others) are sizes only.
#include <QColor>
#include <QPixmap>
#include <string>
#include <vector>

// The picture of that name, or a null pixmap when there is none.
const QPixmap& BarPicture(const std::string& name);

// Every picture's name, the Control bar's first, in the bars' order.
std::vector<std::string> BarPictureNames();

// The face the buttons and the background pieces share.
QColor BarFaceColour();
