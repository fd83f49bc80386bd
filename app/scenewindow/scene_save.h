#pragma once
// Saving the scene to a file: the preview, the backup of the file it
// replaces, the write itself through the save helper, then the scene's path,
// output names and modified flag. The window shows the caption.
#include <string>

class DisplayPicture;
class TDib24;
struct TPaysage;

inline constexpr int kScenePreviewWidth = 160, kScenePreviewHeight = 120;

// The 160 x 120 preview: black, or with the preference the display
// picture scaled into it and centred, or the preview of the version 2.0
// file being overwritten.
TDib24 BuildScenePreview(const std::string& path, const DisplayPicture* display, bool withRenderPreview);

// The file name's last extension becomes "bak" (".bak" appended without one).
std::string BackupName(const std::string& path);

// "Korvandelmir 2 - " and the scene file's name.
std::string SceneCaption(const std::string& scenePath);

// Writes the scene to path; the file there is replaced only once the new
// one is complete, and with BackupOnSave the old one is kept under the
// backup name. On failure message 50003 shows, no file changes and the
// scene stays modified; false.
bool SaveScene(TPaysage& scene, const std::string& path, std::string description, const std::string& name,
               const DisplayPicture* display);
