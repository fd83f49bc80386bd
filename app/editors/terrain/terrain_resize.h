#pragma once
// The terrain editor's size commands ("/2", "x2", "Resize") and its picture
// exchange ("Copy", "Paste", "Picture") without a window. The resizings
// build the new grid in the stroke-start copy and assign the working copy
// from it; the picture exchange works on 8-bit rows and on an Image.
#include <cstdint>
#include <string>
#include <vector>

#include "app/editors/terrain/terrain_editor_state.h"

class Image;
class TProgres;
struct TPaysage;

// The program's largest terrain side (new terrain, resize, "x2").
inline constexpr int kMaxTerrainSide = 2048;

// The working copy takes twice its size, half its size (trunc((n + 1) / 2)),
// or width x height: interpolated with resample, else the shared cells kept
// and the others 0. The terrain keeps its extent in the scene (Obj::Scale
// over scene, which may be null). The border is refreshed before the grid is
// read. progress (may be null) reports offset + column. False, with the
// out-of-memory box and the working copy unchanged, when a block cannot be
// had.
bool DoubleTerrain(TerrainEditorState& state, TPaysage* scene, TProgres* progress, float offset);
bool HalveTerrain(TerrainEditorState& state, TPaysage* scene, TProgres* progress, float offset);
bool ResampleTerrain(TerrainEditorState& state, int width, int height, bool resample, TPaysage* scene,
                     TProgres* progress, float offset);

// The three commands after their dialog: the progress box "Resampling
// terrain", Undo greyed, the operation, the snapshot = the result, the zoom
// and the centred scroll of the process-wide map view for a W x H map
// picture. False when nothing changed: "x2" past kMaxTerrainSide (a beep), a
// size that is already the terrain's, or memory refused. The caller then
// gives the map its zoom and refreshes.
enum class SizeCommand { Halve, Double, Resize };
bool RunSizeCommand(TerrainEditorState& state, SizeCommand command, int width, int height, bool resample,
                    TPaysage* scene, int pictureW, int pictureH);

// The clipboard picture: width x height grey levels, rows bottom-up (row 0
// is terrain row 0), unpadded.
struct GreyRows {
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
  std::uint8_t At(int x, int y) const { return levels[static_cast<std::size_t>(y) * width + x]; }
};
// trunc(a x 255 / m) held to 0..255, m the maximum altitude (at least 1).
GreyRows TerrainToGreyRows(Terrain& terrain);
// Paste's test: an 8-bit picture of the terrain's size.
bool GreyRowsFit(const Terrain& terrain, const GreyRows& rows);
// Undoable: a maximum below 256 becomes 2550, f = maximum / 255 in integers,
// a = level x f; then the maximum. The caller checked the fit.
void PasteGreyRows(TerrainEditorState& state, const GreyRows& rows);

// Whether a file name is a DEM, as the picture loader tells it: the
// extension "dem" in any case.
bool IsDemFileName(const std::string& path);
// "Picture": undoable; every cell averaged with the picture (24-bit colour,
// or with dem each pixel's first two bytes as a 16-bit height), sampled at
// (l (pw - 1) / w, k (ph - 1) / h); progress "Converting picture..." by row
// when showProgress. False, nothing changed, when the picture has no pixels.
bool ConvertPictureToTerrain(TerrainEditorState& state, const Image& picture, bool dem, bool showProgress = true);
