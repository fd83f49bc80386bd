#pragma once
// The tool actions behind the auto-repeat buttons of the terrain editor's
// Erode and Effects pages, also called by the presets. A button calls its
// action with n = 0 when pressed and n = 1, 2, ... every 100 ms while held;
// repetitions is 0 from a button (one pass), larger from a preset. Each call
// takes the editor's undo snapshot when n is 0, works on the working copy
// and ends with one RefreshMap. A null editor, or one without a working
// grid, does nothing. GUI thread only.
#include <string>
#include <string_view>

class TerrainEditorState;

using TerrainToolAction = void (*)(TerrainEditorState* editor, int n, float repetitions);

// Run-off, then a thermal pass unless the rock is hard (softness 0). The
// steps of one hold share one TRuissellement (ActiveRuissellement()).
void ToolFluvial(TerrainEditorState* editor, int n, float repetitions);
void ToolThermal(TerrainEditorState* editor, int n, float repetitions);
void ToolDiffusive(TerrainEditorState* editor, int n, float repetitions);
void ToolWind(TerrainEditorState* editor, int n, float repetitions);  // once
void ToolTerraces(TerrainEditorState* editor, int n, float repetitions);  // once
void ToolCraters(TerrainEditorState* editor, int n, float repetitions);
// Strength n + 1: stronger as the button is held.
void ToolGrit(TerrainEditorState* editor, int n, float repetitions);
void ToolGravel(TerrainEditorState* editor, int n, float repetitions);
void ToolSharpen(TerrainEditorState* editor, int n, float repetitions);
// The terrain as it was at the press (the undo snapshot), on fewer levels at
// each step: StairsLevels(n). Once.
void ToolStairs(TerrainEditorState* editor, int n, float repetitions);
// A new seed per press, the same at each step of the hold: the same spots grow.
void ToolFirTrees(TerrainEditorState* editor, int n, float repetitions);
void ToolStones(TerrainEditorState* editor, int n, float repetitions);
void ToolPebbles(TerrainEditorState* editor, int n, float repetitions);
// Plateaus, then one diffusive pass at softness 0.5 (the setting is put back).
void ToolPlateaus(TerrainEditorState* editor, int n, float repetitions);
// Scale n x 0.1 + 1: longer cracks as the button is held.
void ToolCracks(TerrainEditorState* editor, int n, float repetitions);
void ToolPeaks(TerrainEditorState* editor, int n, float repetitions);

// The FastRandom positions of the three seeded effects, drawn with KorRand
// at each press; they keep their last values for the life of the process.
int& FirTreesSeed();
int& StonesSeed();
int& PebblesSeed();

// 512 div (n^2 + 4), at least 2: 128 levels at the press, 2 from n = 13 on.
int StairsLevels(int n);
// How many passes a repeated action makes: floor(repetitions) + 1, none
// for a negative or undefined count.
int ToolPasses(float repetitions);

// The auto-repeat button's caption: its base (the resource caption without
// its three trailing dots) and whether the dots were there. A caption of
// fewer than three characters has none and an empty base; the dots are
// judged by the first of the three places, the last three are cut either way.
struct RepeatCaptionBase {
  std::string base;
  bool dotsFound;
};
RepeatCaptionBase SplitRepeatCaption(std::string_view caption);
// base followed by "...", "   ", ".  " or ".. " for k mod 4 = 0, 1, 2, 3:
// the dots appear one by one while the button is held.
std::string RepeatCaption(std::string_view base, int k);
// The most characters of a caption the button reads.
inline constexpr std::size_t kRepeatCaptionMax = 199;
