#include "app/scene/output_names.h"

namespace {

std::string FileNamePart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string BaseName(const std::string& path) {
  std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string ExtensionOr(const std::string& path, const char* fallback) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? fallback : name.substr(dot + 1);
}

}  // namespace

OutputNames DefaultOutputNames(const std::string& scenePath, const std::string& picturePath,
                               const std::string& animationPath, const std::string& programFolder) {
  const std::string base = BaseName(scenePath);
  return {programFolder + "/Pictures/" + base + "." + ExtensionOr(picturePath, "bmp"),
          programFolder + "/Animations/" + base + "." + ExtensionOr(animationPath, "avi")};
}
