/*
 * Reshapes the working terrain of an editor state by one of seven recipes built from fractal
 * generation, filters, resizing and erosion tools. RunTerrainPreset enables undo first, runs the
 * chosen recipe and finally refreshes the map. Recipes that call tools or resize keep their own
 * snapshot from the start and copy it into the undo terrain, so undo returns to the state before
 * the whole preset and not to an intermediate step. The fractal amplitudes and rock softness are
 * process-wide settings, borrowed here and then put back.
 */
#include "app/editors/terrain/terrain_presets.h"

#include <algorithm>
#include <memory>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_resize.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "app/editors/terrain/terrain_tool_actions.h"
#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {

constexpr std::int16_t kMountain[8] = {1280, 1280, 1600, 800, 400, 200, 100, 25};
constexpr std::int16_t kCanyon[8] = {1280, 1280, 1600, 800, 400, 200, 100, 12};
constexpr std::int16_t kMounds[8] = {320, 0, 0, 1600, 800, 400, 200, 25};
constexpr std::int16_t kLunar[8] = {1280, 1280, 1600, 800, 200, 40, 10, 0};

using Generator = bool (*)(Terrain*, TProgres*, short);

const char* GeneratingCaption() {
  // A missing message becomes an empty caption, so the progress window gets a valid string.
  const char* text = MessageText(50008);
  return text ? text : "";
}

// Saves the fifteen amplitudes, sets the preset's eight and their diagonals,
// generates at a new seed and puts the fifteen back.
void Generate(TerrainEditorState& state, const std::int16_t (&set)[8], Generator generator) {
  std::int16_t* amplitudes = FractalAmplitudes();
  std::int16_t saved[kFractalAmplitudeCount];
  std::copy(amplitudes, amplitudes + kFractalAmplitudeCount, saved);
  std::copy(set, set + 8, amplitudes);
  // Entries 8 to 14 come from set[1] to set[7], scaled by 0.707 and cut to whole numbers: 1280
  // gives 904 and 25 gives 17. set[0] has no diagonal.
  for (int d = 1; d < 8; ++d) amplitudes[7 + d] = static_cast<std::int16_t>(0.707 * set[d]);
  {
    TProgres progress(100, GeneratingCaption());
    // The seed stays in the environment afterwards; only the amplitudes are restored.
    EngineEnvironment().FractalSeed = static_cast<std::int16_t>(KorRand());
    generator(state.Working(), &progress, EngineEnvironment().FractalSeed);
  }
  std::copy(saved, saved + kFractalAmplitudeCount, amplitudes);
}

bool IsEmpty(Terrain& t) {
  SnapshotLock lock(t);
  return IsTerrainAllZero(&t);
}

// Blends the result half and half with the undo terrain, so that terrain must already hold the
// starting relief. Altitudes 100 and 300 give 200. If the sizes differ, the cells don't correspond
// and the result is left unblended.
void AverageWithSnapshot(TerrainEditorState& state) {
  Terrain& t = *state.Working();
  Terrain& before = state.UndoTerrain();
  if (!before.HasGrid() || before.width != t.width || before.height != t.height) return;
  AltitudeGrid grid(t);
  AltitudeGrid old(before);
  for (int x = 0; x < t.width; ++x)
    for (int y = 0; y < t.height; ++y) grid.Set(x, y, TruncAltitude((grid.Get(x, y) + old.Get(x, y)) * 0.5));
}

// Holds the rock softness at a value for a scope.
class Softness {
 public:
  // The old value is saved in the initialiser, before the body overwrites it.
  explicit Softness(float value) : saved_(EngineEnvironment().RockSoftness) { EngineEnvironment().RockSoftness = value; }
  ~Softness() { EngineEnvironment().RockSoftness = saved_; }
  // A copy would restore the saved value a second time, possibly over a newer setting.
  Softness(const Softness&) = delete;
  Softness& operator=(const Softness&) = delete;

 private:
  float saved_;
};

void Filter(TerrainEditorState& state, const FiltreNumerique& filter) {
  // The filter function takes a mutable pointer, so it works on a copy and the caller's shape
  // stays unchanged.
  FiltreNumerique copy = filter;
  FilterTerrainAltitudes(state.Working(), &copy);
}

