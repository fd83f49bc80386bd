#pragma once
// The attributes panel's pictures, drawn in code at their resource sizes:
// the background shown with nothing selected (117 x 269, or 157 x 314 in
// large-font mode) and the two small button faces (14 x 15).
#include <QPixmap>

QPixmap AttributesBackground(bool large);
QPixmap EditObjectButtonImage();
QPixmap StoreCameraButtonImage();
QPixmap LoadMaterialButtonImage();
// Large-font mode: the display's logical resolution above 96 dpi.
bool LargeFonts();
