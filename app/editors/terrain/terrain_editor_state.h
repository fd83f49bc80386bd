#pragma once
// The terrain editor's data without its window: the working copy of the
// terrain being edited, the one-level undo snapshot, the stroke-start copy
// (also scratch for the resampling commands), and the commands that change
// the working copy as a whole. The window fills in the two hooks: the map's
// refresh, and the Undo button (108) that EnableUndo greys or lights.
//
// Also here: the altitude ruler's columns, the options dialog's horizon
// profile and the filter dialog's reduced terrain.
#include <array>
#include <memory>
#include <vector>

#include "engine/foundation/colour.h"
#include "engine/geometry/terrain.h"

class FiltreNumerique;
class TableDeCouleurs;
class TRuissellement;

class TerrainEditorState {
 public:
  // The three copies of terrain; Valid() tells whether memory allowed them.
  explicit TerrainEditorState(Terrain* caller);
  virtual ~TerrainEditorState();
  TerrainEditorState(const TerrainEditorState&) = delete;
  TerrainEditorState& operator=(const TerrainEditorState&) = delete;

  bool Valid() const;
  Terrain* Caller() const { return caller_; }
  Terrain* Working() const { return working_.get(); }
  Terrain& UndoTerrain() const { return *undo_; }
  Terrain& StrokeStart() const { return *strokeStart_; }
  // OK hands the working copy on; the state has none afterwards.
  std::unique_ptr<Terrain> TakeWorking() { return std::move(working_); }
  // Cancel throws it away.
  void DropWorking() { working_.reset(); }

  // Every editing command calls it with true before it changes the working
  // copy (the snapshot becomes the copy as it is); the resampling commands
  // with false.
  void EnableUndo(bool enable);
  // The copy and the snapshot change places (pressing again redoes); a
  // snapshot that memory refused is not swapped in. Then RefreshMap.
  void Undo();

  // The commands of the editor's buttons, each undoable and ending with
  // RefreshMap: a flat terrain of maximum 1; the largest altitude, then each
  // point (border too) maximum - altitude.
  void Reset();
  void Invert();
  // The maximum altitude becomes the largest cell (at least 10).
  void UpdateMaximumAltitude();
  void InvertAltitudes();
  // What follows the fractal options dialog's generation: the maximum, the
  // terrain altitude filter, the average with the snapshot, the maximum.
  void BlendGeneratedWithSnapshot();

  // Brings the window up to date after the working copy changed.
  virtual void RefreshMap() {}

 protected:
  virtual void EnableUndoButton(bool enable) { (void)enable; }

 private:
  Terrain* caller_;
  std::unique_ptr<Terrain> working_, undo_, strokeStart_;
};

// The fluvial tool's run-off state while the editor is open (the tool makes
// it; OK and Cancel delete it).
std::unique_ptr<TRuissellement>& ActiveRuissellement();

// The altitude ruler's picture: one 3-pixel column from each x = 0, 3, 6...
// below width, black below the clip, else the map colour of its altitude.
struct RulerColumn {
  int x;
  bool black;
  CLR colour;
};
std::vector<RulerColumn> AltitudeRulerColumns(int width, int maximum, int clip, TableDeCouleurs& colours);

// The typical horizon profile of the amplitudes (the 15 of the generator's
// layout) through both filters, from the shared KorRand sequence as it
// stands (the dialog seeds it first): 129 heights.
std::array<int, 129> HorizonProfile(const int amplitudes[15], FiltreNumerique& noise, FiltreNumerique& altitude);
// Its ground polygon in a picture of right x bottom: (R, B), (0, B), then
// the 129 profile points.
struct ProfilePoint {
  int x, y;
};
std::vector<ProfilePoint> HorizonGround(const std::array<int, 129>& profile, int right, int bottom);
// The sky's colour at row y of bottom rows.
CLR HorizonSky(int y, int bottom);

// The filter dialog's reduced terrain: the scale s = 0.5 min(256 / w, 256 /
// h) and the size trunc(w s) x trunc(h s), at least 1 x 1.
struct FilterPreviewSize {
  float scale;
  int width, height;
};
FilterPreviewSize FilterPreviewSizeOf(int width, int height);
// preview(i, j) = source(trunc(i / s), trunc(j / s)) and the source's
// maximum altitude; false when the preview has no grid.
bool SampleFilterPreview(Terrain& source, Terrain& preview, float scale);
