/*
 * Edits a terrain through a private working copy and computes the numbers behind the editor's
 * small pictures. Reset and Invert first store the working copy as the undo snapshot through
 * EnableUndo, then rewrite heights through AltitudeGrid and finish with RefreshMap; Undo exchanges
 * copy and snapshot. Once the working copy has been handed over or dropped, the editing commands
 * leave heights alone. The ruler, horizon and preview functions work only from their arguments,
 * apart from the shared KorRand sequence that HorizonProfile advances.
 */
#include "app/editors/terrain/terrain_editor_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "engine/foundation/colour_map.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/filter_evaluation.h"
#include "runtime/kor_random.h"

namespace {

// The grids and sizes change hands; nothing is allocated, so a swap cannot
// leave either terrain without its grid.
void SwapTerrainData(Terrain& a, Terrain& b) {
  std::swap(a.block, b.block);
  std::swap(a.clusterBlock, b.clusterBlock);
  // The dimensions must travel with the grids, since every loop here takes its bounds from them
  // and the two terrains may differ in size.
  std::swap(a.width, b.width);
  std::swap(a.height, b.height);
  std::swap(a.clipAltitude, b.clipAltitude);
  std::swap(a.maxAltitude, b.maxAltitude);
  std::swap(a.cubicSurface, b.cubicSurface);
}

bool SameSize(const Terrain& a, const Terrain& b) { return a.width == b.width && a.height == b.height; }

// The half is added on the value's own side of zero, so 2.5 gives 3 and -2.5 gives -3.
int RoundToNearest(double x) { return x > 0 ? TruncAltitude(x + 0.5) : TruncAltitude(x - 0.5); }

}  // namespace

TerrainEditorState::TerrainEditorState(Terrain* caller) : caller_(caller) {
  if (!caller_) return;
  // Each snapshot is attempted only if the one before it succeeded, and a null caller leaves all
  // three empty.
  working_ = TakeTerrainSnapshot(*caller_);
  if (working_) undo_ = TakeTerrainSnapshot(*caller_);
  if (undo_) strokeStart_ = TakeTerrainSnapshot(*caller_);
}

TerrainEditorState::~TerrainEditorState() = default;

bool TerrainEditorState::Valid() const { return working_ && undo_ && strokeStart_; }

void TerrainEditorState::EnableUndo(bool enable) {
  EnableUndoButton(enable);
  // This must run before the edit, or the snapshot would already hold the changed heights. Passing
  // false leaves the snapshot's contents as they were.
  if (enable && working_ && undo_) *undo_ = *working_;
}

void TerrainEditorState::Undo() {
  if (working_ && undo_ && undo_->HasGrid()) SwapTerrainData(*working_, *undo_);
  RefreshMap();
}

void TerrainEditorState::Reset() {
  if (!working_ || !working_->HasGrid()) return;
  EnableUndo(true);
  {
    AltitudeGrid grid(*working_);
    // The range runs from -1 to size + 1 inclusive, so the border around the cells is flattened
    // too.
    for (int y = -1; y <= working_->height + 1; ++y)
      for (int x = -1; x <= working_->width + 1; ++x) grid.Set(x, y, 0);
  }
  working_->maxAltitude = 1;
  RefreshMap();
}

void TerrainEditorState::Invert() {
  if (!working_ || !working_->HasGrid()) return;
  EnableUndo(true);
  // InvertAltitudes subtracts from maxAltitude, so the maximum has to be current first. With a
  // maximum of 200, a height of 50 becomes 150.
  UpdateMaximumAltitude();
  InvertAltitudes();
  RefreshMap();
}

void TerrainEditorState::UpdateMaximumAltitude() {
  if (!working_ || !working_->HasGrid()) return;
  int highest = -32000;
  {
    AltitudeGrid grid(*working_);
    // Only the cells proper are scanned; border heights do not count towards the maximum.
    for (int y = 0; y < working_->height; ++y)
      for (int x = 0; x < working_->width; ++x) highest = std::max(highest, grid.Get(x, y));
  }
  working_->maxAltitude = static_cast<std::int16_t>(std::max(highest, 10));
}

void TerrainEditorState::InvertAltitudes() {
  if (!working_ || !working_->HasGrid()) return;
  const int m = working_->maxAltitude;
  AltitudeGrid grid(*working_);
  for (int y = -1; y <= working_->height + 1; ++y)
    for (int x = -1; x <= working_->width + 1; ++x) grid.Set(x, y, m - grid.Get(x, y));
}

// Expects the undo snapshot to hold the terrain from before generation. Calling EnableUndo(true)
// here would overwrite it, and the average would mix the generated terrain with itself.
void TerrainEditorState::BlendGeneratedWithSnapshot() {
  if (!working_ || !working_->HasGrid()) return;
  UpdateMaximumAltitude();
  FilterTerrainAltitudes(working_.get(), &TerrainAltitudeFilter());
  // Both grids are walked with the working copy's bounds, so a snapshot of another size is left
  // out of the average.
  if (undo_ && undo_->HasGrid() && SameSize(*working_, *undo_)) {
    AltitudeGrid grid(*working_);
    AltitudeGrid before(*undo_);
    for (int y = -1; y <= working_->height + 1; ++y)
      for (int x = -1; x <= working_->width + 1; ++x)
        grid.Set(x, y, TruncAltitude((grid.Get(x, y) + before.Get(x, y)) * 0.5));
  }
  UpdateMaximumAltitude();
}

// One holder for the whole program, empty until a caller fills it; the reference lets callers
// assign or reset it.
std::unique_ptr<TRuissellement>& ActiveRuissellement() {
  static std::unique_ptr<TRuissellement> state;
  return state;
}

