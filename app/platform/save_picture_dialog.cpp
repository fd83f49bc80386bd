/*
 * Asks for a picture's path, and derives the format and colour depth from the extension of a path.
 * The parent window, the quality and the dither arguments are left unused by both functions.
 */
#include "app/platform/save_picture_dialog.h"

#include <strings.h>

#include "app/platform/file_dialogs.h"
#include "app/platform/program_folder.h"

namespace {

// Qt's form of the picture save filters.
constexpr const char* kPictureFilters =
    "All picture files  (*.bmp *.gif *.jpg *.tga);;BMP  (*.bmp);;Compuserve Gif  (*.gif);;JPEG  (*.jpg);;"
    "Targa  (*.tga);;All files  (*.*)";

// The text after the last "." of the file's own name; null without a dot.
const char* ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the slash
  // at 3, so the name has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  return path.c_str() + dot + 1;
}

}  // namespace

bool SavePictureAsDialog(TWindow*, std::string& path, std::int32_t*, std::int32_t*, std::int32_t*, std::uint8_t*) {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save picture as";
  request.folder = ProgramFolder() + "/Pictures";
  request.file = path;
  request.filters = kPictureFilters;
  request.defaultSuffix = "bmp";
  const std::optional<std::string> chosen = ChooseFile(request);
  // On cancel, path keeps the caller's value.
  if (!chosen) return false;
  path = *chosen;
  return true;
}

bool SavePictureOptions(TWindow*, const std::string& path, std::int32_t* format, std::int32_t* depth,
                        std::int32_t*, std::uint8_t*) {
  const char* ext = ExtensionOf(path);
  int kind = -1;
  if (!ext) kind = 0;
  else if (strcasecmp(ext, "bmp") == 0) kind = 0;
  else if (strcasecmp(ext, "gif") == 0) kind = 1;
  else if (strcasecmp(ext, "jpg") == 0) kind = 2;
  else if (strcasecmp(ext, "tga") == 0) kind = 3;
  // An unknown extension, or a name that ends in a dot, leaves format and depth alone and still
  // counts as confirmed.
  if (kind < 0) return true;
  if (format) *format = kind;
  // Kinds 0 and 3 keep the caller's depth; a null format or depth is skipped.
  if (depth && kind == 1) *depth = 8;
  if (depth && kind == 2) *depth = 24;
  return true;
}
