#pragma once
// The quality block in force outside renders and render dialogs, and the
// switch between it and the chosen preset's, on the engine's one
// TEnvironment.
#include <array>
#include <cstdint>

#include "engine/foundation/environment.h"

// The program's default quality block as its 23 record bytes, and as the
// block they read.
const std::array<std::uint8_t, TRenderQuality::kRecordSize>& DefaultQualityBytes();
const TRenderQuality& DefaultQualityBlock();

// true: the quality in force becomes the selected preset's; false: the
// default block. The render dialogs call it with true when they open and
// false when they close; a render the same way around its work.
void ApplyRenderQuality(bool usePreset);
