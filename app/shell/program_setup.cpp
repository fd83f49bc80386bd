/*
 * Creates the program's folder tree and reads or changes the process's current folder. Failures
 * are reported by return values: false, an errno number or an empty string.
 */
#include "app/shell/program_setup.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/scene/default_content.h"

std::span<const char* const> ProgramSubFolders() {
  static const char* const kFolders[] = {"Landscapes", "Objects",   "Atmospheres", "Plants",   "Color maps",  "Filters",
                                         "Functions",  "Materials", "Bitmaps",     "Pictures", "Animations", "Environment"};
  return kFolders;
}

bool MakeProgramFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  // The error-code overloads do not throw, and a folder that already exists is fine, so what
  // decides is whether a folder is there afterwards.
  if (!fs::is_directory(folder, error)) return false;
  for (const char* sub : ProgramSubFolders()) {
    const fs::path path = fs::path(folder) / sub;
    fs::create_directory(path, error);
    if (!fs::is_directory(path, error)) return false;
  }
  // Comes last, once every sub-folder is known to be there.
  WriteDefaultPlantContent(folder);
  return true;
}

std::string EnvironmentFile(const std::string& folder, const char* name) {
  return folder + "/Environment/" + name;
}

int SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; }

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