void Dunes(TerrainEditorState& state, const PresetShapes& shapes, const PresetTools& tools) {
  std::unique_ptr<Terrain> before = TakeTerrainSnapshot(*state.Working());
  Terrain& t = *state.Working();
  // Converts a height of 40 scene units into altitude steps: with a unit of 0.04, k is 1000 and a
  // dune value of 0.5 adds 500.
  const float k = 40 / TerrainAltitudeUnit();
  {
    TProgres progress(t.width, GeneratingCaption());
    // Random offsets sample a different part of the dune pattern; the 0.04 step below makes 25
    // cells span one unit of it.
    const int ox = FastRandom(), oy = FastRandom();
    AltitudeGrid grid(t);
    for (int x = 0; x < t.width; ++x) {
      for (int y = 0; y < t.height; ++y) {
        const float f = shapes.dune.ExtraireFonction(0.04f * static_cast<float>(x) + static_cast<float>(ox),
                                                     0.04f * static_cast<float>(y) + static_cast<float>(oy), 0.0f, 0.0f,
                                                     0.0f, 1.0f, nullptr, true);
        grid.Set(x, y, TruncAltitude(static_cast<float>(grid.Get(x, y)) + f * k));
      }
      progress.SetProgress(static_cast<float>(x));
    }
  }
  LowerTerrainEdges(&t);
  {
    Softness soft(0.5f);
    tools.diffusive(0, 0);
  }
  // Must come before the averaging, which reads the undo terrain. The dunes were added to the old
  // relief, so the blend keeps half their height: 200 raised to 700 ends at 450, smoothing and
  // edges aside.
  if (before) state.UndoTerrain() = *before;
  AverageWithSnapshot(state);
  state.UpdateMaximumAltitude();
}

void Lunar(TerrainEditorState& state, const PresetTools& tools, TPaysage* scene) {
  std::unique_ptr<Terrain> before = TakeTerrainSnapshot(*state.Working());
  // Kept because halving and then doubling need not return to the exact starting size; the
  // resampling below corrects any difference.
  const int w0 = state.Working()->width, h0 = state.Working()->height;
  if (IsEmpty(*state.Working())) {
    Generate(state, kLunar, GenerateMounds);
  } else {
    // Existing relief is smoothed at half size, where one cell covers two of the original, so the
    // same number of passes softens broader forms.
    HalveTerrain(state, scene, nullptr, 0);
    {
      Softness soft(0.5f);
      tools.diffusive(0, 10);
    }
    DoubleTerrain(state, scene, nullptr, 0);
    if (state.Working()->width != w0 || state.Working()->height != h0)
      ResampleTerrain(state, w0, h0, false, scene, nullptr, 0);
  }
  {
    Softness soft(1.0f);
    // The second argument is the repetitions: 10, 20 and 10 rounds of craters, with one light
    // smoothing pass between them.
    tools.craters(0, 10);
    tools.diffusive(0, 1);
    tools.craters(0, 20);
    tools.diffusive(0, 1);
    tools.craters(0, 10);
  }
  if (before) state.UndoTerrain() = *before;
  state.UpdateMaximumAltitude();
}

void Eroded(TerrainEditorState& state, const PresetTools& tools, TPaysage* scene) {
  std::unique_ptr<Terrain> before = TakeTerrainSnapshot(*state.Working());
  const int w0 = state.Working()->width, h0 = state.Working()->height;
  Softness soft(1.0f);
  // The bar's length is counted in columns. For a width of 256 it is 448, and the resizing steps
  // start at 0, 128, 192, 224, 256 and 320, with a final resampling at 448.
  TProgres progress(static_cast<float>(1.75 * w0), GeneratingCaption());
  const auto offset = [w0](double share) { return static_cast<float>(static_cast<int>(share * w0)); };
  // Three halvings take a width of 256 down to 32. Erosion then runs between the doublings, so
  // early passes shape broad valleys and later ones add finer detail.
  HalveTerrain(state, scene, &progress, 0);
  HalveTerrain(state, scene, &progress, offset(0.5));
  HalveTerrain(state, scene, &progress, offset(0.75));
  tools.fluvial(0, 1);
  DoubleTerrain(state, scene, &progress, offset(0.875));
  tools.fluvial(0, 1);
  {
    Terrain& t = *state.Working();
    {
      AltitudeGrid grid(t);
      for (int x = 0; x < t.width; ++x)
        for (int y = 0; y < t.height; ++y) grid.Set(x, y, grid.Get(x, y) + 50);
    }
    // The maximum rises by the same 50 as the cells, so the inversion that follows starts from
    // matching figures.
    t.maxAltitude = static_cast<std::int16_t>(SaturateAltitude(t.maxAltitude + 50));
    state.InvertAltitudes();
    t.PrepareEdges();
  }
  DoubleTerrain(state, scene, &progress, static_cast<float>(w0));
  tools.fluvial(0, 1);
  tools.thermal(0, 1);
  DoubleTerrain(state, scene, &progress, offset(1.25));
  tools.fluvial(0, 1);
  state.UpdateMaximumAltitude();
  // Second inversion, turning the relief the right way up again. The maximum is recomputed just
  // before it, since the erosion and doubling in between changed the altitudes.
  state.InvertAltitudes();
  tools.thermal(0, 5);
  tools.diffusive(0, 2);
  if (state.Working()->width != w0 || state.Working()->height != h0)
    ResampleTerrain(state, w0, h0, false, scene, &progress, offset(1.75));
  if (before) state.UndoTerrain() = *before;
}

