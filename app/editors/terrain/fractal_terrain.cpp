/*
 * Builds terrains by midpoint displacement on a temporary 16-bit grid, then copies the weighted
 * result into the terrain. StartGeneration seeds FastRandom and allocates the grid, Refine fills
 * it through PlainCells or MoundCells, and the calling generator shapes and stores the altitudes.
 * The amplitudes and the noise filter are shared state read during the run, so they must be set
 * beforehand. Draws are matched to cells by visiting order alone, so reordering a loop in Refine
 * changes the terrain a seed gives.
 */
#include "app/editors/terrain/fractal_terrain.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/platform/ui_context.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {
// The line x = width is refined too and already lies in the margin. Its reads go 64 further, to
// width + 64, which is the last cell a margin of 65 provides.
constexpr int kMargin = 65;

// The core plus a margin of 65 cells that stays 0: reads reach 64 cells
// outside the core.
class FractalGrid {
 public:
  FractalGrid(int coreWidth, int coreHeight)
      : width_(coreWidth), height_(coreHeight), stride_(coreWidth + 2 * kMargin) {
    const std::size_t cells = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(coreHeight + 2 * kMargin);
    // The empty parentheses zero the cells, which the averages near the edges rely on. A failed
    // allocation leaves a null pointer for Valid to report.
    cells_.reset(new (std::nothrow) std::int16_t[cells]());
  }
  bool Valid() const { return cells_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Get(int x, int y) const { return cells_[Index(x, y)]; }
  // Saturates before the cast, so that a sum too large for 16 bits does not wrap to the other
  // sign.
  void Set(int x, int y, int v) { cells_[Index(x, y)] = static_cast<std::int16_t>(SaturateAltitude(v)); }

 private:
  // Shifting by the margin makes coordinates from -65 usable: with a core 128 wide the stride is
  // 258, and (0, 0) is cell 65 x 258 + 65 = 16835.
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y + kMargin) * static_cast<std::size_t>(stride_) +
           static_cast<std::size_t>(x + kMargin);
  }
  int width_, height_, stride_;
  std::unique_ptr<std::int16_t[]> cells_;
};

// The plain generator: the grid as it is.
struct PlainCells {
  FractalGrid& grid;
  int Get(int x, int y) const { return grid.Get(x, y); }
  void Set(int x, int y, int v) { grid.Set(x, y, v); }
};

// The mounds: the terrain's inside as generated, everything else a floor,
// rising beyond the core (with KorRand's jitter on reads).
struct MoundCells {
  FractalGrid& grid;
  int w, h;
  int floor;
  // Strict on both sides, so the terrain's own outermost cells count as outside and are held at
  // the floor.
  bool Inside(int x, int y) const { return x > 0 && x < w - 1 && y > 0 && y < h - 1; }
  // The smallest distance to the four edges of the core, 0 on an edge and negative outside: on a
  // 128 x 128 core (131, 10) gives -3.
  int Rise(int x, int y) const {
    int d = x;
    if (y < d) d = y;
    if (grid.Width() - x < d) d = grid.Width() - x;
    if (grid.Height() - y < d) d = grid.Height() - y;
    return d;
  }
  int Get(int x, int y) const {
    if (Inside(x, y)) return grid.Get(x, y);
    if (x < grid.Width() && y < grid.Height()) return floor;
    // Reached only on or past the core's far edges. Such a read advances KorRand even where Rise
    // is 0, so adding or dropping reads changes the mounds that follow.
    return TruncAltitude(static_cast<float>(KorRand() * 0.0000305185 * 50.0 * Rise(x, y) + floor));
  }
  // Refine writes no further than x = Width or y = Height, where Rise is 0, so for it the last
  // branch stores the floor as well.
  void Set(int x, int y, int v) {
    if (Inside(x, y))
      grid.Set(x, y, v);
    else if (x < grid.Width() && y < grid.Height())
      grid.Set(x, y, floor);
    else
      grid.Set(x, y, floor + 50 * Rise(x, y));
  }
};

