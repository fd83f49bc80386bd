/*
 * Checks the resizings and the picture exchange on small terrains whose results can be worked out
 * by hand. A test fills a caller terrain by formula, opens a State over it, runs one operation and
 * compares the working copy cell by cell through At. The size command also writes the process-wide
 * map view, which the fixture resets before each test. State records the Undo button, so the tests
 * can tell undoable operations from those that grey it.
 */
#include "app/editors/terrain/terrain_resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_map_core.h"
#include "engine/foundation/image.h"
#include "engine/geometry/terrain.h"

namespace {

struct State : TerrainEditorState {
  using TerrainEditorState::TerrainEditorState;
  // Starts lit, so that a false value proves the button was greyed and a true one after a refusal
  // proves it was left alone.
  bool undoLit = true;
  void EnableUndoButton(bool on) override { undoLit = on; }
};

// Writes the inner cells and leaves the border alone, so border values met in the tests come from
// the code under test.
void Fill(Terrain& t, const std::function<int(int, int)>& f) {
  t.Lock();
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) t.SetAltitude(x, y, f(x, y));
  t.Unlock();
}

// Locks the grid for a single read, so it can be called between operations without holding a lock
// across them.
int At(Terrain& t, int x, int y) {
  t.Lock();
  const int a = t.GetAltitude(x, y);
  t.Unlock();
  return a;
}

class TerrainResize : public TerrainAlgorithmTest {
 protected:
  void SetUp() override {
    TerrainAlgorithmTest::SetUp();
    // The zoom and scroll outlive a State, so without this a test would start from the previous
    // one's view.
    ResetTerrainMapView();
  }
};

