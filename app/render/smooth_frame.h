#pragma once
// An animation frame smoothed with its neighbours in space and in time:
// each channel becomes the mean of the pixel, its four edge neighbours and
// the same pixel of the frames before and after (when given), each weighed
// by how close it is to the pixel (60 - |u - v|, nothing from 60 on). The
// pixel's own weight factor v / 255 cancels, so the sum stays in integers
// and exact; a channel at 0 keeps its value.
#include <cstddef>
#include <cstdint>

// All pictures are 24-bit, rows of stride bytes (at least 3 x width).
void SmoothFrame(const std::uint8_t* newer, const std::uint8_t* older, const std::uint8_t* next, int width, int height,
                 std::size_t stride, std::uint8_t* out);
