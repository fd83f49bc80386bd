#pragma once
// SetCapture over Qt. While a window holds the capture, mouse input meant
// for the program's other windows reaches none of them. No pointer grab of
// the window system: other programs keep the mouse, as they do under the
// system's capture. A modal window opened above the holder ends the
// capture, as a box cancels it there. Needs the Qt platform (qt_platform.h).
class QWidget;

void SetMouseCapture(QWidget* holder);
// Ends the capture if holder still holds it.
void ReleaseMouseCapture(const QWidget* holder);
// The window that holds the capture, or null.
QWidget* MouseCapture();
