#pragma once
// The terrain editor's seven preset buttons without a window: fixed recipes
// of the generators, the erosion and effect tools and the resizings, most
// of them averaged with the terrain as it was so that pressing again keeps
// changing it. Each is undoable as a whole, whatever snapshots its tools
// took, and ends with the state's RefreshMap.
#include <functional>

#include "app/editors/terrain/terrain_editor_state.h"
#include "engine/foundation/filter.h"
#include "engine/materials/fonction3d.h"

struct TPaysage;

enum class TerrainPreset { Mountain, Eroded, Canyon, Mounds, Dunes, Iceberg, Lunar };

// The shape files' contents, read by the caller at each press (a file that
// does not read leaves the default in its place).
struct PresetShapes {
  FiltreNumerique canyon, iceberg;
  Fonction3D dune;
};

// The four tools the recipes call, each as the editor's tool action: step n
// (0 takes the undo snapshot), and the pass run while i <= repetitions.
struct PresetTools {
  std::function<void(int n, float repetitions)> fluvial, thermal, diffusive, craters;
};
// The editor's own tool actions over state (terrain_tool_actions.h).
PresetTools StatePresetTools(TerrainEditorState& state);

// Which presets read which shape file.
bool PresetUsesCanyon(TerrainPreset preset);
bool PresetUsesIceberg(TerrainPreset preset);
bool PresetUsesDune(TerrainPreset preset);

// The amplitudes of degrees 1..8 a generating preset uses (Mountain,
// Canyon, Mounds, Iceberg, Lunar); null for the others.
const std::int16_t* PresetAmplitudes(TerrainPreset preset);

// Runs the recipe on state's working copy. The fractal seed is a new KorRand
// value for each generation; the amplitudes and the rock softness are what
// they were afterwards. scene is the owner's, for the resizings (may be null).
void RunTerrainPreset(TerrainEditorState& state, TerrainPreset preset, const PresetShapes& shapes,
                      const PresetTools& tools, TPaysage* scene);
