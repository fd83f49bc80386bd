#pragma once
// The render settings that shading obeys, read through the render context:
// every context reads the engine's one block today; a preview will hand its
// own snapshot through the same call, so nothing in shading names the block.
struct TDrawInfo;
struct TEnvironment;

const TEnvironment& RenderSettingsOf(const TDrawInfo* info);
