/*
 * Runs the terrain editor's tools on its working terrain, one call per step n, with n = 0 for the
 * press. Most tools go through Act, which takes the undo snapshot at step 0, applies the work and
 * refreshes the map; Repeated adds a pass count and Seeded also a stored seed. The run-off tool
 * handles these stages itself because its simulation state lives on between steps. Without a
 * working terrain that has a grid, a tool does nothing. The last two functions take apart and
 * build a caption with an animated three-character tail.
 */
#include "app/editors/terrain/terrain_tool_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_effects.h"
#include "app/editors/terrain/terrain_spot_effects.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {

// The editor's working terrain, or null when there is nothing to work on.
Terrain* WorkingOf(TerrainEditorState* editor) {
  if (!editor) return nullptr;
  Terrain* t = editor->Working();
  return t && t->HasGrid() ? t : nullptr;
}

// The frame shared by the actions: the snapshot on a press, the work, one
// refresh.
template <class Work>
void Act(TerrainEditorState* editor, int n, Work work) {
  Terrain* t = WorkingOf(editor);
  if (!t) return;
  if (n == 0) editor->EnableUndo(true);
  work(*t);
  editor->RefreshMap();
}

template <class Pass>
void Repeated(TerrainEditorState* editor, int n, float repetitions, Pass pass) {
  Act(editor, n, [&](Terrain& t) {
    for (int i = ToolPasses(repetitions); i > 0; --i) pass(t);
  });
}

// Fir trees, stones, pebbles: one seed per press, replayed at each step.
void Seeded(TerrainEditorState* editor, int n, float repetitions, int& seed, void (*effect)(Terrain*)) {
  Act(editor, n, [&](Terrain& t) {
    // The seed is a reference to a static, so it outlives the call. Later steps restart the table
    // at the same position, and their draws begin with the same spots as the press.
    if (n == 0) seed = KorRand();
    SetFastRandomSeed(seed);
    for (int i = ToolPasses(repetitions); i > 0; --i) effect(&t);
  });
}

}  // namespace

int ToolPasses(float repetitions) {
  // The negated comparison also catches NaN, which like a negative value means no pass. Otherwise
  // 0 gives 1 pass and 2.7 gives 3.
  if (!(repetitions >= 0)) return 0;
  const double passes = std::floor(static_cast<double>(repetitions)) + 1;
  return passes >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(passes);
}

int StairsLevels(int n) {
  // Squared in 64 bits, as n * n would overflow an int from 46341 on. The levels fall from 128 at
  // n = 0 to 4 at n = 10, and stay at 2 from n = 13.
  const std::int64_t square = static_cast<std::int64_t>(n) * n;
  return static_cast<int>(std::max<std::int64_t>(2, 512 / (square + 4)));
}

int& FirTreesSeed() {
  static int seed = 0;
  return seed;
}

int& StonesSeed() {
  static int seed = 0;
  return seed;
}

int& PebblesSeed() {
  static int seed = 0;
  return seed;
}

void ToolFluvial(TerrainEditorState* editor, int n, float repetitions) {
  Terrain* t = WorkingOf(editor);
  if (!t) return;
  std::unique_ptr<TRuissellement>& active = ActiveRuissellement();
  // A run-off state of another size (the terrain was resized since) would
  // address cells the grid no longer has.
  if (n == 0 || !active || !active->Fits(*t)) {
    editor->EnableUndo(true);
    // Made before the old one goes: a new press never gets the old state's address.
    auto fresh = std::make_unique<TRuissellement>(t);
    active = std::move(fresh);
  }
  const double strength = std::isnan(repetitions) ? 0.0 : std::trunc(static_cast<double>(repetitions));
  // Clamped before the cast, because converting a double outside the unsigned range is undefined.
  // Unlike ToolPasses this truncates without adding one: 2.7 gives 2, and 0.5 gives 0.
  active->Run(static_cast<unsigned>(std::clamp(strength, 0.0, 4294967295.0)));
  if (EngineEnvironment().RockSoftness != 0) ErodeThermal(t);
  editor->RefreshMap();
}