// One draw of FastRandomFloat per call, through the noise filter or not.
class Offsets {
 public:
  Offsets() : filter_(IsIdentityFilter(NoiseDistributionFilter()) ? nullptr : &NoiseDistributionFilter()) {}
  float operator()(int amplitude) const {
    const float r = FastRandomFloat();
    // Centred on 0: a draw of 0.75 with amplitude 1000 gives 250.
    if (!filter_) return (r - 0.5f) * static_cast<float>(amplitude);
    // The filter takes its input on a scale of 10000 and answers a fraction, which replaces r
    // before the centring.
    return (ExtraireFiltre(r * 10000.0f, filter_) - 0.5f) * static_cast<float>(amplitude);
  }

 private:
  FiltreNumerique* filter_;
};

// Starts from random points 128 apart and halves the spacing until it is 1. Each level makes four
// passes: square centres, edge midpoints, the centres again, then the old lattice points again. A
// pass reads no cell that it writes, so the grid can be refined in place.
template <class Cells>
void Refine(Cells& cells, int pw, int ph, TProgres* progress) {
  const std::int16_t* amp = FractalAmplitudes();
  // These first values bypass the noise filter; amplitude 1000 spreads them around 0 between -500
  // and 500.
  for (int x = 0; x <= pw; x += 128)
    for (int y = 0; y <= ph; y += 128)
      cells.Set(x, y, static_cast<int>((FastRandomFloat() - 0.5f) * static_cast<float>(amp[0])));

  const Offsets offset;
  const double cellsTotal = static_cast<double>(ph) * pw + ph + 1;
  for (int level = 1, m = 64; level <= 7; ++level, m /= 2) {
    const int a = amp[level], e = amp[7 + level];
    const double levelScale = std::ldexp(0.703125, level - 1);
    // k moves on by a half from pass to pass, and the second term climbs to just under a half as x
    // crosses the core. The scale doubles per level: level 3 has 0.703125 x 4 = 2.8125.
    auto report = [&](double k, int x) {
      if (progress)
        progress->SetProgress(static_cast<float>(levelScale * (k + 0.5 * ph * (x + 1.0) / cellsTotal)));
    };
    auto diagonal = [&](int x, int y, int amplitude) {
      const int sum = cells.Get(x - m, y - m) + cells.Get(x + m, y - m) + cells.Get(x - m, y + m) +
                      cells.Get(x + m, y + m);
      cells.Set(x, y, TruncAltitude(offset(amplitude) + 0.25f * static_cast<float>(sum)));
    };
    auto axial = [&](int x, int y, int amplitude) {
      const int sum = cells.Get(x, y - m) + cells.Get(x + m, y) + cells.Get(x, y + m) + cells.Get(x - m, y);
      cells.Set(x, y, TruncAltitude(offset(amplitude) + 0.25f * static_cast<float>(sum)));
    };
    for (int x = m; x <= pw; x += 2 * m) {
      for (int y = m; y <= ph; y += 2 * m) diagonal(x, y, a);
      report(1.0, x);
    }
    for (int x = 0; x <= pw; x += m) {
      // Picks the cells where exactly one coordinate is an odd multiple of m. With m = 64, column
      // 0 starts at y = 64 and column 64 at y = 0.
      for (int y = (x / m) % 2 == 0 ? m : 0; y <= ph; y += 2 * m) axial(x, y, e);
      report(1.5, x);
    }
    // Replaces each centre, first taken from its corners, by the mean of the edge midpoints just
    // set plus a new offset.
    for (int x = m; x <= pw; x += 2 * m) {
      for (int y = m; y <= ph; y += 2 * m) axial(x, y, e);
      report(2.0, x);
    }
    // The coarser points are recomputed too, from the centres around them.
    for (int x = 0; x <= pw; x += 2 * m) {
      for (int y = 0; y <= ph; y += 2 * m) diagonal(x, y, a);
      report(2.5, x);
    }
  }
}

