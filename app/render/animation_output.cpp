/*
 * Holds the two output callbacks, empty at start, and derives the state file's name and the output
 * kind from a path. Both derivations rest on FileExtensionAt, so they agree on what counts as an
 * extension.
 */
#include "app/render/animation_output.h"

#include <cctype>

AnimationFrameFunction AnimationFrameCallback = nullptr;
AnimationEndFunction AnimationEndCallback = nullptr;

void ClearAnimationCallbacks() {
  AnimationFrameCallback = nullptr;
  AnimationEndCallback = nullptr;
}

std::size_t FileExtensionAt(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // In "/my.dir/anim" the dot at 3 lies before the slash at 7, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

std::string MakeResumeFileName(const std::string& animationPath) {
  const std::size_t dot = FileExtensionAt(animationPath);
  return (dot == std::string::npos ? animationPath : animationPath.substr(0, dot)) + ".prv";
}

bool IsAviOutputPath(const std::string& path) {
  const std::size_t dot = FileExtensionAt(path);
  // Three characters must follow the dot, or the loop would read past the name's end.
  if (dot == std::string::npos || path.size() < dot + 4) return false;
  for (int i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(path[dot + 1 + i])) != "avi"[i]) return false;
  return true;
}
