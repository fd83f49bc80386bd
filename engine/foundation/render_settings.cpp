/*
 * Answers every context with the engine's one environment block, ignoring the argument.
 */
#include "engine/foundation/render_settings.h"

#include "engine/foundation/engine_link.h"

const TEnvironment& RenderSettingsOf(const TDrawInfo*) { return EngineEnvironment(); }
