#include "engine/foundation/paths.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "engine/foundation/same_path_name.h"

namespace {
constexpr std::size_t kMaxFolder = 259;

// Preview and drawing threads read the base folder while the GUI thread may
// set it: it is read only as a copy taken under the lock, so a reader never
// sees a string being replaced.
std::mutex& BaseFolderMutex() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: late readers at exit
  return *mutex;
}
std::string& BaseFolderStorage() {
  static std::string* base = new std::string;
  return *base;
}
std::string BaseFolder() {
  std::lock_guard<std::mutex> guard(BaseFolderMutex());
  return BaseFolderStorage();
}

bool HasDriveLetter(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
}

void ReplaceSeparators(std::string& p, char separator) {
  for (char& c : p)
    if (IsPathSeparator(c)) c = separator;
}

// Length of the base-folder prefix of path including the separator after
// it, or npos when the path is not inside the folder.
std::size_t InsideBase(const std::string& path, const std::string& base) {
  if (base.empty() || path.size() < base.size()) return std::string::npos;
  if (!SamePathName(std::string_view(path).substr(0, base.size()), base)) return std::string::npos;
  if (IsPathSeparator(base.back())) return base.size();
  if (path.size() == base.size()) return base.size();
  return IsPathSeparator(path[base.size()]) ? base.size() + 1 : std::string::npos;
}

bool MakeRelativeTo(std::string& path, const std::string& base) {
  const std::size_t prefix = InsideBase(path, base);
  if (prefix == std::string::npos) return false;
  path.erase(0, prefix);
  ReplaceSeparators(path, '\\');
  return true;
}

bool CopyOut(const std::string& result, char* path, std::size_t size) {
  if (result.size() + 1 > size) return false;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return true;
}

// The string of a buffer, never reading past its size.
std::string FromBuffer(const char* path, std::size_t size) {
  return std::string(path, strnlen(path, size));
}
}  // namespace

void SetCheminInEngine(const char* folder) { SetCheminInEngine(std::string(folder ? folder : "")); }

void SetCheminInEngine(const std::string& folder) {
  std::string cut = folder.substr(0, kMaxFolder);
  std::lock_guard<std::mutex> guard(BaseFolderMutex());
  BaseFolderStorage().swap(cut);
}

std::string GetCheminInEngine() { return BaseFolder(); }

bool IsAbsolutePath(const std::string& path) { return (!path.empty() && path[0] == '/') || HasDriveLetter(path); }

bool MakeRelativePath(std::string& path) { return MakeRelativeTo(path, BaseFolder()); }

bool MakeAbsolutePath(std::string& path) {
  // One copy for the whole call: the folder may change meanwhile.
  const std::string base = BaseFolder();
  const bool windowsBase = HasDriveLetter(base);
  const char separator = windowsBase ? '\\' : '/';
  std::string result = path;
  if (!result.empty() && result[0] == '/') {
    ReplaceSeparators(result, '/');
    path = result;
    return true;
  }
  if (HasDriveLetter(result)) {
    // A drive-letter base folder makes this a plain string operation: the
    // path is already absolute and stays as the user wrote it.
    if (windowsBase) return true;
    if (!MakeRelativeTo(result, base)) return false;
  }
  ReplaceSeparators(result, separator);
  if (!base.empty()) {
    std::string joined = base;
    if (!IsPathSeparator(joined.back()) && !result.empty()) joined += separator;
    joined += result;
    result = std::move(joined);
    if (!windowsBase) ReplaceSeparators(result, '/');
  }
  path = std::move(result);
  return true;
}

bool MakeAbsolutePath(char* path, std::size_t size) {
  if (!path || size == 0) return false;
  std::string p = FromBuffer(path, size);
  if (!MakeAbsolutePath(p)) return false;
  return CopyOut(p, path, size);
}

bool MakeRelativePath(char* path, std::size_t size) {
  if (!path || size == 0) return false;
  std::string p = FromBuffer(path, size);
  if (!MakeRelativePath(p)) return false;
  return CopyOut(p, path, size);
}

bool ResolvePathCase(std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) return false;
  if (fs::exists(path, ec)) return true;
  std::string resolved = path[0] == '/' ? "/" : "";
  std::size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (!fs::exists(candidate, ec)) {
      const fs::path folder = resolved.empty() ? fs::path(".") : fs::path(resolved);
      bool found = false;
      for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (SamePathName(name, part)) {
          candidate = resolved + name;
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    resolved = candidate;
    if (end < path.size()) resolved += '/';
  }
  path = resolved;
  return true;
}
