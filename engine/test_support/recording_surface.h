#pragma once
// A drawing surface that records the calls made on it, for tests of drawing
// code: what was drawn, in which order, with which pen.
#include <string>
#include <vector>

#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/wireframe_pens.h"

class RecordingSurface : public DrawingSurface {
 public:
  enum class Kind { Pen, Move, Line, Rectangle, Ellipse, Pixel, Rows };
  struct Call {
    Call(Kind k, int a = 0, int b = 0, int c = 0, int d = 0) : kind(k), a(a), b(b), c(c), d(d) {}
    Kind kind;
    int a = 0, b = 0, c = 0, d = 0;  // pen id; x, y; or the box / rows rectangle
    CLR colour;                      // SetPixel
    int rowSize = 0;                 // DrawRows
    bool grey = false;               // DrawRows
    bool operator==(const Call&) const = default;
  };

  int SelectPen(int penId) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, CLR colour) override;
  void DrawRows(int x, int y, int width, int height, const std::uint8_t* rows, int rowSize, bool grey) override;

  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // One line per call, e.g. "pen 3", "move 1 2", "line 5 6",
  // "rectangle 0 0 4 4", "pixel 2 3 255 0 0" (red, green, blue),
  // "rows 0 0 2 2 8 colour".
  std::string Describe() const;

 private:
  std::vector<Call> calls_;
  int penId_ = PenSolid0;
};