void ToolThermal(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [](Terrain& t) { ErodeThermal(&t); });
}

void ToolDiffusive(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [](Terrain& t) { ErodeDiffusive(&t); });
}

void ToolWind(TerrainEditorState* editor, int n, float) {
  Act(editor, n, [](Terrain& t) { ErodeWind(&t); });
}

void ToolTerraces(TerrainEditorState* editor, int n, float) {
  Act(editor, n, [](Terrain& t) { TerrainTerraces(&t); });
}

void ToolCraters(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [](Terrain& t) { TerrainCraters(&t); });
}

void ToolGrit(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [n](Terrain& t) { TerrainGrit(&t, n + 1); });
}

void ToolGravel(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [n](Terrain& t) { TerrainGravel(&t, n + 1); });
}

void ToolSharpen(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [](Terrain& t) { TerrainSharpen(&t); });
}

void ToolStairs(TerrainEditorState* editor, int n, float) {
  Act(editor, n, [editor, n](Terrain& t) {
    // Each step starts again from the undo snapshot, so the stairs are cut into the ground as it
    // was at the press and not into the previous step's stairs.
    if (editor->UndoTerrain().HasGrid()) t = editor->UndoTerrain();
    TerrainStairs(&t, StairsLevels(n));
  });
}

void ToolFirTrees(TerrainEditorState* editor, int n, float repetitions) {
  Seeded(editor, n, repetitions, FirTreesSeed(), TerrainFirTrees);
}

void ToolStones(TerrainEditorState* editor, int n, float repetitions) {
  Seeded(editor, n, repetitions, StonesSeed(), TerrainStones);
}

void ToolPebbles(TerrainEditorState* editor, int n, float repetitions) {
  Seeded(editor, n, repetitions, PebblesSeed(), TerrainPebbles);
}

void ToolPlateaus(TerrainEditorState* editor, int n, float repetitions) {
  Act(editor, n, [repetitions](Terrain& t) {
    for (int i = ToolPasses(repetitions); i > 0; --i) TerrainPlateaus(&t);
    // The softness is shared by the whole engine, so it is replaced only for this one smoothing
    // pass and then put back; otherwise later erosion would run with 0.5.
    float& softness = EngineEnvironment().RockSoftness;
    const float kept = softness;
    softness = 0.5f;
    ErodeDiffusive(&t);
    softness = kept;
  });
}

void ToolCracks(TerrainEditorState* editor, int n, float repetitions) {
  const float scale = static_cast<float>(n * 0.1 + 1);
  Repeated(editor, n, repetitions, [scale](Terrain& t) { TerrainCracks(&t, scale); });
}

void ToolPeaks(TerrainEditorState* editor, int n, float repetitions) {
  Repeated(editor, n, repetitions, [](Terrain& t) { TerrainPeaks(&t); });
}

RepeatCaptionBase SplitRepeatCaption(std::string_view caption) {
  caption = caption.substr(0, std::min(caption.size(), kRepeatCaptionMax));
  if (caption.size() < 3) return {std::string(), false};
  const std::size_t cut = caption.size() - 3;
  // The last three characters are taken as the tail whatever they are, and the flag tells whether
  // they start with a dot: "Fir..." gives "Fir" and true.
  return {std::string(caption.substr(0, cut)), caption[cut] == '.'};
}

std::string RepeatCaption(std::string_view base, int k) {
  static constexpr const char* kTails[4] = {"...", "   ", ".  ", ".. "};
  std::string caption(base);
  // The double remainder keeps the index in 0..3 for negative k too: -1 gives 3. All tails have
  // three characters, so the caption keeps its length and SplitRepeatCaption can cut it again.
  caption += kTails[((k % 4) + 4) % 4];
  return caption;
}
