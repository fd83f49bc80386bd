#pragma once
// The application-wide defaults set once at start-up after the engine is
// bound: the engine's settings block, the stored panel placements, the kind
// table and the terrain defaults the settings file keeps. The noise and
// altitude filters and the fractal amplitudes are the terrain library's.
#include <string>

#include "app/shell/settings_file.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "engine/materials/fonction3d.h"

class SceneWindow;

struct AppDefaultsRecord {
  TEnvironment* environment = nullptr;
  PanelPlacement properties, worldBrowser;  // where the panels first appear
};

AppDefaultsRecord& AppDefaults();

// The program-wide texts.
inline constexpr const char* kCurrentVersionText = " Version 2.5  ";
const std::string& HelpFilePath();

// Binds the engine to window with flag as the program's flag and the four
// deleters of the scene window (this thread is the GUI thread), then sets the defaults: help
// path and version text, the cos/sin tables, the kind table, the terrain
// defaults, the random seed from seed.
void SetAppDefaults(SceneWindow* window, bool* flag, const std::string& programFolder, unsigned seed);

// The terrain defaults alone: map colours, amplitudes, function and filters.
void SetTerrainDefaults();
