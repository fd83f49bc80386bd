#pragma once
// Saving the scene's atmosphere to a file with a rendered preview: for the
// time of the render, a fixed preview scene (ground, the preview object of
// the program folder, a fixed camera and a copy of the scene's sun) takes
// the place of the scene's objects and materials; afterwards the scene and
// the render settings are as before, except that Undo is gone. The dialogs
// and the render are passed in, so the sequence runs headless.
#include <functional>
#include <string>

class DisplayPicture;
class SceneDocument;
class TCamera;

inline constexpr const char* kAtmospherePreviewFile = "Environment/Atmosph.prv";
// The preview's size, also the browser cell of atmosphere files.
inline constexpr int kAtmospherePreviewWidth = 200, kAtmospherePreviewHeight = 100;

struct AtmosphereSaveCalls {
  // The save dialog: path, description and title; false on Cancel.
  std::function<bool(std::string& path, std::string& description, std::string& title)> choosePath;
  // Renders the prepared scene at 200 x 100 into the render display; the
  // pilot's result (1 when done, also after Escape with the rows done).
  std::function<int()> render;
  // The render display's picture, null without one.
  std::function<DisplayPicture*()> display;
  // The object list and the main view, once the scene is back; may be empty.
  std::function<void()> afterRestore;
};

enum class AtmosphereSaveResult { kCancelled, kNoPreviewObject, kNotRendered, kWriteFailed, kWritten };

AtmosphereSaveResult SaveAtmosphere(SceneDocument& document, const AtmosphereSaveCalls& calls);

// The camera's heading: its rotation about the vertical, in degrees.
float CameraHeading(TCamera& camera);
