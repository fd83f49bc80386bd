#pragma once
// The value of a filter curve at a position on the 0..10000 scale.
#include "engine/foundation/filter.h"

// Straight segments between the keys (below the first key, the line from the
// origin, unclamped) or, when the curve is smoothed, the cubic of the first
// key at or past the position, clamped to 0..1. An empty curve gives 0; a
// position whose integer part lies past the last key, or NaN, gives the last
// key's value.
float ExtraireFiltre(float x, FiltreNumerique* filter);
