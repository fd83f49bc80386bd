/*
 * Changes the size of the working terrain and exchanges its altitudes with pictures. A resizing
 * refreshes the border, has PrepareTarget put an empty grid of the new size in the stroke-start
 * copy, fills it from the old grid, and lets Finish swap the two. RunSizeCommand wraps this with
 * the size checks, the progress box, the undo snapshot and the map view. The picture functions
 * write into the existing grid instead: they open an undo step before the first cell changes and
 * recompute the maximum altitude at the end.
 */
#include "app/editors/terrain/terrain_resize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_map_core.h"
#include "app/platform/progress.h"
#include "app/platform/ui_context.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/image.h"
#include "engine/geometry/terrain.h"

namespace {

struct Target {
  Terrain& terrain;
  int width, height;
};

// The stroke-start copy takes the working copy's fields and a zeroed grid
// of the new size; false when memory refused a block (the terrain's
// constructor has shown the box).
bool PrepareTarget(TerrainEditorState& state, int width, int height) {
  Terrain& target = state.StrokeStart();
  // Built as a local first: when a block is refused, the function returns before the stroke-start
  // copy or the working copy has been touched.
  Terrain fresh(static_cast<unsigned>(width), static_cast<unsigned>(height), 0);
  if (!fresh.HasGrid() || !fresh.HasClusters()) return false;
  // The assignment covers the Obj part alone, and the terrain's own fields follow one by one.
  // Assigning the whole Terrain would bring the old grid and size along.
  static_cast<Obj&>(target) = *state.Working();
  target.clipAltitude = state.Working()->clipAltitude;
  target.maxAltitude = state.Working()->maxAltitude;
  target.cubicSurface = state.Working()->cubicSurface;
  target.reserved = state.Working()->reserved;
  // The new blocks move in by swap, without a second allocation; the blocks the stroke-start copy
  // had go to the local.
  std::swap(target.block, fresh.block);
  std::swap(target.clusterBlock, fresh.clusterBlock);
  target.width = static_cast<std::uint16_t>(width);
  target.height = static_cast<std::uint16_t>(height);
  return true;
}

// The target's border, its extent in the scene, then it becomes the working
// copy: the grids change hands, so nothing can fail past the allocation.
void Finish(TerrainEditorState& state, float sx, float sy, TPaysage* scene) {
  Terrain& target = state.StrokeStart();
  Terrain& working = *state.Working();
  // The border depends on the inner cells, so it is refreshed once they are all written and before
  // the grid becomes the working one.
  target.PrepareEdges();
  TDrawInfo info;
  info.scene = scene;
  // The factors undo the change in cell count: twice the cells at 0.5 each cover the same ground.
  // The scaling must precede the Obj assignment below, which hands the new placement to the
  // working copy.
  target.Scale(sx, sy, 1, &info, false);
  // Blocks and sides have to change hands together, since a grid read with the other's width would
  // be out of step. Afterwards the stroke-start copy holds the old grid at the old size.
  std::swap(target.block, working.block);
  std::swap(target.clusterBlock, working.clusterBlock);
  std::swap(target.width, working.width);
  std::swap(target.height, working.height);
  static_cast<Obj&>(working) = target;
}

// The offset lets a caller that chains several resizings run them along one progress scale; a null
// progress is ignored.
void Report(TProgres* progress, float offset, int column) {
  if (progress) progress->SetProgress(offset + static_cast<float>(column));
}

bool Usable(TerrainEditorState& state) { return state.Working() && state.Working()->HasGrid(); }

}  // namespace

bool DoubleTerrain(TerrainEditorState& state, TPaysage* scene, TProgres* progress, float offset) {
  if (!Usable(state)) return false;
  Terrain& old = *state.Working();
  // The last column and row read the cell at i + 1 = w or j + 1 = h, which lies in the border and
  // must be current.
  old.PrepareEdges();
  const int w = old.width, h = old.height;
  if (!PrepareTarget(state, 2 * w, 2 * h)) return false;
  {
    // The inner block ends both AltitudeGrid objects before Finish swaps the blocks beneath them.
    AltitudeGrid from(old);
    AltitudeGrid to(state.StrokeStart());
    for (int i = 0; i < w; ++i) {
      for (int j = 0; j < h; ++j) {
        const int a00 = from.Get(i, j), a10 = from.Get(i + 1, j), a01 = from.Get(i, j + 1), a11 = from.Get(i + 1, j + 1);
        // An old cell lands on the even position and the three cells after it are means with its
        // neighbours: 100 and 200 side by side become 100, 150, and then 200 from the next step.
        to.Set(2 * i, 2 * j, a00);
        to.Set(2 * i + 1, 2 * j, TruncAltitude((a00 + a10) * 0.5));
        to.Set(2 * i, 2 * j + 1, TruncAltitude((a00 + a01) * 0.5));
        to.Set(2 * i + 1, 2 * j + 1, TruncAltitude((a00 + a10 + a01 + a11) * 0.25));
      }
      Report(progress, offset, i);
    }
  }
  Finish(state, 0.5f, 0.5f, scene);
  return true;
}

