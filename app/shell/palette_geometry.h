#pragma once
// Where the members of an unfolded palette lie. Member 0 covers x 0..23,
// member k > 0 the 21 pixels from 21k + 3 (the last one 26), all of them
// the window's full height. The window is half its picture wide (the
// picture holds the members at rest, then highlighted).
#include <optional>

#include "app/shell/bar_geometry.h"

// Member k of count, in a window height pixels high.
BarRect PaletteMemberRect(int k, int count, int height);

// The member under (x, y) of a window height pixels high, or none.
std::optional<int> PaletteHitTest(BarPoint point, int count, int height);

// The window of a palette picture: half its width (truncated), its height.
BarPoint PaletteWindowSize(int pictureWidth, int pictureHeight);

// The palette's top-left corner from the button's bounds in its bar: a
// quarter in from the right, a third up from the bottom.
BarPoint PaletteAnchor(const BarRect& button);