// The smooth window of the plain generator along one axis; an axis of one
// cell is both edge and centre and keeps weight 1.
float EdgeWindow(int i, int n) {
  if (n <= 1) return 1.0f;
  const float s = 2.0f / static_cast<float>(n - 1);
  const float c = 1.0f - std::fabs(static_cast<float>(i - (n - 1) / 2) * s);
  // Five cells give c = 0, 0.5, 1, 0.5, 0 and weights 0, 0.625, 1, 0.625, 0. With four cells the
  // centre is cell 1, and the last cell has c = -1/3 and a weight of about -0.185.
  return c * ((1.0f - c) * c + 1.0f);
}

// The caller also asks for cells outside the terrain, where k can fall below 0 and is held there.
// With 16 cells c is 0 at cells 0 and 16, 1 at cell 8 and -0.125 at cell -1.
float MoundWindow(int i, int n) {
  const float s = 2.0f / static_cast<float>(n);
  const float c = 1.0f - std::fabs(static_cast<float>(i - n / 2) * s);
  const float k = c * ((1.0f - c) * c + 1.0f);
  return k < 0.0f ? 0.0f : k;
}

void SetProgress(TProgres* progress, float value) {
  if (progress) progress->SetProgress(value);
}

// Steps shared by both generators up to a filled grid; null when it cannot be had.
std::unique_ptr<FractalGrid> StartGeneration(Terrain* terrain, short seed) {
  // On success the wait cursor stays on, and the calling generator must switch it off when it is
  // done.
  CurrentUiContext().ShowWaitCursor(true);
  // A press of Escape that started the generation must not carry into it.
  WaitForEscapeRelease();
  // Seeded after the wait, so nothing that runs during it can move the sequence before the first
  // draw.
  SetFastRandomSeed(seed);
  std::unique_ptr<FractalGrid> grid;
  if (terrain->HasGrid() && terrain->width > 0 && terrain->height > 0) {
    try {
      grid = std::make_unique<FractalGrid>(FractalCoreSize(terrain->width), FractalCoreSize(terrain->height));
    } catch (const std::bad_alloc&) {
    }
    // The cell array fails without throwing and the grid object by throwing; both end as a null
    // grid.
    if (grid && !grid->Valid()) grid.reset();
  }
  if (!grid) {
    MessageOutOfmemory();
    CurrentUiContext().ShowWaitCursor(false);
  }
  return grid;
}
}  // namespace

bool GenerateFractalTerrain(Terrain* terrain, TProgres* progress, short seed) {
  auto grid = StartGeneration(terrain, seed);
  if (!grid) return false;
  PlainCells cells{*grid};
  Refine(cells, grid->Width(), grid->Height(), progress);

  const int w = terrain->width, h = terrain->height;
  terrain->Lock();
  // Only the part of the core that the terrain covers counts; the rest is dropped.
  int lowest = 32000;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (grid->Get(x, y) < lowest) lowest = grid->Get(x, y);
  for (int x = 0; x < w; ++x) {
    const float wx = EdgeWindow(x, w);
    for (int y = 0; y < h; ++y) {
      const float wy = EdgeWindow(y, h);
      // A cell of 900 over a lowest of -100, weighted 0.625 on both axes, is stored as 1000 x
      // 0.390625 cut to 390.
      StoreAltitude(terrain, x, y, TruncAltitude(static_cast<float>(grid->Get(x, y) - lowest) * (wx * wy)));
    }
  }
  // Needed because EdgeWindow can go below 0 on the last cell of an even axis.
  ZeroNegativeAltitudes(terrain);
  grid.reset();
  SetProgress(progress, 95.0f);
  terrain->PrepareClusters();
  terrain->PrepareEdges();
  terrain->Unlock();
  CurrentUiContext().ShowWaitCursor(false);
  return true;
}

