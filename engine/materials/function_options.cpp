#include "engine/materials/function_options.h"

#include <mutex>

namespace {

void SetTwoKeys(TableDeCouleurs& map, CLR first, CLR last) {
  map.Flush();
  VALCLR a, b;
  a.position = 0;
  a.colour = first;
  b.position = 10000;
  b.colour = last;
  map.Add(a);
  map.Add(b);
}

struct SharedDefaults {
  std::mutex lock;
  Options options;
};

SharedDefaults& Defaults() {
  static SharedDefaults shared;
  return shared;
}

}  // namespace

Options::Options() {
  CLR sky;
  sky.r = 149;
  sky.g = 191;
  sky.b = 255;
  CLR white;
  white.r = white.g = white.b = 255;
  SetTwoKeys(backgroundColours, sky, white);
  SetTwoKeys(secondColourMap, CLR{}, white);
}

Options GetDefaultFunctionOptions() {
  SharedDefaults& d = Defaults();
  std::lock_guard<std::mutex> guard(d.lock);
  return d.options;
}

void SetDefaultFunctionOptions(const Options& options) {
  Options copy = options;  // the source may be the shared one's own copy
  SharedDefaults& d = Defaults();
  std::lock_guard<std::mutex> guard(d.lock);
  d.options = copy;
}

namespace {
// Built when the library is loaded, not at the first preview.
[[maybe_unused]] const bool kDefaultsBuilt = (Defaults(), true);
}  // namespace
