#include "app/render/render_host.h"

#include <filesystem>
#include <system_error>

#include "app/platform/clock.h"
#include "app/platform/answerer.h"
#include "app/render/display_picture.h"

bool RenderHost::KeyDown(Key key) { return IsKeyDown(key); }

void RenderHost::PumpMessages() { PumpEvents(); }

void RenderHost::WaitForEscapeRelease() { ::WaitForEscapeRelease(); }

void RenderHost::SizeDisplayPicture(std::int32_t width, std::int32_t height, bool forced, bool) {
  Display().SetPictureSize(width, height, forced);
}

ScreenMetrics RenderHost::Screen() { return CurrentScreenMetrics(); }

std::int64_t RenderHost::NowMs() { return Now(); }

bool RenderHost::FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

bool RenderHost::SavePictureAs(RenderPictureOutput& output) {
  // Headless, only an answerer can choose; the window's host shows the file
  // dialog. On the path alone: the options stay as passed.
  Answerer* answerer = CurrentAnswerer();
  if (!answerer) return false;
  FileDialogRequest request;
  request.save = true;
  request.title = "Save picture as";
  const std::filesystem::path current(output.path);
  request.folder = current.parent_path().string();
  request.file = current.filename().string();
  request.filters = "Pictures (*.bmp *.gif *.jpg *.tga);;All files (*)";
  const auto chosen = answerer->AnswerFileDialog(request);
  if (!chosen) return false;
  output.path = *chosen;
  return true;
}
