#include "app/render/save_picture_dialog.h"

#include <filesystem>

#include "app/platform/file_dialogs.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/render/save_picture_options.h"

namespace {

// Qt's form of the picture save filters.
constexpr const char* kPictureFilters =
    "All picture files  (*.bmp *.gif *.jpg *.tga);;BMP  (*.bmp);;Compuserve Gif  (*.gif);;JPEG  (*.jpg);;"
    "Targa  (*.tga);;All files  (*.*)";

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

bool SavePictureAsDialog(TWindow* parent, std::string& path, std::int32_t* format, std::int32_t* depth,
                         std::int32_t* quality, std::uint8_t* dither) {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save picture as";
  request.folder = ProgramFolder() + "/Pictures";
  request.file = path;
  request.filters = kPictureFilters;
  request.defaultSuffix = "bmp";
  // The question below is the program's own.
  request.confirmOverwrite = false;
  const std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return false;
  if (Exists(*chosen) && MessageBoxResArg(50104, chosen->c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  if (!SavePictureOptions(parent, *chosen, format, depth, quality, dither)) return false;
  path = *chosen;
  return true;
}

bool SavePictureOptions(TWindow* parent, const std::string& path, std::int32_t* format, std::int32_t* depth,
                        std::int32_t* quality, std::uint8_t* dither) {
  TSavePictureOptions options(parent, path, format, depth, quality, dither);
  return options.Execute() == kIdOk;
}
