/*
 * Writes an animation as separate pictures through the two animation callbacks.
 * InstallPictureSequenceCallbacks has to run first: it stores the path and frame size in one
 * static state that WriteSequenceFrame reads for each frame, so a second install replaces the
 * first. Frame names come from that path and the scene's frame rate, and AnimationOutputExists
 * searches the disk for names of the same shape.
 */
#include "app/animation/picture_sequence.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/render/animation_output.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paysage.h"

namespace {

// The sizes stay 0 until an install sets them, and WriteSequenceFrame refuses frames while either
// is 0.
struct SequenceState {
  std::string path;
  int width = 0;
  int height = 0;
};

SequenceState& State() {
  static SequenceState state;
  return state;
}

bool Digits(const std::string& s, std::size_t at, std::size_t count) {
  if (at + count > s.size()) return false;
  // The cast matters for bytes above 127, which may be negative as plain char and are then outside
  // what isdigit accepts.
  for (std::size_t i = at; i < at + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

std::optional<std::string> MakeSequenceFrameName(float framesPerSecond, int frame, const std::string& path) {
  const std::size_t dot = FileExtensionAt(path);
  // Written as a negated comparison so that a NaN rate is refused along with 0 and negative ones,
  // before the division below.
  if (dot == std::string::npos || !(framesPerSecond > 0)) return std::nullopt;
  // Both parts are truncated: frame 50 at 24 frames a second gives 50 / 24 = 2 whole seconds and
  // 50 - 48 = 2 frames, so "_0002-02.".
  const int seconds = static_cast<int>(static_cast<float>(frame) / framesPerSecond);
  const int within = static_cast<int>(static_cast<float>(frame) - static_cast<float>(seconds) * framesPerSecond);
  char inserted[32];
  std::snprintf(inserted, sizeof inserted, "_%04d-%02d.", seconds, within);
  return path.substr(0, dot) + inserted + path.substr(dot + 1);
}

bool IsSequenceFrameName(const std::string& name) {
  const std::size_t dash = name.rfind('-');
  // Without four characters before the dash, dash - 4 would wrap around.
  if (dash == std::string::npos || dash < 4) return false;
  return Digits(name, dash - 4, 4) && Digits(name, dash + 1, 2) && dash + 3 < name.size() && name[dash + 3] == '.';
}

bool AnimationOutputExists(const std::string& path) {
  if (IsAviOutputPath(path)) return ::access(path.c_str(), R_OK) == 0;
  const std::size_t dot = FileExtensionAt(path);
  if (dot == std::string::npos) return false;
  const std::size_t slash = path.find_last_of('/');
  // The folder keeps its slash, so a file directly under the root is searched for in "/".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1, dot - (slash == std::string::npos ? 0 : slash + 1));
  const std::string tail = path.substr(dot);  // ".ext"
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    // The length test keeps base and tail from sharing characters in a short name. For the output
    // out.bmp the file out.bmp itself passes all three comparisons, and IsSequenceFrameName
    // rejects it for having no dash.
    const std::string name = entry->d_name;
    // base*.ext, the frame's part in the star
    if (name.size() >= base.size() + tail.size() && name.compare(0, base.size(), base) == 0 &&
        name.compare(name.size() - tail.size(), tail.size(), tail) == 0 && IsSequenceFrameName(name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool InstallPictureSequenceCallbacks(const char* path, const TEnvironment* settings) {
  SequenceState& state = State();
  // A null path or null settings still install and return true; the frames are then refused one by
  // one in WriteSequenceFrame.
  state.path = path ? path : "";
  state.width = settings ? settings->OutputWidth : 0;
  state.height = settings ? settings->OutputHeight : 0;
  AnimationFrameCallback = WriteSequenceFrame;
  AnimationEndCallback = EndSequence;
  return true;
}

bool WriteSequenceFrame(TPaysage* scene, int frame, char* pixels, int size) {
  const SequenceState& state = State();
  if (!scene || !pixels || state.width <= 0 || state.height <= 0) return false;
  const std::optional<std::string> name = MakeSequenceFrameName(scene->frameRate, frame, state.path);
  if (!name) return false;
  const std::size_t row = static_cast<std::size_t>(Image::RowSizeFor(state.width, kColourImage));
  // The sign is tested before the cast, which would turn a negative size into a huge one.
  if (size < 0 || static_cast<std::size_t>(size) < row * static_cast<std::size_t>(state.height)) return false;
  Image picture;
  if (!picture.Allocate(state.width, state.height, kColourImage)) return false;
  {
    // The access to the rows ends with this block, before WritePicture gets the picture.
    ImagePixels rows(picture);
    if (!rows.Rows()) return false;
    for (int r = 0; r < state.height; ++r)
      std::memcpy(rows.Row(r), pixels + row * static_cast<std::size_t>(r), row);
  }
  return WritePicture(picture, name->c_str(), scene->pictureDepth, scene->pictureFormat, scene->pictureDither != 0,
                      scene->pictureQuality);
}

// Each frame is a complete file by itself, so there is nothing left to close.
bool EndSequence() { return true; }
