#pragma once
// The three texts of the status bar, from the scene: objects and lights,
// polygons, and the zoom of the views, each with its warning look.
#include <string>

struct TPaysage;

struct StatusTexts {
  std::string objects, polygons, zoom;
  bool objectsWarning = false, polygonsWarning = false;
};

// mainViewShown: the zoom is shown only while the main view is.
StatusTexts ComputeStatusTexts(TPaysage& scene, bool mainViewShown);

// "Zoom: x12" above 10, else "Zoom: 50%", in the C locale.
std::string ZoomText(float zoom);