bool GenerateMounds(Terrain* terrain, TProgres* progress, short seed) {
  auto grid = StartGeneration(terrain, seed);
  if (!grid) return false;
  const int w = terrain->width, h = terrain->height;
  const int floor = static_cast<int>(FractalAmplitudes()[0] * -2.0);
  MoundCells cells{*grid, w, h, floor};
  Refine(cells, grid->Width(), grid->Height(), progress);

  terrain->Lock();
  // With a first amplitude of 1000 the floor is -2000 and dig is 800. On a large terrain the
  // centre then gains 800 x 0.7 = 560, and a cell of weight 0 loses 240.
  const int dig = SaturateAltitude(static_cast<int>(floor * -0.4));
  const float shift = (w < 128 || h < 128) ? 0.1f : 0.3f;
  for (int x = -1; x <= w + 1; ++x) {
    const float kx = MoundWindow(x, w);
    for (int y = -1; y <= h + 1; ++y) {
      const float ky = MoundWindow(y, h);
      int o = TruncAltitude(static_cast<float>(cells.Get(x, y)) + static_cast<float>(dig) * (kx * ky - shift));
      // The outer cells already read as the floor, so the 240 taken off there would sink them
      // below it.
      if (o < floor) o = floor;
      StoreAltitude(terrain, x, y, o);
    }
  }
  grid.reset();
  SetProgress(progress, 95.0f);
  // These copies replace what the loop above wrote just outside the terrain. Rows go before
  // columns, so corner (w, h) takes (w - 1, h), which by then holds the altitude of (w - 1, h -
  // 1).
  for (int i = 0; i <= w; ++i) {
    terrain->SetAltitude(i, -1, terrain->GetAltitude(i, 0));
    terrain->SetAltitude(i, h, terrain->GetAltitude(i, h - 1));
  }
  for (int i = 0; i <= h; ++i) {
    terrain->SetAltitude(-1, i, terrain->GetAltitude(0, i));
    terrain->SetAltitude(w, i, terrain->GetAltitude(w - 1, i));
  }
  terrain->ZeroMinimumAltitudes();
  terrain->PrepareEdges();
  terrain->Unlock();
  SetProgress(progress, 100.0f);
  CurrentUiContext().ShowWaitCursor(false);
  return true;
}

void FilterTerrainAltitudes(Terrain* terrain, FiltreNumerique* filter) {
  const int top = terrain->maxAltitude;
  if (top <= 0 || !terrain->HasGrid()) return;
  terrain->Lock();
  // Brings altitudes to the filter's scale: with a maximum of 2500, k is 4 and altitude 500 is
  // looked up at 2000. The check above keeps the divisor positive.
  const float k = 10000.0f / static_cast<float>(top);
  for (int x = 0; x < terrain->width; ++x)
    for (int y = 0; y < terrain->height; ++y) {
      const float v = ExtraireFiltre(static_cast<float>(terrain->GetAltitude(x, y)) * k, filter);
      StoreAltitude(terrain, x, y, TruncAltitude(v * static_cast<float>(top)));
    }
  terrain->Unlock();
}

void ZeroNegativeAltitudes(Terrain* terrain) {
  if (!terrain->HasGrid()) return;
  terrain->Lock();
  // The border is one line before the terrain and two after it, hence -1 to height + 1.
  for (int y = -1; y <= terrain->height + 1; ++y)
    for (int x = -1; x <= terrain->width + 1; ++x)
      if (terrain->GetAltitude(x, y) < 0) terrain->SetAltitude(x, y, 0);
  terrain->Unlock();
}

bool IsTerrainAllZero(Terrain* terrain) {
  for (int x = 0; x < terrain->width; ++x)
    for (int y = 0; y < terrain->height; ++y)
      if (terrain->GetAltitude(x, y) != 0) return false;
  return true;
}
