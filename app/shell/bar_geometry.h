#pragma once
// Points and rectangles in a tool bar's own pixels.

struct BarPoint {
  int x = 0, y = 0;
  bool operator==(const BarPoint&) const = default;
};

// Right and bottom are outside the rectangle.
struct BarRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(BarPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const BarRect&) const = default;
};