bool HalveTerrain(TerrainEditorState& state, TPaysage* scene, TProgres* progress, float offset) {
  if (!Usable(state)) return false;
  Terrain& old = *state.Working();
  old.PrepareEdges();
  // Rounded up so that an odd last column is kept: 5 columns give 3, and the third averages column
  // 4 with border column 5; 4 columns give 2.
  const int W = (old.width + 1) / 2, H = (old.height + 1) / 2;
  if (!PrepareTarget(state, W, H)) return false;
  {
    AltitudeGrid from(old);
    AltitudeGrid to(state.StrokeStart());
    for (int i = 0; i < W; ++i) {
      for (int j = 0; j < H; ++j) {
        // Summed as int: four altitudes of 32767 make 131068, which 16 bits would not hold.
        const int sum = from.Get(2 * i, 2 * j) + from.Get(2 * i + 1, 2 * j) + from.Get(2 * i, 2 * j + 1) +
                        from.Get(2 * i + 1, 2 * j + 1);
        to.Set(i, j, TruncAltitude(sum * 0.25));
      }
      Report(progress, offset, i);
    }
  }
  Finish(state, 2, 2, scene);
  return true;
}

bool ResampleTerrain(TerrainEditorState& state, int W, int H, bool resample, TPaysage* scene, TProgres* progress,
                     float offset) {
  // A side below 1 is refused here, before it becomes a divisor in the sampling and in the scale
  // factors.
  if (!Usable(state) || W < 1 || H < 1) return false;
  Terrain& old = *state.Working();
  old.PrepareEdges();
  const int w = old.width, h = old.height;
  if (!PrepareTarget(state, W, H)) return false;
  {
    AltitudeGrid from(old);
    AltitudeGrid to(state.StrokeStart());
    if (resample) {
      for (int i = 0; i < W; ++i) {
        // Position of the new column on the old grid. From 33 to 40 columns, i = 20 gives 16.5:
        // columns 16 and 17, half each. The last, i = 39, gives 32.175 and so uses border column
        // 33.
        const float fx = static_cast<float>(w) * static_cast<float>(i) / static_cast<float>(W);
        const int x0 = static_cast<int>(fx);
        const float tx = fx - static_cast<float>(x0);
        for (int j = 0; j < H; ++j) {
          const float fy = static_cast<float>(h) * static_cast<float>(j) / static_cast<float>(H);
          const int y0 = static_cast<int>(fy);
          const float ty = fy - static_cast<float>(y0);
          // Two blends along y, one at column x0 and one at x0 + 1, are then blended along x with
          // weight tx.
          const float left = (1 - ty) * static_cast<float>(from.Get(x0, y0)) + ty * static_cast<float>(from.Get(x0, y0 + 1));
          const float right =
              (1 - ty) * static_cast<float>(from.Get(x0 + 1, y0)) + ty * static_cast<float>(from.Get(x0 + 1, y0 + 1));
          to.Set(i, j, TruncAltitude(left * (1 - tx) + tx * right));
        }
        Report(progress, offset, i);
      }
    } else {
      // The overlap alone is copied; the grid came zeroed, so the rest needs no writing. From 33 x
      // 17 to 20 x 30, a 20 x 17 area is copied and rows 17..29 stay 0.
      for (int k = 0; k < std::min(w, W); ++k)
        for (int l = 0; l < std::min(h, H); ++l) to.Set(k, l, from.Get(k, l));
    }
  }
  // Old side over new side on each axis, for example 33 / 40 = 0.825, so a change of proportions
  // scales the two axes differently.
  Finish(state, static_cast<float>(w) / static_cast<float>(W), static_cast<float>(h) / static_cast<float>(H), scene);
  return true;
}

