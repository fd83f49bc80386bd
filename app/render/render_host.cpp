/*
 * Default host behaviour drawn from the platform's keys, event pump, screen and clock and from the
 * file system, so a headless host has to supply only its display picture.
 */
#include "app/render/render_host.h"

#include <filesystem>
#include <system_error>

#include "app/platform/clock.h"
#include "app/render/display_picture.h"

bool RenderHost::KeyDown(Key key) { return IsKeyDown(key); }

void RenderHost::PumpMessages() { PumpEvents(); }

// The leading :: picks the free function; without it the method would call itself without end.
void RenderHost::WaitForEscapeRelease() { ::WaitForEscapeRelease(); }

void RenderHost::SizeDisplayPicture(std::int32_t width, std::int32_t height, bool forced, bool) {
  Display().SetPictureSize(width, height, forced);
}

ScreenMetrics RenderHost::Screen() { return CurrentScreenMetrics(); }

std::int64_t RenderHost::NowMs() { return Now(); }

bool RenderHost::FileExists(const std::string& path) {
  // With an error code, a failed lookup yields false instead of throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// Headless, no one chooses another file: the render stops.
bool RenderHost::SavePictureAs(RenderPictureOutput&) { return false; }
