#pragma once
// "Add function" without a window: a procedural function, through a filter
// and centred on 0, added to every cell of a terrain, column by column, with
// Escape able to stop it between two columns.
#include <functional>
#include <string>

#include "engine/geometry/terrain.h"

class FiltreNumerique;
class Fonction3D;

// Before each column: true stops the addition there.
using StopPoll = std::function<bool()>;
// The window system's poll: pending events, then whether Escape is down.
bool EscapePressed();

// Cell (x, y) of altitude a moves by (f - 0.5) x amplitude / unit, f the
// filtered value of function (prepared at scale) at (x, y, a x unit); the
// result is held to 0..32767. Waits for Escape's release first. Answers the
// number of columns done (the width when it ran through); the border is
// prepared either way.
int AddFunctionToTerrain(Terrain& terrain, Fonction3D& function, FiltreNumerique& filter, float amplitude, float scale,
                         const StopPoll& stop = EscapePressed);

// The dialog's texts: "%.2f" in the C locale; a typed number (the first 20
// characters) held to +-1e9; a slider position held to 0..100.
std::string AddFunctionText(float value);
float ReadAddFunctionNumber(const std::string& text);
int AddFunctionSliderPosition(float amplitude);