bool RunSizeCommand(TerrainEditorState& state, SizeCommand command, int W, int H, bool resample, TPaysage* scene,
                    int pictureW, int pictureH) {
  if (!Usable(state)) return false;
  Terrain& t = *state.Working();
  const int w = t.width, h = t.height;
  TerrainMapViewRecord& view = TerrainMapView();
  // Worked out in a local and stored in the shared view after success, so a refused command leaves
  // the map as it was.
  float zoom = view.Zoom;
  float maximum = 0;
  // This first switch checks the size and derives the zoom and the progress range; the terrain is
  // changed in the second one.
  switch (command) {
    case SizeCommand::Double:
      // Sides are 16-bit and each press takes four times the memory: the
      // program's own limit holds here as for a new terrain.
      if (2 * w > kMaxTerrainSide || 2 * h > kMaxTerrainSide) {
        CurrentUiContext().Beep();
        return false;
      }
      zoom *= 2;
      maximum = static_cast<float>(w);
      break;
    case SizeCommand::Halve:
      zoom *= 0.5f;
      maximum = static_cast<float>((w + 1) * 0.5);
      break;
    case SizeCommand::Resize:
      if (W < 1 || H < 1 || W > kMaxTerrainSide || H > kMaxTerrainSide || (W == w && H == h)) return false;
      // The zoom counts terrain cells per picture pixel, so it grows with the terrain. The larger
      // ratio is taken so that both sides still fit: 33 x 17 to 40 x 20 uses 40 / 33 = 1.21, not
      // 20 / 17 = 1.18.
      zoom *= std::max(static_cast<float>(W) / static_cast<float>(w), static_cast<float>(H) / static_cast<float>(h));
      maximum = static_cast<float>(W);
      break;
  }
  TProgres progress(maximum, "Resampling terrain");
  // The refused sizes have returned by now, so they leave the Undo button as it was.
  state.EnableUndo(false);
  bool done = false;
  switch (command) {
    case SizeCommand::Double: done = DoubleTerrain(state, scene, &progress, 0); break;
    case SizeCommand::Halve: done = HalveTerrain(state, scene, &progress, 0); break;
    case SizeCommand::Resize: done = ResampleTerrain(state, W, H, resample, scene, &progress, 0); break;
  }
  if (!done) return false;
  // Undo's brush effect reads the snapshot at the new size.
  state.UndoTerrain() = *state.Working();
  // The limits are applied before the scroll is computed, because the centring has to use the zoom
  // really in force.
  view.Zoom = std::clamp(zoom, kMinMapZoom, kMaxMapZoom);
  const Terrain& now = *state.Working();
  // Half of what the picture does not cover, negative when the picture shows more than the
  // terrain: 66 cells in 256 pixels at zoom 0.5 give (66 - 128) / 2 = -31.
  view.ScrollX = static_cast<int>((now.width - pictureW * view.Zoom) * 0.5f);
  view.ScrollY = static_cast<int>((now.height - pictureH * view.Zoom) * 0.5f);
  return true;
}

GreyRows TerrainToGreyRows(Terrain& terrain) {
  GreyRows rows;
  // Without a grid the result is 0 x 0 with no levels, which does not fit a terrain that has
  // cells.
  if (!terrain.HasGrid()) return rows;
  rows.width = terrain.width;
  rows.height = terrain.height;
  rows.levels.resize(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height));
  // A stroke since the last maximum or a crack leaves cells outside 0..m,
  // and a file may hold a maximum of 0 or below.
  const long long m = std::max<int>(terrain.maxAltitude, 1);
  AltitudeGrid grid(terrain);
  // With a maximum of 1000, altitude 500 gives 127500 / 1000 = 127. The division comes after the
  // product, otherwise everything below the maximum would drop to 0.
  for (int j = 0; j < rows.height; ++j)
    for (int k = 0; k < rows.width; ++k)
      rows.levels[static_cast<std::size_t>(j) * rows.width + k] =
          static_cast<std::uint8_t>(std::clamp<long long>(grid.Get(k, j) * 255LL / m, 0, 255));
  return rows;
}

// The number of levels is tested as well as the sides, since GreyRows::At indexes the vector
// without a check of its own.
bool GreyRowsFit(const Terrain& terrain, const GreyRows& rows) {
  return rows.width == terrain.width && rows.height == terrain.height &&
         rows.levels.size() == static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height);
}

void PasteGreyRows(TerrainEditorState& state, const GreyRows& rows) {
  Terrain* t = state.Working();
  if (!t || !t->HasGrid() || !GreyRowsFit(*t, rows)) return;
  // Comes before the maximum and the cells are changed, and after the tests, so rows that do not
  // fit open no undo step.
  state.EnableUndo(true);
  // A maximum below 255 would make the step 0 and flatten the whole terrain; 2550 gives a step of
  // 10.
  if (t->maxAltitude < 256) t->maxAltitude = 2550;
  // The remainder is lost: a maximum of 1000 gives a step of 3, so level 255 comes back as 765.
  const int f = t->maxAltitude / 255;
  {
    AltitudeGrid grid(*t);
    for (int j = 0; j < rows.height; ++j)
      for (int k = 0; k < rows.width; ++k) grid.Set(k, j, rows.At(k, j) * f);
  }
  state.UpdateMaximumAltitude();
}

