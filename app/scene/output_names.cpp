/*
 * Works out both output paths as text before any field of the scene is touched, then writes them
 * into the scene. DefaultOutputNames joins the pieces without needing a scene;
 * SetDefaultOutputNames hands it the scene's present paths and the program folder.
 */
#include "app/scene/output_names.h"

#include <cstring>

#include "app/platform/program_folder.h"
#include "engine/foundation/paysage.h"

namespace {

std::string FileNamePart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string BaseName(const std::string& path) {
  std::string name = FileNamePart(path);
  // The last dot alone ends the base name: "Old.Farm.kor" gives "Old.Farm".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string ExtensionOr(const std::string& path, const char* fallback) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  // A trailing dot counts as an empty extension, so "r." does not take the fallback.
  return dot == std::string::npos ? fallback : name.substr(dot + 1);
}

}  // namespace

OutputNames DefaultOutputNames(const std::string& scenePath, const std::string& picturePath,
                               const std::string& animationPath, const std::string& programFolder) {
  const std::string base = BaseName(scenePath);
  return {programFolder + "/Pictures/" + base + "." + ExtensionOr(picturePath, "bmp"),
          programFolder + "/Animations/" + base + "." + ExtensionOr(animationPath, "avi")};
}

void SetDefaultOutputNames(TPaysage& scene) {
  const OutputNames names =
      DefaultOutputNames(scene.sceneFileName, scene.outputPicturePath, scene.animationPath, ProgramFolder());
  for (auto [field, text] : {std::pair{scene.outputPicturePath, &names.picture}, {scene.animationPath, &names.animation}}) {
    // names holds its own copies of the extensions, so the old path can be wiped here. Copying at
    // most kPathSize - 1 bytes into the zeroed field keeps a terminator.
    std::memset(field, 0, TPaysage::kPathSize);
    std::memcpy(field, text->data(), std::min<std::size_t>(text->size(), TPaysage::kPathSize - 1));
  }
}
