/*
 * Works out scene paths and recognises scene names by text alone; the candidate paths come back
 * without a check that they exist.
 */
#include "app/shell/landscape_paths.h"

#include <algorithm>

#include "engine/foundation/paths.h"

std::vector<std::string> LandscapeCandidates(const std::string& name, const std::string& programFolder) {
  if (name.empty()) return {};
  if (IsAbsolutePath(name)) return {name};
  return {programFolder + "/" + name, programFolder + "/Landscapes/" + name};
}

bool IsBackupLandscape(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  std::string name = path.substr(separator == std::string::npos ? 0 : separator + 1);
  // Folds just A to Z by hand, so the result does not depend on the locale: "$BACKUP$.KOR" matches
  // too.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name == "$backup$.kor";
}

std::string RecentEntryFor(const std::string& path) {
  std::string entry = path;
  MakeRelativePath(entry);
  std::replace(entry.begin(), entry.end(), '\\', '/');
  return entry;
}

bool IsDroppedLandscape(const std::string& name) {
  // For "/k.kor/a" the last dot is in the folder name, the text after it is "kor/a", and the
  // answer is false.
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "kor") == 0;
}
