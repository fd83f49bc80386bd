#pragma once
// Reads every byte of a decoded picture's rows, so that the sanitizer sees
// any row the reader left outside its block.
#include "engine/foundation/image.h"

inline void TouchPixels(const Image& picture) {
  ImagePixels pixels(picture);
  if (!pixels.Rows()) __builtin_trap();
  unsigned sum = 0;
  for (int r = 0; r < picture.height; ++r)
    for (int b = 0; b < picture.width * 3; ++b) sum += pixels.Row(r)[b];
  static volatile unsigned sink;
  sink = sum;
}
