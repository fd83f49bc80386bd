#pragma once
// The haze and fog steps shared by scene rays and the sky. Every store
// truncates toward zero and saturates, so that a damaged scene's negative or
// huge amounts never wrap a channel.
#include <algorithm>

#include "engine/foundation/colour.h"
#include "engine/foundation/colour_channel.h"

// Brightness with weights 0.5, 0.35 and 0.15 over 255, at most 1: bright
// colours take less haze.
inline float HazeLuminance(const CLRINT& c) {
  return std::min(1.0f, c.r * 0.00196078f + c.g * 0.001372549f + c.b * 0.000588235f);
}

// colour + haze x amount, channel by channel (haze is stored blue, green, red).
inline void AddHaze(CLRINT& colour, const CLR& haze, float amount) {
  colour.r = ChannelOf(colour.r + haze.r * amount);
  colour.g = ChannelOf(colour.g + haze.g * amount);
  colour.b = ChannelOf(colour.b + haze.b * amount);
}

// (1 - fog) x colour + fog colour x fog.
inline void BlendFog(CLRINT& colour, const CLR& fogColour, float fog) {
  colour.r = ChannelOf((1 - fog) * colour.r + fogColour.r * fog);
  colour.g = ChannelOf((1 - fog) * colour.g + fogColour.g * fog);
  colour.b = ChannelOf((1 - fog) * colour.b + fogColour.b * fog);
}
