#include "engine/materials/colour_map_lookup.h"

namespace {

struct Channels {
  int r, g, b;
};

// Inline in both stores: each is a call of its own for every sample.
[[gnu::always_inline]] inline Channels Lookup(int position, const TableDeCouleurs& map) {
  const int count = map.Count();
  if (count == 0) return {0, 0, 0};
  // A colour map's indices run from 0 (its constructors'): the keys are read
  // straight from the storage, not each through the bounds test of At.
  const VALCLR* keys = map.Data();
  auto of = [](const CLR& c) { return Channels{c.r, c.g, c.b}; };
  if (position <= keys[0].position) return of(keys[0].colour);
  for (int i = 1; i < count; ++i) {
    const VALCLR& b = keys[i];
    if (b.position < position) continue;
    // Every key before b lies below the position, so the keys differ.
    const VALCLR& a = keys[i - 1];
    const float r = 1.0f / static_cast<float>(b.position - a.position);
    const int toA = position - a.position, toB = b.position - position;
    // Only the reciprocal is rounded to single precision; the product is
    // not, so a key's own 255 can come out as 254.
    auto mix = [&](int ca, int cb) { return static_cast<int>(static_cast<double>(toA * cb + toB * ca) * r); };
    return {mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g), mix(a.colour.b, b.colour.b)};
  }
  return of(keys[count - 1].colour);
}

}  // namespace

void ExtraireCouleur(int position, TableDeCouleurs* map, CLR& colour) {
  const Channels c = Lookup(position, *map);
  colour.b = static_cast<std::uint8_t>(c.b);
  colour.g = static_cast<std::uint8_t>(c.g);
  colour.r = static_cast<std::uint8_t>(c.r);
}

void ExtraireCouleur(int position, TableDeCouleurs* map, CLRINT& colour) {
  const Channels c = Lookup(position, *map);
  colour.r = static_cast<std::uint16_t>(c.r);
  colour.g = static_cast<std::uint16_t>(c.g);
  colour.b = static_cast<std::uint16_t>(c.b);
}
