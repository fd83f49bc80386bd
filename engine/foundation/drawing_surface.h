#pragma once
// Where wireframes and previews are drawn: the engine's stand-in for a
// device context. Coordinates are pixels, y growing downward.
//
// Lines follow the device-context rules the drawing code was written for:
// LineTo draws from the current position up to, but not including, the end
// pixel, and the end becomes the current position. A dotted pen draws one
// pixel on, one off; the pattern starts at each MoveTo and runs on across
// consecutive LineTo calls. Rectangle and Ellipse draw the outline of the box
// from (left, top) to (right - 1, bottom - 1) with the selected pen and leave
// the inside as it is; a dotted pen draws their pixels where x + y is even.
#include <cstdint>

#include "engine/foundation/colour.h"

class DrawingSurface {
 public:
  virtual ~DrawingSurface();
  // A pen of WireframePenId; an unknown id selects the solid black pen.
  // Answers the id of the pen it replaces (a fresh surface holds PenSolid0),
  // so that drawing code can put back what it found.
  virtual int SelectPen(int penId) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void SetPixel(int x, int y, CLR colour) = 0;
  // Copies width x height pixels to (x, y) from rows stored bottom-up,
  // rowSize bytes apart: 3 bytes a pixel (blue, green, red), or one grey byte
  // a pixel when grey is set.
  virtual void DrawRows(int x, int y, int width, int height, const std::uint8_t* rows, int rowSize,
                        bool grey) = 0;
};
