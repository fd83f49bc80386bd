#include "engine/foundation/paths.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr std::size_t kMaxFolder = 259;

std::string& BaseFolder() {
  static std::string base;
  return base;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameChar(char a, char b) { return (IsSeparator(a) && IsSeparator(b)) || Lower(a) == Lower(b); }

void ReplaceSeparators(std::string& p, char separator) {
  for (char& c : p)
    if (IsSeparator(c)) c = separator;
}

// Length of the base-folder prefix of path including the separator after
// it, or npos when the path is not inside the folder.
std::size_t InsideBase(const std::string& path, const std::string& base) {
  if (base.empty() || path.size() < base.size()) return std::string::npos;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (!SameChar(path[i], base[i])) return std::string::npos;
  if (IsSeparator(base.back())) return base.size();
  if (path.size() == base.size()) return base.size();
  return IsSeparator(path[base.size()]) ? base.size() + 1 : std::string::npos;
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

void SetCheminInEngine(const std::string& folder) { BaseFolder() = folder.substr(0, kMaxFolder); }

const std::string& GetCheminInEngine() { return BaseFolder(); }

bool IsAbsolutePath(const std::string& path) { return (!path.empty() && path[0] == '/') || HasDriveLetter(path); }

bool MakeRelativePath(std::string& path) {
  const std::size_t prefix = InsideBase(path, BaseFolder());
  if (prefix == std::string::npos) return false;
  path.erase(0, prefix);
  ReplaceSeparators(path, '\\');
  return true;
}

bool MakeAbsolutePath(std::string& path) {
  const std::string& base = BaseFolder();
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
    if (!MakeRelativePath(result)) return false;
  }
  ReplaceSeparators(result, separator);
  if (!base.empty()) {
    std::string joined = base;
    if (!IsSeparator(joined.back()) && !result.empty()) joined += separator;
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
        if (name.size() != part.size()) continue;
        std::size_t i = 0;
        while (i < name.size() && Lower(name[i]) == Lower(part[i])) ++i;
        if (i == name.size()) {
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
