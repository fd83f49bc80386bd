#pragma once
// The pictures of the kinds that store no preview, drawn headless into a
// 24-bit picture: the colour map as a band of 3-pixel stripes, the filter as
// its curve's white polygon with a black outline on light grey, without
// anti-aliasing. The browser draws them at preview size; the colour-map and
// filter controls draw the same into their pictures.
#include "engine/foundation/pixel_buffer.h"

class FiltreNumerique;
class TableDeCouleurs;

// Stripe p (p = 0, 3, 6 ... below the width) takes the map's colour at
// trunc(p x 10000 / width). Nothing for an empty picture or no map.
void DrawColorMap(TableDeCouleurs* map, PixelBuffer24 picture);

// On (192, 192, 192), the polygon from (0, H) along the curve (sampled every
// 2 pixels through ExtraireFiltre when smooth, through the key points when
// straight), then (W + 100, H) and (0, H), filled white and outlined black.
void DrawCurve(FiltreNumerique* filter, PixelBuffer24 picture);
