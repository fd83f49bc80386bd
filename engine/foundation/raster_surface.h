#pragma once
// A drawing surface that rasterises into a 24-bit picture in memory (views'
// off-screen pictures, the drawing thread, tests). Everything outside the
// picture is clipped.
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/wireframe_pens.h"

class RasterSurface : public DrawingSurface {
 public:
  explicit RasterSurface(PixelBuffer24 target) : target_(target) {}

  int SelectPen(int penId) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, CLR colour) override;
  void DrawRows(int x, int y, int width, int height, const std::uint8_t* rows, int rowSize, bool grey) override;

  const PixelBuffer24& Target() const { return target_; }

 private:
  void Plot(int x, int y);
  // Plots a pixel of an outline, following the dotted rule of outlines.
  void PlotOutline(int x, int y);

  PixelBuffer24 target_;
  WireframePen pen_ = GetWireframePen(PenSolid0);
  int penId_ = PenSolid0;
  int x_ = 0, y_ = 0;
  int pattern_ = 0;  // pixels stepped since the last MoveTo
};
