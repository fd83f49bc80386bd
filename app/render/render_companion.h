#pragma once
// The record a disk render keeps beside its work file while it writes:
// which scene is being rendered, the state its stop would record, and where
// the picture goes. A killed render leaves it behind, so that resuming that
// scene can adopt the rows already on disk instead of starting again from
// the (black-padded) output picture, which a kill never wrote.
#include <cstdint>
#include <string>

#include "app/render/last_render_state.h"

struct RenderCompanion {
  std::string scenePath;
  LastRenderState state;
  std::string outputPath;
  std::int32_t format = 0, depth = 24, quality = 80;
  std::uint8_t dither = 1;
};

// "LASTDRAW.$$$" and "LASTDRAW.job" in the program's folder.
std::string WorkFilePath();
std::string CompanionPath();

// Written whole through a temporary file; false when it could not be.
bool WriteRenderCompanion(const std::string& path, const RenderCompanion& record);
// False for a missing, short or foreign file (a wrong tag, a path longer
// than 4096 bytes); record is then unchanged.
bool ReadRenderCompanion(const std::string& path, RenderCompanion& record);

// The state to resume from when the work file holds its first keptRows
// complete rows: sampling starts again at low + keptRows (the render
// restarts one row below its stop row).
LastRenderState ResumeStateFromCompanion(const RenderCompanion& record, std::int32_t keptRows);