// The plane a = 3x + 5y sampled by each resizing, against its closed form.
TEST_F(TerrainResize, APlaneStaysAPlaneAwayFromTheBorder) {
  struct Case {
    const char* name;
    SizeCommand command;
    int W, H;
    std::function<double(int, int)> expected;
    // Unused for Resize, where it is 0 and the loop derives the factor from the two side ratios.
    float zoomFactor;
  };
  const int w = 33, h = 17;
  const Case cases[] = {
      {"x2", SizeCommand::Double, 2 * w, 2 * h, [](int p, int q) { return 1.5 * p + 2.5 * q; }, 2},
      {"/2", SizeCommand::Halve, (w + 1) / 2, (h + 1) / 2,
       [](int i, int j) { return 3 * (2 * i + 0.5) + 5 * (2 * j + 0.5); }, 0.5f},
      {"40x20", SizeCommand::Resize, 40, 20, [](int i, int j) { return 3.0 * w * i / 40 + 5.0 * h * j / 20; },
       0},
      {"21x9", SizeCommand::Resize, 21, 9, [](int i, int j) { return 3.0 * w * i / 21 + 5.0 * h * j / 9; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Terrain caller(w, h, 0);
    Fill(caller, [](int x, int y) { return 3 * x + 5 * y; });
    State state(&caller);
    // Low enough that doubling to 0.5 or halving to 0.125 is compared as an exact product.
    const float zoom = 0.25f;
    TerrainMapView().Zoom = zoom;
    ASSERT_TRUE(RunSizeCommand(state, c.command, c.W, c.H, true, nullptr, 256, 256));
    Terrain& t = *state.Working();
    ASSERT_EQ(t.width, c.W);
    ASSERT_EQ(t.height, c.H);
    for (int i = 0; i < c.W; ++i)
      for (int j = 0; j < c.H; ++j) {
        // Cells whose samples reach the last row or column read the border.
        const double fx = c.command == SizeCommand::Double   ? i / 2.0 + 1
                          : c.command == SizeCommand::Halve ? 2 * i + 1
                                                            : static_cast<double>(w) * i / c.W + 1;
        // The added 1 stands for the second sample. When doubling 33 columns, column 62 reads up
        // to 32 and is checked; column 63 gives 32.5 and is skipped.
        const double fy = c.command == SizeCommand::Double   ? j / 2.0 + 1
                          : c.command == SizeCommand::Halve ? 2 * j + 1
                                                            : static_cast<double>(h) * j / c.H + 1;
        if (fx > w - 1 || fy > h - 1) continue;
        // The formula gives real numbers while the grid holds integers, hence the margin of 1.
        EXPECT_NEAR(At(t, i, j), c.expected(i, j), 1) << i << "," << j;
      }
    // Undo stays grey; the snapshot has the new size; the view keeps the
    // terrain's size on the map and is centred.
    EXPECT_FALSE(state.undoLit);
    EXPECT_EQ(state.UndoTerrain().width, c.W);
    EXPECT_EQ(state.UndoTerrain().height, c.H);
    // For 40 x 20 the ratios are 1.21 and 1.18, and the larger one is expected.
    const float factor = c.command == SizeCommand::Resize
                             ? std::max(static_cast<float>(c.W) / w, static_cast<float>(c.H) / h)
                             : c.zoomFactor;
    EXPECT_FLOAT_EQ(TerrainMapView().Zoom, zoom * factor);
    // After x2 the zoom is 0.5, so the scroll is (66 - 128) / 2 = -31: negative, as the picture
    // spans more cells than the terrain has.
    EXPECT_EQ(TerrainMapView().ScrollX, static_cast<int>((c.W - 256 * TerrainMapView().Zoom) * 0.5f));
    EXPECT_EQ(TerrainMapView().ScrollY, static_cast<int>((c.H - 256 * TerrainMapView().Zoom) * 0.5f));
  }
}

TEST_F(TerrainResize, HalvingAnOddWidthAveragesTheLastColumnWithTheBorder) {
  Terrain caller(5, 4, 0);
  Fill(caller, [](int x, int) { return 100 * (x + 1); });
  State state(&caller);
  ASSERT_TRUE(HalveTerrain(state, nullptr, nullptr, 0));
  ASSERT_EQ(state.Working()->width, 3);
  ASSERT_EQ(state.Working()->height, 2);
  // (500 + 500 + 500 + 500) / 4: column 5 is the border's copy of column 4.
  EXPECT_EQ(At(*state.Working(), 2, 0), 500);
  // Columns 0 and 1 hold 100 and 200 over two rows: 600 / 4 = 150.
  EXPECT_EQ(At(*state.Working(), 0, 0), 150);
}

TEST_F(TerrainResize, CropKeepsTheSharedCellsAndZeroesTheRest) {
  Terrain caller(33, 17, 0);
  // Starts at 1 so that no source cell is 0 and a zeroed cell cannot pass for a copied one; the
  // step of 40 exceeds the width of 33, so all values differ.
  Fill(caller, [](int x, int y) { return 1 + x + 40 * y; });
  State state(&caller);
  // One side shrinks while the other grows, so a single run covers both the cut and the zeroed
  // rows.
  ASSERT_TRUE(RunSizeCommand(state, SizeCommand::Resize, 20, 30, false, nullptr, 256, 256));
  Terrain& t = *state.Working();
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 30; ++y) EXPECT_EQ(At(t, x, y), y < 17 ? 1 + x + 40 * y : 0) << x << "," << y;
}

TEST_F(TerrainResize, RefusedSizesChangeNothing) {
  struct Case {
    int w, h;
    SizeCommand command;
    int W, H;
  };
  // In order: doubling 1025 would give 2050, above the limit of 2048; the size is already the
  // terrain's; a side is 0; a side is one past the limit.
  const Case cases[] = {{1025, 8, SizeCommand::Double, 0, 0},
                        {33, 17, SizeCommand::Resize, 33, 17},
                        {33, 17, SizeCommand::Resize, 0, 17},
                        {33, 17, SizeCommand::Resize, 2049, 17}};
  for (const Case& c : cases) {
    Terrain caller(c.w, c.h, 0);
    State state(&caller);
    TerrainMapView().Zoom = 2;
    EXPECT_FALSE(RunSizeCommand(state, c.command, c.W, c.H, true, nullptr, 256, 256));
    EXPECT_EQ(state.Working()->width, c.w);
    EXPECT_EQ(TerrainMapView().Zoom, 2);
    // A size refused up front must leave Undo available, not just the cells and the zoom.
    EXPECT_TRUE(state.undoLit);
  }
}

TEST_F(TerrainResize, TheZoomStaysInsideTheMapsLimits) {
  Terrain caller(64, 64, 0);
  State state(&caller);
  // Starting at the upper limit, the doubled zoom has to be cut back to where it was.
  TerrainMapView().Zoom = kMaxMapZoom;
  ASSERT_TRUE(RunSizeCommand(state, SizeCommand::Double, 0, 0, true, nullptr, 256, 256));
  EXPECT_EQ(TerrainMapView().Zoom, kMaxMapZoom);
}

TEST_F(TerrainResize, ResizingKeepsTheTerrainsExtentInTheScene) {
  Terrain caller(32, 16, 0);
  State state(&caller);
  // The x scale of the placement matrix: 64 columns at half the scale span what 32 did.
  const double before = state.Working()->forward.m[0][0];
  ASSERT_TRUE(DoubleTerrain(state, nullptr, nullptr, 0));
  EXPECT_DOUBLE_EQ(state.Working()->forward.m[0][0], before * 0.5);
}

TEST_F(TerrainResize, CopyThenPasteQuantisesToMultiplesOfTheStep) {
  for (int m : {256, 1000, 7777, 32767}) {
    SCOPED_TRACE(m);
    Terrain caller(33, 17, 0);
    // The remainder keeps altitudes within 0..m while spreading them unevenly, so many of them do
    // not divide by the step.
    Fill(caller, [m](int x, int y) { return (x * 997 + y * 131) % (m + 1); });
    State state(&caller);
    state.UpdateMaximumAltitude();
    // Kept in a local because pasting recomputes the terrain's maximum, while the expected step
    // depends on the one before.
    const int max = state.Working()->maxAltitude;
    const GreyRows rows = TerrainToGreyRows(*state.Working());
    for (int x = 0; x < 33; ++x)
      for (int y = 0; y < 17; ++y)
        ASSERT_EQ(rows.At(x, y), At(*state.Working(), x, y) * 255LL / max);
    ASSERT_TRUE(GreyRowsFit(*state.Working(), rows));
    PasteGreyRows(state, rows);
    EXPECT_TRUE(state.undoLit);
    // For a maximum of 7777 the step is 30, so pasted altitudes are multiples of 30 up to 7650.
    const int f = max / 255;
    for (int x = 0; x < 33; ++x)
      for (int y = 0; y < 17; ++y) {
        EXPECT_EQ(At(*state.Working(), x, y) % f, 0);
        EXPECT_EQ(At(*state.Working(), x, y), rows.At(x, y) * f);
      }
  }
}

TEST_F(TerrainResize, CopyHoldsLevelsToAByteAndPasteRaisesALowMaximum) {
  Terrain caller(4, 3, 0);
  // One negative cell and two positive ones: with a maximum of 0 taken as 1, they give -10200,
  // 127500 and 25500, which are held to 0, 255 and 255.
  Fill(caller, [](int x, int) { return x == 0 ? -40 : x == 1 ? 500 : 100; });
  caller.maxAltitude = 0;  // as a file may hold it
  State state(&caller);
  const GreyRows rows = TerrainToGreyRows(*state.Working());
  EXPECT_EQ(rows.At(0, 0), 0);
  EXPECT_EQ(rows.At(1, 0), 255);
  EXPECT_EQ(rows.At(2, 0), 255);
  // 100 is below 256, so the paste must raise it to 2550 first; dividing 100 by 255 would give a
  // step of 0.
  state.Working()->maxAltitude = 100;
  GreyRows grey{4, 3, std::vector<std::uint8_t>(12, 200)};
  PasteGreyRows(state, grey);
  EXPECT_EQ(At(*state.Working(), 3, 2), 200 * 10);  // 2550 / 255
  // Its levels match its own sides, so the refusal comes from the height alone.
  GreyRows wrong{4, 2, std::vector<std::uint8_t>(8, 1)};
  EXPECT_FALSE(GreyRowsFit(*state.Working(), wrong));
}

// A 24-bit picture whose pixel (x, y) is grey.
Image GreyPicture(int w, int h, const std::function<int(int, int)>& grey) {
  Image picture;
  EXPECT_TRUE(picture.Allocate(w, h, kColourImage));
  ImagePixels pixels(picture);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = pixels.Row(y) + 3 * x;
      // With equal channels the weighted sum is exactly four times the level.
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey(x, y));
    }
  return picture;
}

