#include "engine/foundation/raster_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

int RasterSurface::SelectPen(int penId) {
  const int previous = penId_;
  penId_ = penId;
  pen_ = GetWireframePen(penId);
  return previous;
}

void RasterSurface::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
  pattern_ = 0;
}

void RasterSurface::Plot(int x, int y) {
  if (!target_.Contains(x, y)) return;
  std::uint8_t* p = target_.PixelAt(x, y);
  p[0] = pen_.blue;
  p[1] = pen_.green;
  p[2] = pen_.red;
}

void RasterSurface::PlotOutline(int x, int y) {
  // Outline coordinates may lie far off the picture: test before adding them.
  if (!target_.Contains(x, y)) return;
  if (pen_.dotted && ((x + y) & 1)) return;
  Plot(x, y);
}

namespace {
constexpr long long kDirectLimit = 1 << 15;

// Cuts the segment to the box [lo, hi] on both axes (Liang-Barsky); false
// when nothing of it is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double hiX, double loY, double hiY) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ex = x0 + t1 * dx, ey = y0 + t1 * dy;
  x0 += t0 * dx;
  y0 += t0 * dy;
  x1 = ex;
  y1 = ey;
  return true;
}
}  // namespace

void RasterSurface::LineTo(int x, int y) {
  long long x0 = x_, y0 = y_, x1 = x, y1 = y;
  x_ = x;
  y_ = y;
  if (std::llabs(x0) > kDirectLimit || std::llabs(y0) > kDirectLimit || std::llabs(x1) > kDirectLimit ||
      std::llabs(y1) > kDirectLimit) {
    // Far-off ends: walk only the part near the picture, so that no line
    // takes billions of steps. The end pixel stays excluded when it is the
    // real end.
    double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
    double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
    if (!ClipSegment(fx0, fy0, fx1, fy1, -2, target_.width + 1, -2, target_.height + 1)) return;
    const bool endKept = fx1 == static_cast<double>(x1) && fy1 == static_cast<double>(y1);
    x0 = std::llround(fx0);
    y0 = std::llround(fy0);
    x1 = std::llround(fx1);
    y1 = std::llround(fy1);
    if (!endKept) Plot(static_cast<int>(x1), static_cast<int>(y1));
  }
  const long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    if (!pen_.dotted || (pattern_ & 1) == 0) Plot(static_cast<int>(x0), static_cast<int>(y0));
    ++pattern_;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void RasterSurface::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  // Only the part of the outline that can show is walked.
  const int x0 = std::max(left, -1), x1 = std::min(right - 1, target_.width);
  const int y0 = std::max(top, -1), y1 = std::min(bottom - 1, target_.height);
  for (int x = x0; x <= x1; ++x) {
    PlotOutline(x, top);
    PlotOutline(x, bottom - 1);
  }
  for (int y = y0; y <= y1; ++y) {
    PlotOutline(left, y);
    PlotOutline(right - 1, y);
  }
}

void RasterSurface::Ellipse(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  // In doubles: the box of a far-off ellipse overflows int sums.
  const double l = left, r = right, t = top, bt = bottom;
  const double cx = (l + r) * 0.5, cy = (t + bt) * 0.5;
  const double a = (r - l) * 0.5, b = (bt - t) * 0.5;
  auto inside = [&](int x, int y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
    return u * u + v * v <= 1.0;
  };
  // An outline pixel is inside with a 4-neighbour outside; only the pixels
  // of the picture are examined.
  const int x0 = std::max(left, 0), x1 = std::min(right - 1, target_.width - 1);
  const int y0 = std::max(top, 0), y1 = std::min(bottom - 1, target_.height - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
        PlotOutline(x, y);
}

void RasterSurface::SetPixel(int x, int y, CLR colour) {
  if (!target_.Contains(x, y)) return;
  std::uint8_t* p = target_.PixelAt(x, y);
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
}

void RasterSurface::DrawRows(int x, int y, int width, int height, const std::uint8_t* rows, int rowSize, bool grey) {
  if (!rows || !target_.bits || width <= 0 || height <= 0 || rowSize < (grey ? 1LL : 3LL) * width) return;
  // Only the columns and rows that land on the picture are visited; the sums
  // are wide because the place may be far off.
  const long long firstColumn = std::max(0LL, -static_cast<long long>(x));
  const long long endColumn = std::min<long long>(width, static_cast<long long>(target_.width) - x);
  for (int r = 0; r < height; ++r) {
    const long long sy = static_cast<long long>(y) + height - 1 - r;
    if (sy < 0 || sy >= target_.height) continue;
    const std::uint8_t* src = rows + static_cast<std::size_t>(r) * static_cast<std::size_t>(rowSize);
    for (long long c = firstColumn; c < endColumn; ++c) {
      std::uint8_t* p = target_.PixelAt(static_cast<int>(x + c), static_cast<int>(sy));
      if (grey) {
        p[0] = p[1] = p[2] = src[c];
      } else {
        std::memcpy(p, src + 3 * c, 3);
      }
    }
  }
}