bool IsDemFileName(const std::string& path) {
  // The last dot counts, so "a.b/c.Dem" is judged by "Dem". A dot in a folder name alone leaves a
  // slash in the extension, which cannot match.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which
  // accented letters can have in a plain char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "dem";
}

namespace {

// The picture's sample of one axis: the two pixels and the weight of the
// second; one pixel (or the last) reads the first pixel for both.
struct Sample {
  int p0, p1;
  float t;
};
// With 5 pixels over 8 cells the step is 4 / 8 = 0.5, so index 3 falls at 1.5: pixels 1 and 2,
// half each.
Sample SampleAt(int index, float step, int pixels) {
  const float f = static_cast<float>(index) * step;
  const int p0 = static_cast<int>(f);
  const int p1 = f < static_cast<float>(pixels - 1) ? static_cast<int>(f + 1) : 0;
  return {std::clamp(p0, 0, pixels - 1), std::clamp(p1, 0, pixels - 1), f - static_cast<float>(p0)};
}

// In the sample names the first digit is the x side and the second the y side; both columns are
// blended along y, then with each other along x.
float Blend(float s00, float s10, float s01, float s11, float tx, float ty) {
  return (1 - tx) * ((1 - ty) * s00 + ty * s01) + tx * ((1 - ty) * s10 + ty * s11);
}

}  // namespace

bool ConvertPictureToTerrain(TerrainEditorState& state, const Image& picture, bool dem, bool showProgress) {
  Terrain* t = state.Working();
  if (!t || !t->HasGrid() || picture.width < 1 || picture.height < 1) return false;
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return false;
  const int pw = picture.width, ph = picture.height;
  const int bytes = picture.type == kColourImage ? 3 : 1;
  // One pixel less than the width, so that the second sample stays inside the picture. A picture
  // one pixel wider than the terrain gives a step of exactly 1, a one-pixel picture a step of 0.
  const float sx = static_cast<float>(pw - 1) / static_cast<float>(t->width);
  const float sy = static_cast<float>(ph - 1) / static_cast<float>(t->height);
  // The last return of false is above, so a failed conversion opens no undo step and changes no
  // cell.
  state.EnableUndo(true);
  std::unique_ptr<TProgres> progress;
  if (showProgress) progress = std::make_unique<TProgres>(static_cast<float>(t->height), "Converting picture...");
  {
    AltitudeGrid grid(*t);
    for (int k = 0; k < t->height; ++k) {
      const Sample y = SampleAt(k, sy, ph);
      const std::uint8_t* r0 = pixels.Row(y.p0);
      const std::uint8_t* r1 = pixels.Row(y.p1);
      for (int l = 0; l < t->width; ++l) {
        const Sample x = SampleAt(l, sx, pw);
        // A one-byte picture gives the same byte for the three channels, so the colour formula
        // below also serves it.
        const auto at = [&](const std::uint8_t* row, int px, int channel) {
          return static_cast<float>(row[static_cast<std::ptrdiff_t>(px) * bytes + (bytes == 3 ? channel : 0)]);
        };
        int v;
        if (dem && bytes == 3) {
          // Low byte first: the bytes 144 and 1 make 144 + 256 = 400. The third byte of the pixel
          // is ignored.
          const auto height = [&](const std::uint8_t* row, int px) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(px) * 3;
            return static_cast<float>(p[0] | (p[1] << 8));
          };
          v = static_cast<int>(Blend(height(r0, x.p0), height(r0, x.p1), height(r1, x.p0), height(r1, x.p1), x.t, y.t));
        } else {
          int channel[3];
          for (int c = 0; c < 3; ++c)
            channel[c] = static_cast<int>(
                Blend(at(r0, x.p0, c), at(r0, x.p1, c), at(r1, x.p0, c), at(r1, x.p1, c), x.t, y.t));
          // Blue, green, red; in integers, so that a grey level g gives 4g exactly.
          v = (50 * channel[2] + 35 * channel[1] + 15 * channel[0]) / 25;
        }
        // Terrain 1000 and picture 160 give 580. A raw height can reach 65535, so the mean may
        // pass the altitude range: 30000 with 65535 ends at 32767.
        grid.Set(l, k, TruncAltitude((grid.Get(l, k) + static_cast<double>(v)) * 0.5));
      }
      if (progress) progress->SetProgress(static_cast<float>(k));
    }
  }
  state.UpdateMaximumAltitude();
  return true;
}
