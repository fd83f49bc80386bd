#pragma once
// The DXF grouping step and what it costs: the options dialog shows the
// estimate, the writer reads the step. Damaged settings can hold any step;
// everything here takes one of 1, 2 or 4.
#include <cstdint>
#include <string>

// 1, 2 or 4 as they are; anything else (never a zero or negative step, which
// would not end the writer's loops) becomes 1.
int UsableDxfStep(std::int32_t stored);

// The estimated file size in megabytes for a grid of width x height at the
// step, and its text "%.1f Mo" in the C locale.
double DxfSizeEstimate(unsigned width, unsigned height, int step);
std::string DxfSizeText(unsigned width, unsigned height, int step);

// 2 x ((width x height) / step / step), integer divisions, in 64 bits.
std::uint64_t DxfPolygonCount(unsigned width, unsigned height, int step);