TEST_F(TerrainResize, APictureOneLargerMapsPixelToCellAndGreyLevelsGiveTwiceTheirValue) {
  const int w = 33, h = 17;
  const auto grey = [](int x, int y) { return (x + 37 * y) % 256; };
  // One pixel more on each side makes the step (34 - 1) / 33 = 1, so samples fall on whole pixels
  // and no blending hides an error. The empty terrain then halves 4g to 2g.
  Image picture = GreyPicture(w + 1, h + 1, grey);
  Terrain caller(w, h, 0);
  State state(&caller);
  ASSERT_TRUE(ConvertPictureToTerrain(state, picture, false, false));
  EXPECT_TRUE(state.undoLit);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) ASSERT_EQ(At(*state.Working(), x, y), 2 * grey(x, y));
  // Every level 0..255 on one row, each exactly 2g.
  Terrain row(256, 1, 0);
  State rowState(&row);
  // The extra pixel at x = 256 is capped at 255, as the cast to a byte would turn it into 0. The
  // second row serves the same purpose as the extra column: a step of 1.
  Image levels = GreyPicture(257, 2, [](int x, int) { return std::min(x, 255); });
  ASSERT_TRUE(ConvertPictureToTerrain(rowState, levels, false, false));
  for (int g = 0; g < 256; ++g) ASSERT_EQ(At(*rowState.Working(), g, 0), 2 * g);
}

