#pragma once
// The default picture and animation output paths of a scene: its file's
// base name in the program folder's "Pictures" and "Animations" folders,
// each keeping the extension of the path it replaces (".bmp" and ".avi"
// when that has none). Base name and extensions come from the file-name
// part of each path (after its last separator of either kind), so that a
// dotted folder changes nothing.
#include <string>

struct TPaysage;

struct OutputNames {
  std::string picture, animation;
};

OutputNames DefaultOutputNames(const std::string& scenePath, const std::string& picturePath,
                               const std::string& animationPath, const std::string& programFolder);

// Sets the scene's picture and animation paths from its file path, under
// ProgramFolder(); a result too long for its field is cut to it.
void SetDefaultOutputNames(TPaysage& scene);
