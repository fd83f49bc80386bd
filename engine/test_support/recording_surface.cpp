/*
 * Stores each drawing call as a Call, in order, and draws nothing. Describe turns the list into
 * text that a test can compare whole. The selected pen is tracked beside the list, so that
 * SelectPen can return the one it replaces.
 */
#include "engine/test_support/recording_surface.h"

int RecordingSurface::SelectPen(int penId) {
  calls_.emplace_back(Kind::Pen, penId);
  // Callers get back the pen to restore; the first call returns PenSolid0. Clear empties the calls
  // but leaves the pen selected.
  const int previous = penId_;
  penId_ = penId;
  return previous;
}
void RecordingSurface::MoveTo(int x, int y) { calls_.emplace_back(Kind::Move, x, y); }
void RecordingSurface::LineTo(int x, int y) { calls_.emplace_back(Kind::Line, x, y); }

void RecordingSurface::Rectangle(int left, int top, int right, int bottom) {
  calls_.emplace_back(Kind::Rectangle, left, top, right, bottom);
}

void RecordingSurface::Ellipse(int left, int top, int right, int bottom) {
  calls_.emplace_back(Kind::Ellipse, left, top, right, bottom);
}

void RecordingSurface::SetPixel(int x, int y, CLR colour) {
  Call c(Kind::Pixel, x, y);
  c.colour = colour;
  calls_.push_back(c);
}

// The pixel data is neither read nor kept, only its layout.
void RecordingSurface::DrawRows(int x, int y, int width, int height, const std::uint8_t*, int rowSize, bool grey) {
  Call c(Kind::Rows, x, y, width, height);
  c.rowSize = rowSize;
  c.grey = grey;
  calls_.push_back(c);
}

std::string RecordingSurface::Describe() const {
  std::string out;
  auto num = [&out](int v) {
    out += ' ';
    out += std::to_string(v);
  };
  for (const Call& c : calls_) {
    switch (c.kind) {
      case Kind::Pen:
        out += "pen";
        num(c.a);
        break;
      case Kind::Move:
        out += "move";
        num(c.a);
        num(c.b);
        break;
      case Kind::Line:
        out += "line";
        num(c.a);
        num(c.b);
        break;
      case Kind::Rectangle:
      case Kind::Ellipse:
        out += c.kind == Kind::Rectangle ? "rectangle" : "ellipse";
        num(c.a);
        num(c.b);
        num(c.c);
        num(c.d);
        break;
      case Kind::Pixel:
        out += "pixel";
        num(c.a);
        num(c.b);
        // Members are named one by one so the text reads red, green, blue whatever their order in
        // CLR.
        num(c.colour.r);
        num(c.colour.g);
        num(c.colour.b);
        break;
      case Kind::Rows:
        out += "rows";
        num(c.a);
        num(c.b);
        num(c.c);
        num(c.d);
        num(c.rowSize);
        out += c.grey ? " grey" : " colour";
        break;
    }
    // Every call ends its line, the last one too; no calls give an empty string.
    out += '\n';
  }
  return out;
}
