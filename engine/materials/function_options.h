#pragma once
// The preview settings of a function or material: the object shown and the
// background behind it, and the colour map that shows a function's value.
#include <cstdint>

#include "engine/foundation/colour_map.h"

struct Options {
  Options();

  std::int32_t previewObject = 1;   // 0 cube, 1 sphere, 2 cylinder, 3 cone, 4 XY plane, 5 marble
  std::int32_t backgroundType = 3;  // 0 uniform, 3 checker
  TableDeCouleurs backgroundColours;
  TableDeCouleurs secondColourMap;
};

// The options every new function starts from. The options dialog writes them
// while preview threads build functions, so they are only reached through
// these two calls, which copy under a lock.
Options GetDefaultFunctionOptions();
void SetDefaultFunctionOptions(const Options& options);