std::vector<RulerColumn> AltitudeRulerColumns(int width, int m, int c, TableDeCouleurs& colours) {
  std::vector<RulerColumn> columns;
  // The maximum is a divisor below, so zero yields no columns.
  if (m == 0) return columns;
  for (int x = 0; x < width; x += 3) {
    // With width 300 and maximum 200, x = 150 gives altitude 100, which looks up colour position
    // 5000 of 10000.
    const int d = TruncAltitude(static_cast<double>(x) / width * m);
    RulerColumn column{x, d < c, {}};
    if (!column.black) ExtraireCouleur(TruncAltitude(static_cast<double>(d) * 10000 / m), &colours, column.colour);
    columns.push_back(column);
  }
  return columns;
}

std::array<int, 129> HorizonProfile(const int amplitude[15], FiltreNumerique& noise, FiltreNumerique& altitude) {
  std::array<int, 129> p{};
  p[0] = 0;
  p[128] = 128;
  const auto offset = [&](int level) {
    return (ExtraireFiltre(static_cast<float>(KorRand() * 0.3051851), &noise) - 0.5) * amplitude[level];
  };
  // Midpoint displacement: the step q halves from 128 to 2 while the level picks the amplitude.
  // Level 1 sets p[64] to 64 plus its offset; level 7 fills the odd indices. Each offset draws one
  // random number, so changing the loop order changes the profile a seed gives.
  for (int i = 1, q = 128; i <= 7; ++i, q /= 2) {
    const int r = q / 2;
    for (int j = 0; j <= 129 / q - 1; ++j) {
      if (j * q + q > 128) break;
      p[static_cast<std::size_t>(j * q + r)] = RoundToNearest(offset(i) + (p[static_cast<std::size_t>(j * q + q)] + p[static_cast<std::size_t>(j * q)]) * 0.5);
    }
    // Moves points set at earlier levels, using the fresh midpoints on either side, so it must
    // follow the loop above. Starting at j = 1 and stopping short of the end keeps p[0] and p[128]
    // fixed.
    for (int j = 1; j <= 129 / q - 2; ++j)
      p[static_cast<std::size_t>(j * q)] = RoundToNearest(offset(i) + (p[static_cast<std::size_t>(j * q - r)] + p[static_cast<std::size_t>(j * q + r)]) * 0.5);
  }
  int lo = 32000, hi = -32000;
  for (int v : p) lo = std::min(lo, v), hi = std::max(hi, v);
  if (lo == hi) ++hi;
  // Heights are stretched to 0..10000 for the filter, then its result is scaled back. With lo =
  // -20 and hi = 180, height 80 enters as 5000, and a result of 0.5 returns 80.
  const float k = 10000.0f / static_cast<float>(hi - lo);
  for (int& v : p) v = TruncAltitude(ExtraireFiltre(static_cast<float>(v - lo) * k, &altitude) * (hi - lo) + lo);
  return p;
}

std::vector<ProfilePoint> HorizonGround(const std::array<int, 129>& p, int right, int bottom) {
  int lo = 32000, hi = -32000;
  for (int v : p) lo = std::min(lo, v), hi = std::max(hi, v);
  // A flat profile would otherwise divide by zero; with this it lies along the bottom edge.
  if (lo == hi) ++hi;
  // This is right / 128, so the last of the 129 points lands exactly on the right edge.
  const double sx = right * 0.0078125;
  const double sy = static_cast<double>(bottom) / (hi - lo);
  std::vector<ProfilePoint> points{{right, bottom}, {0, bottom}};
  for (int j = 0; j <= 128; ++j)
    points.push_back({TruncAltitude(j * sx), TruncAltitude(bottom - (p[static_cast<std::size_t>(j)] - lo) * sy)});
  return points;
}

CLR HorizonSky(int y, int bottom) {
  CLR c;
  // Multiplying before the integer division keeps the gradient smooth: red runs from 80 at the top
  // to 135 at y = bottom.
  c.r = static_cast<std::uint8_t>(std::clamp(y * 55 / std::max(bottom, 1) + 80, 0, 255));
  c.g = static_cast<std::uint8_t>(std::clamp(y * 33 / std::max(bottom, 1) + 100, 0, 255));
  c.b = 165;
  return c;
}

FilterPreviewSize FilterPreviewSizeOf(int width, int height) {
  const int w = std::max(width, 1), h = std::max(height, 1);
  // The longer side comes out at about 128: 512 x 256 gives a scale of 0.25 and a 128 x 64
  // preview.
  const float s = 0.5f * std::min(256.0f / static_cast<float>(w), 256.0f / static_cast<float>(h));
  return {s, std::max(1, static_cast<int>(static_cast<float>(w) * s)), std::max(1, static_cast<int>(static_cast<float>(h) * s))};
}

bool SampleFilterPreview(Terrain& source, Terrain& preview, float s) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!preview.HasGrid() || !source.HasGrid() || !(s > 0)) return false;
  {
    AltitudeGrid from(source);
    AltitudeGrid to(preview);
    for (int j = 0; j < preview.height; ++j)
      for (int i = 0; i < preview.width; ++i) {
        // The clamp keeps the read inside the source when rounding, or a preview larger than the
        // scale implies, pushes i / s past the last column.
        const int x = std::min(static_cast<int>(static_cast<float>(i) / s), source.width - 1);
        const int y = std::min(static_cast<int>(static_cast<float>(j) / s), source.height - 1);
        to.Set(i, j, from.Get(x, y));
      }
  }
  preview.maxAltitude = source.maxAltitude;
  return true;
}