TEST_F(TerrainResize, APictureBlendsWithTheTerrainAndOnePixelWideUsesColumnZero) {
  Terrain caller(6, 5, 0);
  Fill(caller, [](int, int) { return 1000; });
  State state(&caller);
  // A width of 1 makes the x step 0, so all six columns read pixel 0; six rows over five cells
  // make the y step 1.
  Image column = GreyPicture(1, 6, [](int x, int y) { return x == 0 ? 10 * y : 255; });
  ASSERT_TRUE(ConvertPictureToTerrain(state, column, false, false));
  // Level 10y counts as 40y before the average, so row 4 gives (1000 + 160) / 2 = 580.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_EQ(At(*state.Working(), x, y), (1000 + 40 * y) / 2);
}

TEST_F(TerrainResize, DemHeightsAreBlendedRawAndSaturate) {
  Terrain caller(2, 2, 0);
  Fill(caller, [](int, int) { return 30000; });
  State state(&caller);
  Image dem;
  // Three pixels for two cells give a step of 1, so the heights are read without blending between
  // pixels.
  ASSERT_TRUE(dem.Allocate(3, 3, kColourImage));
  {
    ImagePixels pixels(dem);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        std::uint8_t* p = pixels.Row(y) + 3 * x;
        // 400 needs both bytes, 144 and 1, so swapped bytes would show; 65535 is the largest
        // height two bytes can hold.
        const int v = x == 0 ? 400 : 65535;
        p[0] = static_cast<std::uint8_t>(v & 255);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = 0;
      }
  }
  ASSERT_TRUE(ConvertPictureToTerrain(state, dem, true, false));
  EXPECT_EQ(At(*state.Working(), 0, 0), (30000 + 400) / 2);
  // (30000 + 65535) / 2 is 47767.5, past the altitude range, so the cell stops at 32767 and does
  // not wrap to a negative.
  EXPECT_EQ(At(*state.Working(), 1, 1), 32767);
}

TEST_F(TerrainResize, DemFilesAreToldByTheirExtensionInAnyCase) {
  struct Case {
    const char* path;
    bool dem;
  };
  // The cases include a dot in the folder name, an extension that merely begins with "dem", and a
  // name "dem" without a dot.
  for (const Case& c : {Case{"x.dem", true}, Case{"X.DEM", true}, Case{"a.b/c.Dem", true}, Case{"x.demo", false},
                        Case{"dem", false}, Case{"x.bmp", false}})
    EXPECT_EQ(IsDemFileName(c.path), c.dem) << c.path;
}

}  // namespace
