/*
 * Asks the user for the name of a new picture or animation file and, for pictures, for the way it
 * is written. Both save dialogs go through ChooseNewFile, which runs the file dialog and then the
 * overwrite question; an empty result means that the user backed out of either. The caller's path
 * is assigned last, after the final confirmation, so backing out at any step leaves it alone. No
 * file is written here.
 */
#include "app/render/save_picture_dialog.h"

#include <filesystem>
#include <optional>

#include "app/platform/file_dialogs.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/render/save_picture_options.h"

namespace {

// Qt's form of the picture save filters.
constexpr const char* kPictureFilters =
    "All picture files  (*.bmp *.gif *.jpg *.tga);;BMP  (*.bmp);;Compuserve Gif  (*.gif);;JPEG  (*.jpg);;"
    "Targa  (*.tga);;All files  (*.*)";

// The frames of an animation: one AVI file or a picture a frame.
constexpr const char* kAnimationFilters =
    "All animation files  (*.avi *.bmp *.gif *.jpg *.tga);;Audio Video Interleaved  (*.avi);;BMP  (*.bmp);;"
    "Compuserve Gif  (*.gif);;JPEG  (*.jpg);;Targa  (*.tga);;All files  (*.*)";

// The form with an error code does not throw; a path that cannot be examined counts as absent, and
// no question is asked.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The save dialog in a folder of the program's, then 50104 for a file that
// exists (the question is the program's own); the name chosen and confirmed.
std::optional<std::string> ChooseNewFile(const char* title, const char* folder, const char* filters,
                                         const char* suffix, const std::string& path) {
  FileDialogRequest request;
  request.save = true;
  request.title = title;
  request.folder = ProgramFolder() + "/" + folder;
  request.file = path;
  request.filters = filters;
  request.defaultSuffix = suffix;
  // Turned off because the program asks the question itself below; otherwise the user could be
  // asked twice.
  request.confirmOverwrite = false;
  std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return std::nullopt;
  // Anything but OK ends the whole choice; the file dialog does not come up again.
  if (Exists(*chosen) && MessageBoxResArg(50104, chosen->c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return std::nullopt;
  return chosen;
}

}  // namespace

bool SaveAnimationAsDialog(TWindow*, std::string& path) {
  const std::optional<std::string> chosen =
      ChooseNewFile("Save animation as", "Animations", kAnimationFilters, "avi", path);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

bool SavePictureAsDialog(TWindow* parent, std::string& path, std::int32_t* format, std::int32_t* depth,
                         std::int32_t* quality, std::uint8_t* dither) {
  const std::optional<std::string> chosen = ChooseNewFile("Save picture as", "Pictures", kPictureFilters, "bmp", path);
  if (!chosen) return false;
  // The options dialog gets the chosen name, not the old path, because the name decides which
  // options it shows.
  if (!SavePictureOptions(parent, *chosen, format, depth, quality, dither)) return false;
  path = *chosen;
  return true;
}

bool SavePictureOptions(TWindow* parent, const std::string& path, std::int32_t* format, std::int32_t* depth,
                        std::int32_t* quality, std::uint8_t* dither) {
  // The dialog itself writes through the four pointers, and only on OK, so a cancel needs no
  // undoing here.
  TSavePictureOptions options(parent, path, format, depth, quality, dither);
  return options.Execute() == kIdOk;
}
