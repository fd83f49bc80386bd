#pragma once
// The render shown in the main view: the display picture's rows copied over
// the view's picture at their own place. Used at the end of a render into
// the main view and by the view's painting while MainViewRenderShown is set.
#include "app/render/render_host.h"

class DisplayPicture;

// Columns left to right - 1 of the display rectangle (left, low, right + 1,
// high + 1); rows low to high with a render area, low + 1 to high without.
// Clipped to both pictures: either may have changed size since the render.
void CopyRenderRows(DisplayPicture& display, const PictureBits& target, bool areaSet);
