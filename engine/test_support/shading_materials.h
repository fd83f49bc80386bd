#pragma once
// For the shading tests: materials whose look a test can work out by hand.
#include "engine/foundation/colour.h"
#include "engine/materials/texture.h"

// One colour everywhere, without highlight, reflection or transparency.
inline void MakeOneColour(Texture& m, CLR colour) {
  m.colourMode = Texture::ColourProcedural;
  m.colourMap.Flush();
  m.colourMap.Add(VALCLR{0, colour});  // a single key: every position past it
  m.specular.SetSpecularParams(0, 0.35f, false);
}

inline CLR Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return CLR{b, g, r}; }
