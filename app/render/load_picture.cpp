/*
 * Finds, shares or reads the picture a path names, and shortens paths for labels. LoadPicture
 * settles the no-picture names first, then looks for a file, asks the user when it is elsewhere or
 * nowhere, tries the list of pictures in use and at last picks a reader by extension. Two strings
 * run through it: path, the name the caller keeps and the key of the list, and file, the name as
 * found on disk that is opened. The browser's last item file is shared state behind a mutex.
 */
#include "app/render/load_picture.h"

#include <cctype>
#include <filesystem>
#include <mutex>

#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/render/bmp_picture.h"
#include "app/render/dem_picture.h"
#include "app/render/gif_picture.h"
#include "app/render/jpeg_picture.h"
#include "app/render/targa_picture.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/pictures_in_use.h"
#include "engine/foundation/same_path_name.h"

namespace {

std::mutex& SettingMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& LastItemFile() {
  static std::string path;
  return path;
}

// The index just after the last separator, or 0 without one: "C:\x\a.bmp" gives 5. A path ending
// in a separator gives its size, hence an empty name.
std::size_t AfterLastSeparator(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i;
  return 0;
}

// The file to open for path: itself, or the file whose name differs only in
// case; empty when there is none.
std::string FileFor(const std::string& path) {
  // Candidates are longer or shorter than the path asked for, so the limit is checked here again;
  // a found file that replaces path after Yes has passed it.
  if (path.empty() || path.size() > Image::kNameSize - 1) return {};
  std::string found = path;
  std::error_code ec;
  // The error_code overload keeps is_directory from throwing; when it fails it answers false and
  // the name counts as a file.
  if (!ResolvePathCase(found) || std::filesystem::is_directory(found, ec)) return {};
  return found;
}

bool IsNoPictureName(const std::string& name) {
  return name == "None" || name == "none" || name == "Aucune" || name == "aucune";
}

Image DefaultPictureNamed(const std::string& path) {
  Image picture;
  picture.SetName(path.c_str());
  return picture;
}

// Only a is lowered, so b must be given in lower case. Both must end together: "bm" does not match
// "bmp". The cast matters because tolower is undefined for negative char values.
bool SameText(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && !b[i];
}

}  // namespace

void SetLastBrowserItemFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(SettingMutex());
  LastItemFile() = path;
}

// Returns a copy made while the lock is held, so a later set cannot change it under the caller.
std::string LastBrowserItemFile() {
  std::lock_guard<std::mutex> lock(SettingMutex());
  return LastItemFile();
}

bool LoadPicture(std::string& path, Image& result, ImageType type, bool progress, bool rawDem, bool bypassList) {
  const std::string name = path.substr(AfterLastSeparator(path));
  if (IsNoPictureName(name)) {
    result = Image();
    return true;
  }
  // Comes after the no-picture names, so a long path ending in "None" still gives the default
  // picture.
  if (path.size() > Image::kNameSize - 1) return false;

  std::string file = FileFor(path);
  if (file.empty()) {
    // The browser's last folder: while the browser has opened nothing, a
    // bare name would mean the current folder, which is no such place.
    const std::string item = LastBrowserItemFile();
    std::string candidate;
    if (!item.empty()) {
      candidate = item.substr(0, AfterLastSeparator(item)) + name;
      // The list is asked before the disk, so a picture in use under this name is shared even if
      // its file is gone. path stays as given.
      if (!bypassList && CheckIfPictureInUse(&result, candidate.c_str(), type)) return true;
      file = FileFor(candidate);
    }
    if (file.empty()) {
      candidate = ProgramFolder() + "/Bitmaps/" + name;
      file = FileFor(candidate);
    }
    if (file.empty()) {
      if (MessageBoxResArg(50103, path.c_str(), kMbOkCancel | kMbIconWarning) != kIdOk) return false;
      result = DefaultPictureNamed(path);
      return true;
    }
    switch (MessageBoxResArgs(50200, path.c_str(), file.c_str(), kMbYesNoCancel | kMbIconQuestion)) {
      case kIdYes:
        // From here path and file agree, so the list lookup and the extension below go by the file
        // the user accepted.
        path = file;
        break;
      case kIdNo:
        result = DefaultPictureNamed(path);
        return true;
      default:
        return false;
    }
  }
  if (!bypassList && CheckIfPictureInUse(&result, path.c_str(), type)) return true;

  const std::size_t dot = path.rfind('.');
  // The dot is sought in the whole path: "a.b/rock" yields the extension "b/rock", which matches
  // no reader and ends in false.
  if (dot == std::string::npos) return false;
  const std::string extension = path.substr(dot + 1);
  const char* open = file.c_str();
  if (SameText(extension, "bmp")) return ReadBmpPicture(result, progress, open);
  if (SameText(extension, "tga")) return ReadTargaPicture(result, progress, open);
  if (SameText(extension, "jpg")) return ReadJpegPicture(result, progress, open);
  if (SameText(extension, "gif")) return ReadGifPicture(result, progress, open);
  if (SameText(extension, "dem")) return ReadDemPicture(result, progress, open, rawDem);
  return false;
}

std::string ShortenPathForDisplay(const std::string& source, std::size_t n) {
  if (n == 0) return {};
  // Strictly shorter, to leave room for the terminator: 42 characters need n = 43.
  if (source.size() < n) return source;
  const std::size_t nameStart = AfterLastSeparator(source);
  std::string name = source.substr(nameStart);
  if (name.size() > n - 1) name.resize(n - 1);

  const bool drive = source.size() >= 2 && std::isalpha(static_cast<unsigned char>(source[0])) && source[1] == ':';
  const bool root = !drive && !source.empty() && IsPathSeparator(source[0]);
  if (nameStart == 0 || (!drive && !root)) return name;
  const std::string prefix = drive ? source.substr(0, 1) + ":\\..\\" : "/../";
  // The last component with its separator must fit beside the prefix.
  if (source.size() - (nameStart - 1) + prefix.size() > n) return name;
  // Tries the longest tail first. For "C:\Program Files\Scenes\Mountains\peak.kor" and n = 32, the
  // separator at 2 leaves 39 characters, too many; the one at 16 leaves 25, and 6 + 25 = 31 fits.
  // A drive path starts at 2, past its letter and colon.
  for (std::size_t at = drive ? 2 : 0; at < source.size(); ++at) {
    if (!IsPathSeparator(source[at])) continue;
    const std::size_t rest = source.size() - (at + 1);
    if (prefix.size() + rest < n) return prefix + source.substr(at + 1);
  }
  return name;
}
