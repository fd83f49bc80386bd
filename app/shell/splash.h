#pragma once
// The splash window: the picture "Kor" with a one-pixel black border, the
// version text and the add-on's badge, centred on the screen from start-up
// to the end of the first idle call. The About box paints the same picture.
#include <QPixmap>

class QPainter;
class QSplashScreen;

namespace TInfo {
inline constexpr int kWidth = 530 + 2, kHeight = 250 + 2;
void Paint(QPainter& painter);
QPixmap Picture();
// A splash screen showing the picture, centred on the primary screen.
QSplashScreen* Show();
}  // namespace TInfo