void Iceberg(TerrainEditorState& state, const PresetShapes& shapes) {
  // Existing relief is kept as the raw material; an empty terrain first gets mounds made with the
  // mountain amplitudes.
  if (IsEmpty(*state.Working())) Generate(state, kMountain, GenerateMounds);
  state.UpdateMaximumAltitude();
  Filter(state, shapes.iceberg);
  Terrain& t = *state.Working();
  const float span = static_cast<float>(t.width + t.height);
  AltitudeGrid grid(t);
  for (int x = 0; x < t.width; ++x)
    for (int y = 0; y < t.height; ++y) {
      // Tilts the block along its diagonal: an altitude of 1000 becomes 300 at corner 0, 0, 650 in
      // the middle and nearly 1000 at the far corner.
      const float factor = 0.7f * static_cast<float>(x + y) / span + 0.3f;
      grid.Set(x, y, TruncAltitude(static_cast<float>(grid.Get(x, y)) * factor));
    }
}

}  // namespace

// The returned tools hold a reference to state, so they must not outlive it. Their order in the
// braces has to match the fields of PresetTools.
PresetTools StatePresetTools(TerrainEditorState& state) {
  const auto bind = [&state](TerrainToolAction action) {
    return [&state, action](int n, float repetitions) { action(&state, n, repetitions); };
  };
  return {bind(ToolFluvial), bind(ToolThermal), bind(ToolDiffusive), bind(ToolCraters)};
}

bool PresetUsesCanyon(TerrainPreset preset) { return preset == TerrainPreset::Canyon; }
bool PresetUsesIceberg(TerrainPreset preset) { return preset == TerrainPreset::Iceberg; }
bool PresetUsesDune(TerrainPreset preset) { return preset == TerrainPreset::Dunes; }

// Returns null for Dunes and Eroded, which don't generate from amplitudes, so callers must check.
// The cases have to stay in step with the sets the recipes pass to Generate.
const std::int16_t* PresetAmplitudes(TerrainPreset preset) {
  switch (preset) {
    case TerrainPreset::Mountain:
    case TerrainPreset::Iceberg: return kMountain;
    case TerrainPreset::Canyon: return kCanyon;
    case TerrainPreset::Mounds: return kMounds;
    case TerrainPreset::Lunar: return kLunar;
    default: return nullptr;
  }
}

void RunTerrainPreset(TerrainEditorState& state, TerrainPreset preset, const PresetShapes& shapes,
                      const PresetTools& tools, TPaysage* scene) {
  if (!state.Working() || !state.Working()->HasGrid()) return;
  // Comes before the recipes because Mountain and Mounds blend their result with the undo terrain.
  // From a flat start at 0, that blend halves the generated heights.
  state.EnableUndo(true);
  switch (preset) {
    case TerrainPreset::Mountain:
      Generate(state, kMountain, GenerateFractalTerrain);
      AverageWithSnapshot(state);
      state.UpdateMaximumAltitude();
      break;
    case TerrainPreset::Mounds:
      Generate(state, kMounds, GenerateMounds);
      AverageWithSnapshot(state);
      state.UpdateMaximumAltitude();
      break;
    case TerrainPreset::Canyon:
      // A terrain with relief is carved as it stands; the fractal base is generated just for an
      // empty one.
      if (IsEmpty(*state.Working())) Generate(state, kCanyon, GenerateFractalTerrain);
      state.UpdateMaximumAltitude();
      Filter(state, shapes.canyon);
      // The filter changes altitudes, so the maximum taken before it no longer holds.
      state.UpdateMaximumAltitude();
      break;
    case TerrainPreset::Iceberg: Iceberg(state, shapes); break;
    case TerrainPreset::Dunes: Dunes(state, shapes, tools); break;
    case TerrainPreset::Lunar: Lunar(state, tools, scene); break;
    case TerrainPreset::Eroded: Eroded(state, tools, scene); break;
  }
  state.RefreshMap();
}
