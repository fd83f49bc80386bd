#pragma once
// The demo scene the program folder ships with: the landscape with a plant,
// its camera stored as "Main camera", everything in layer 0 with names
// numbered as the program numbers them, a new scene's picture options, the
// free aspect at 640 x 480, and a preview the engine renders.
#include <string>

#include "engine/foundation/dib24.h"
#include "examples/landscape/landscape_scene.h"

constexpr const char* kDemoName = "Demo landscape";
constexpr const char* kDemoDescription =
    "Hills above a misty sea under two cloud layers: a marble sphere, a wooden cube, a stone column and "
    "cone, a small tree, all with procedural materials. Made by the landscape example.";
constexpr const char* kDemoCameraName = "Main camera";
constexpr int kDemoWidth = 640, kDemoHeight = 480;
constexpr int kDemoPreviewWidth = 160, kDemoPreviewHeight = 120;
// The aspect preset whose ratio is the render settings' width over height.
constexpr int kFreeAspectPreset = 21;

// Completes a freshly built landscape into the demo.
void MakeDemo(LandscapeScene& landscape);

// The demo's preview: the scene rendered by the engine at 160 x 120 with the
// preview preset. The render settings come back as they were.
TDib24 RenderDemoPreview(LandscapeScene& landscape);

// Writes the demo scene file at path (the render settings at 640 x 480, as
// the scene keeps them); false when it cannot be written.
bool WriteDemoScene(LandscapeScene& landscape, const std::string& path);
