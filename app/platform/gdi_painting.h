#pragma once
// Drawing as the system's device contexts draw, over QPainter: a line omits
// its end point, a filled or outlined rectangle its right and bottom edges
// (Qt draws both). The sunken frame and the tick rulers of the editors, and
// the progress box's look.
#include <QColor>

class QFontMetrics;
class QPainter;
struct ProgressBox;

// A one-pixel line from (x0, y0) up to, not including, (x1, y1).
void GdiLine(QPainter& painter, int x0, int y0, int x1, int y1, const QColor& colour);
// A line of a pen width pixels wide (round ends, as the system's wide pens).
void GdiWideLine(QPainter& painter, int x0, int y0, int x1, int y1, int width, const QColor& colour);
// Fills [left, right) x [top, bottom).
void GdiFillRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour);

// The system's focus rectangle along the edges of [left, right) x [top,
// bottom): every other pixel inverted, so that it shows on any picture and a
// second call takes it away. Qt's styles draw theirs only after a key moved
// the focus.
void GdiFocusRect(QPainter& painter, int left, int top, int right, int bottom);
// A two-pixel sunken frame inside the rectangle.
void DrawSunkenFrame(QPainter& painter, int left, int top, int right, int bottom);
// Tick rulers over a client area of width x height: along the top edge, ticks
// hanging down, or along the right edge, ticks pointing left.
void DrawHorizontalRuler(QPainter& painter, int divisions, int width, int height);
void DrawVerticalRuler(QPainter& painter, int divisions, int width, int height);

// The progress box's picture: the box as placed, widened and deepened so
// that its caption shows whole in the font it is drawn with (the system's
// font is narrower); its groove and bar keep their size, centred across and
// moved down by the added depth.
struct ProgressLayout {
  int width = 0, height = 0;  // the picture
  int shiftX = 0, shiftY = 0;  // of the groove and the bar
};
ProgressLayout LayOutProgressBox(const ProgressBox& box, const QFontMetrics& font);

// The progress box with nothing filled, in coordinates of its picture (its
// top-left corner at 0, 0), and a fill of its bar from screen x fromX to toX.
void DrawProgressBox(QPainter& painter, const ProgressBox& box, const ProgressLayout& layout);
void FillProgressBar(QPainter& painter, const ProgressBox& box, const ProgressLayout& layout, int fromX, int toX);
