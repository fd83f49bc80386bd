#pragma once
// The colour quantizer's mapping written out plainly, for the tests to
// compare with: the nearest palette colour by looking at every colour, and
// serpentine Floyd-Steinberg over whole rows of carried errors.
#include <array>
#include <vector>

#include "app/render/picture_palette.h"

using QuantizerColour = std::array<int, 3>;  // blue, green, red

// The centre of histogram cell (i0, i1, i2): blue and red cells are 8 levels
// wide, green ones 4.
QuantizerColour CellCentre(int i0, int i1, int i2);
QuantizerColour CellCentreOf(const QuantizerColour& c);

// The nearest palette colour by weighted squared distance (weights 2, 3, 1),
// the earlier one winning a tie.
int NearestPaletteColour(const PicturePalette& p, const QuantizerColour& c);

// The indices of rows (in the order they are mapped), each value mapped
// through its cell's centre; errors in sixteenths of a level, spread 7/16
// ahead and 3/16, 5/16, 1/16 on the next row behind, under and ahead.
std::vector<std::vector<int>> ReferenceDither(const std::vector<std::vector<QuantizerColour>>& rows, const PicturePalette& p);
