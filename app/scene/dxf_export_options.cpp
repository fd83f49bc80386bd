/*
 * Works out what a DXF export of a grid costs, as megabytes, text and polygon count. Any step goes
 * through UsableDxfStep first, so the divisions never meet a zero.
 */
#include "app/scene/dxf_export_options.h"

#include "app/scene/fixed_text.h"

int UsableDxfStep(std::int32_t stored) { return stored == 1 || stored == 2 || stored == 4 ? stored : 1; }

double DxfSizeEstimate(unsigned width, unsigned height, int step) {
  const int s = UsableDxfStep(step);
  return 3.91 / s / s * (1.0 / 128) * (1.0 / 128) * width * height;
}

std::string DxfSizeText(unsigned width, unsigned height, int step) {
  return FixedText(DxfSizeEstimate(width, height, step), 1) + " Mo";
}

std::uint64_t DxfPolygonCount(unsigned width, unsigned height, int step) {
  const std::uint64_t s = static_cast<std::uint64_t>(UsableDxfStep(step));
  // Widened before multiplying: 65535 x 65535 still fits 32 bits, but twice that does not.
  return 2 * (static_cast<std::uint64_t>(width) * height / s / s);
}
