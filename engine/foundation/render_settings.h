#pragma once
// The render settings that shading obeys, read through the render context:
// every context reads the engine's one block today; a preview will hand its
// own snapshot through the same call, so nothing in shading names the block.
// Inline: shading asks on every hit.
#include "engine/foundation/environment.h"

struct TDrawInfo;

namespace engine_link_detail {
// The engine's one settings block (engine_link.cpp); reach it through
// RenderSettingsOf or EngineEnvironment.
extern TEnvironment environment;
}  // namespace engine_link_detail

inline const TEnvironment& RenderSettingsOf(const TDrawInfo*) { return engine_link_detail::environment; }
