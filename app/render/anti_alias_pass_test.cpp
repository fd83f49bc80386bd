/*
 * Tests the anti-aliasing pass against a picture given as a formula, so the right answer for a
 * sample, a decision or a mean can be worked out by hand. FormulaSampler returns the formula's
 * colour and records where and with which camera it was asked. The tests go from the decisions to
 * the placing of the samples, the end of the refinement and the resulting colour. The last one
 * compares refined pixels with the exact area an edge covers.
 */
#include "app/render/anti_alias_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {

// A closed-form picture: colour(x, y) at any point; every sample recorded.
class FormulaSampler final : public SubpixelSampler {
 public:
  // table notes only whether a camera table came with the request; the table itself is not looked
  // at.
  struct Taken {
    float x, y;
    int camera;
    bool table;
  };
  explicit FormulaSampler(std::function<CLRINT(float x, float y, int call)> colour) : colour_(std::move(colour)) {}
  void SampleAt(float x, float y, CLRINT& colour, int camera, TCamera** table) override {
    // The call number is taken before the sample is recorded, so the first call gets 0.
    colour = colour_(x, y, static_cast<int>(taken.size()));
    taken.push_back({x, y, camera, table != nullptr});
  }
  std::vector<Taken> taken;

 private:
  std::function<CLRINT(float, float, int)> colour_;
};

CLRINT Grey(int v) { return {static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v)}; }
// Takes red first, while the structure is filled blue first.
CLR Rgb(int r, int g, int b) { return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)}; }

struct Neighbourhood {
  CLR p, left, right, below, above;
};

// A neighbourhood whose contrast refines on every path.
const Neighbourhood kEdge = {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 0, 0)};

bool Refined(AntiAliasPath path, float threshold, const Neighbourhood& n) {
  // The samples repeat the pixel's own colour, so a refinement has nothing to disagree about and
  // the test sees only the decision.
  FormulaSampler sampler([&](float, float, int) { return CLRINT{n.p.r, n.p.g, n.p.b}; });
  AntiAliasPass pass(sampler, path, 2, threshold);
  CLR pixel = n.p;
  pass.AntiAliasPixel(pixel, n.left, n.right, n.below, n.above, 5, 5);
  // The counter and the sampler must agree: samples are taken exactly when a pixel counts as
  // refined.
  EXPECT_EQ(pass.PixelsRefined() != 0, !sampler.taken.empty());
  return pass.PixelsRefined() != 0;
}

TEST(AntiAliasPass, DecidesFromTheContrastWithTheNeighbours) {
  const CLR p = Rgb(100, 100, 100);
  struct Case {
    const char* what;
    Neighbourhood n;
    bool disk, display, mainView;
  };
  // All cases use T = 10. In the case of several neighbours no one differs from the pixel by more
  // than 6, yet the range from 95 to 106 is 11. The line cases keep the contrast low, so only the
  // display path may refine them.
  const Case cases[] = {
      {"uniform", {p, p, p, p, p}, false, false, false},
      {"a range of exactly T", {p, Rgb(110, 100, 100), p, p, p}, false, false, false},
      {"a range past T", {p, Rgb(111, 100, 100), p, p, p}, true, true, true},
      {"ranges up to T summing past 2T", {p, Rgb(110, 110, 100), Rgb(100, 100, 101), p, p}, true, true, true},
      {"ranges summing to exactly 2T", {p, Rgb(110, 110, 100), p, p, p}, false, false, false},
      {"ranges across several neighbours", {p, Rgb(95, 100, 100), p, p, Rgb(106, 100, 100)}, true, true, true},
      // Line test, pair (below, left): d = 5 = (|u - w| + T) / 2.
      {"a line half way", {p, Rgb(105, 100, 100), p, Rgb(105, 100, 100), p}, false, false, false},
      {"a line past half way", {p, Rgb(106, 100, 100), p, Rgb(106, 100, 100), p}, false, true, false},
      // Pair (right, above), green; a truncated d of 5.5 - 0 reads 5.
      {"a line of the second pair", {p, p, Rgb(100, 106, 100), p, Rgb(100, 106, 100)}, false, true, false},
      {"d truncated toward zero", {p, p, Rgb(100, 105, 100), p, Rgb(100, 106, 100)}, false, false, false},
  };
  for (const Case& c : cases) {
    // Disk and main view share the contrast test and have to decide alike; they differ only in
    // batch size.
    EXPECT_EQ(Refined(AntiAliasPath::kDisk, 10, c.n), c.disk) << c.what;
    EXPECT_EQ(Refined(AntiAliasPath::kDisplay, 10, c.n), c.display) << c.what;
    EXPECT_EQ(Refined(AntiAliasPath::kMainView, 10, c.n), c.mainView) << c.what;
  }
}

// The decision against its definition, the channels' spreads found by
// sorting: neighbourhoods near the thresholds, with ties and the extremes.
TEST(AntiAliasPass, ContrastDecisionMatchesTheSortedSpreads) {
  auto spread = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.back() - v.front();
  };
  // A generator of its own with a fixed seed, so a failure repeats and the shared random sequence
  // is not touched.
  std::uint32_t state = 12345;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    // The low eight bits are dropped, because the low bits of such a generator repeat after a
    // short period.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  FormulaSampler sampler([](float, float, int) { return Grey(0); });
  // Whole and half thresholds both appear: a half can never equal a spread, a whole one can. At
  // 255 no single channel can pass, so only the sum decides.
  for (float threshold : {0.5f, 1.0f, 7.5f, 10.0f, 127.5f, 255.0f}) {
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, 2, threshold);
    for (int k = 0; k < 4000; ++k) {
      // Values around a base, so that spreads fall near T and 2T; every
      // tenth case spans the whole range.
      const int base = next(256), reach = k % 10 == 0 ? 256 : static_cast<int>(threshold) + 2;
      CLR c[5];
      for (CLR& one : c) {
        // The offset runs from -reach to reach. Limiting the result to 0..255 also produces ties
        // at black and white.
        auto level = [&] { return static_cast<std::uint8_t>(std::clamp(base + next(2 * reach + 1) - reach, 0, 255)); };
        one.r = level(), one.g = level(), one.b = level();
      }
      const int r = spread({c[0].r, c[1].r, c[2].r, c[3].r, c[4].r});
      const int g = spread({c[0].g, c[1].g, c[2].g, c[3].g, c[4].g});
      const int b = spread({c[0].b, c[1].b, c[2].b, c[3].b, c[4].b});
      // The definition written out: one channel past T, or the three together past 2T.
      const bool expected = r > threshold || g > threshold || b > threshold || r + g + b > 2 * threshold;
      ASSERT_EQ(pass.ContrastRefines(c[0], c[1], c[2], c[3], c[4]), expected)
          << "T " << threshold << " spreads " << r << " " << g << " " << b;
    }
  }
}

TEST(AntiAliasPass, AUniformAreaIsLeftAlone) {
  FormulaSampler sampler([](float, float, int) { return Grey(0); });
  for (AntiAliasPath path : {AntiAliasPath::kDisk, AntiAliasPath::kDisplay, AntiAliasPath::kMainView}) {
    AntiAliasPass pass(sampler, path, 9, 1.0f);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        CLR c = Rgb(40, 80, 120);
        // The pixel is passed as its own four neighbours, so each range is zero.
        pass.AntiAliasPixel(c, c, c, c, c, y, x);
        EXPECT_EQ(c, Rgb(40, 80, 120));
      }
    // Pixels are counted as seen even when nothing is done to them.
    EXPECT_EQ(pass.PixelsSeen(), 64);
  }
  EXPECT_TRUE(sampler.taken.empty());
}

TEST(AntiAliasPass, TheFirstBatchIsAStratifiedGrid) {
  struct Case {
    int samples, across, up;
  };
  // 100 samples per pass would overflow the 26 slots: at most 25.
  for (const Case& c : {Case{9, 3, 3}, Case{2, 1, 2}, Case{5, 2, 2}, Case{3, 1, 3}, Case{25, 5, 5}, Case{100, 5, 5}}) {
    // Samples agreeing with the pixel end the refinement after one batch.
    FormulaSampler sampler([](float, float, int) { return Grey(0); });
    // The pixel and the samples are all black, so the spread is zero after the grid and no further
    // batch runs.
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, c.samples, 10);
    CLR pixel = kEdge.p;
    // Column and row differ, so exchanging them in the sample position would show.
    const int column = 7, row = 3;
    pass.AntiAliasPixel(pixel, kEdge.left, kEdge.right, kEdge.below, kEdge.above, row, column);
    ASSERT_EQ(static_cast<int>(sampler.taken.size()), c.across * c.up) << c.samples;
    // The pixel's own sample is counted with those of the grid.
    EXPECT_EQ(pass.LastSampleCount(), 1 + c.across * c.up);
    std::vector<int> perCell(static_cast<std::size_t>(c.across * c.up), 0);
    for (const auto& t : sampler.taken) {
      // Offsets inside the pixel's own square, centred on its coordinates.
      const float u = t.x - (column - 0.5f), v = t.y - (row - 0.5f);
      // The small margin allows for rounding when the offset is added to the pixel's position and
      // taken off again.
      ASSERT_GE(u, -1e-5f);
      ASSERT_LE(u, 1 + 1e-5f);
      ASSERT_GE(v, -1e-5f);
      ASSERT_LE(v, 1 + 1e-5f);
      // An offset of exactly 1 would give a cell past the last one; it belongs to the last.
      const int i = std::min(static_cast<int>(u * c.across), c.across - 1);
      const int j = std::min(static_cast<int>(v * c.up), c.up - 1);
      ++perCell[static_cast<std::size_t>(i * c.up + j)];
      EXPECT_EQ(t.camera, -1);
      EXPECT_FALSE(t.table);
    }
    // One sample in each cell, none left empty and none hit twice. Five samples make a grid of 2
    // by 2, so four cells are expected there.
    EXPECT_EQ(perCell, std::vector<int>(perCell.size(), 1)) << c.samples;
  }
}

TEST(AntiAliasPass, GridOffsetsAreTheSharedRandomSequenceOver32767) {
  FormulaSampler sampler([](float, float, int) { return Grey(0); });
  AntiAliasPass pass(sampler, AntiAliasPath::kDisk, 6, 10);
  // The same seed is set again after the pass, so the loop below replays the draws the pass made.
  // No other draw may come between.
  KorSrand(1234);
  CLR pixel = kEdge.p;
  pass.AntiAliasPixel(pixel, kEdge.left, kEdge.right, kEdge.below, kEdge.above, 0, 0);
  KorSrand(1234);
  // Six samples give across = 2 and up = 3.
  ASSERT_EQ(sampler.taken.size(), 6u);  // 2 x 3
  for (int i = 0, k = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j, ++k) {
      const double u = KorRand() / 32767.0, v = KorRand() / 32767.0;
      // For pixel (0, 0) the square starts at -0.5, hence the 0.5 added back.
      EXPECT_NEAR(sampler.taken[static_cast<std::size_t>(k)].x + 0.5, (i + u) / 2, 1e-6);
      EXPECT_NEAR(sampler.taken[static_cast<std::size_t>(k)].y + 0.5, (j + v) / 3, 1e-6);
    }
}

TEST(AntiAliasPass, MotionBlurCamerasFollowTheGridCells) {
  // The entries are null because the sampler here only notes whether a table was passed.
  TCamera* table[AntiAliasPass::kMotionBlurCameras] = {};
  for (int samples : {2, 5, 9, 25}) {
    // Never agreeing: later batches run too.
    FormulaSampler sampler([](float, float, int call) { return Grey(call % 2 ? 255 : 0); });
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, samples, 10, table);
    CLR pixel = kEdge.p;
    pass.AntiAliasPixel(pixel, kEdge.left, kEdge.right, kEdge.below, kEdge.above, 0, 0);
    // The grid's shape is worked out as in Refine, to tell its samples from the later ones.
    const int across = static_cast<int>(std::sqrt(samples)), up = samples / across;
    for (std::size_t k = 0; k < sampler.taken.size(); ++k) {
      const auto& t = sampler.taken[k];
      if (k < static_cast<std::size_t>(across * up)) {
        // Cell k of the batch draws a camera from its own share of the 50.
        EXPECT_FALSE(t.table);
        // For 9 samples, cell 4 must get a camera from 200 / 9 = 22 up to but not including 28,
        // the 27.8 rounded up.
        EXPECT_GE(t.camera, static_cast<int>(k * 50 / samples)) << samples << " " << k;
        EXPECT_LT(t.camera, static_cast<int>(std::ceil((k + 1) * 50.0 / samples))) << samples << " " << k;
      } else {
        // After the grid no single camera is chosen; the sampler receives the whole table instead.
        EXPECT_EQ(t.camera, -1);
        EXPECT_TRUE(t.table);
      }
    }
  }
}

TEST(AntiAliasPass, ASpreadThatNeverFallsEndsAt26Samples) {
  for (int samples : {2, 3, 5, 9, 16, 25, 60}) {
    // Black and white alternate by call, so the spread stays above the threshold of 1 however many
    // samples are taken.
    FormulaSampler sampler([](float, float, int call) { return Grey(call % 2 ? 255 : 0); });
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, samples, 1);
    CLR pixel = kEdge.p;
    pass.AntiAliasPixel(pixel, kEdge.left, kEdge.right, kEdge.below, kEdge.above, 0, 0);
    EXPECT_EQ(pass.LastSampleCount(), 26) << samples;
    // One less than the count above, since the pixel's own sample was not asked for. A setting of
    // 60 is cut to 25 and ends at the same total.
    EXPECT_EQ(sampler.taken.size(), 25u) << samples;
    // Later samples are placed inside the pixel too.
    for (const auto& t : sampler.taken) {
      EXPECT_GE(t.x, -0.5f - 1e-5f);
      EXPECT_LE(t.x, 0.5f + 1e-5f);
    }
  }
}

TEST(AntiAliasPass, ThePixelBecomesTheClampedMeanOfItsSamples) {
  struct Case {
    CLRINT sample;
    int samples;
  };
  for (const Case& c : {Case{{90, 30, 300}, 4}, Case{{7, 8, 9}, 9}, Case{{255, 0, 128}, 2}}) {
    FormulaSampler sampler([&](float, float, int) { return c.sample; });
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, c.samples, 50);
    CLR pixel = Rgb(10, 20, 30);
    // pixel is also passed as three of its neighbours. Refine writes it only at the end, after the
    // tests and the batch size have read it. The white left neighbour forces the refinement.
    pass.AntiAliasPixel(pixel, Rgb(255, 255, 255), pixel, pixel, pixel, 0, 0);
    const int n = pass.LastSampleCount();
    // Without a refinement the expected mean would be the pixel's own colour and the comparison
    // would prove nothing.
    ASSERT_GT(n, 1);
    // The pixel's own value and n - 1 equal samples.
    auto mean = [&](int own, int taken) { return std::min(255, (own + (n - 1) * taken) / n); };
    EXPECT_EQ(pixel, Rgb(mean(10, c.sample.r), mean(20, c.sample.g), mean(30, c.sample.b)));
  }
}

TEST(AntiAliasPass, TheMainViewGrowsTheBatchWithTheContrast) {
  struct Case {
    int red, green, samples;  // the ranges, at T = 10
    int mainView;             // (int)(sqrt(g / T) S), at most 25
  };
  // A range of 90 gives sqrt(9) * 4 = 12, and 11 gives 4.19, cut to 4. The last two come to 45 and
  // 28 and are held at 25. A range of exactly T does not enlarge the batch.
  const Case cases[] = {
      {40, 0, 4, 8}, {0, 90, 4, 12}, {10, 10, 4, 4}, {11, 0, 4, 4}, {250, 0, 4, 20}, {255, 255, 9, 25}, {160, 0, 7, 25},
  };
  for (const Case& c : cases) {
    FormulaSampler sampler([](float, float, int) { return Grey(0); });
    const Neighbourhood n = {Rgb(0, 0, 0), Rgb(c.red, c.green, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0)};
    for (AntiAliasPath path : {AntiAliasPath::kMainView, AntiAliasPath::kDisk, AntiAliasPath::kDisplay}) {
      AntiAliasPass pass(sampler, path, c.samples, 10);
      // The other two paths return the set count whatever the contrast.
      EXPECT_EQ(pass.BatchSize(n.p, n.left, n.right, n.below, n.above),
                path == AntiAliasPath::kMainView ? c.mainView : c.samples)
          << c.red << "," << c.green;
    }
  }
}

TEST(AntiAliasPass, AnimationFramesCompareWithTheOlderKeptFrame) {
  const float t = 10;
  // Four columns and three rows, so the pixel at column x and row y is entry y * 4 + x.
  std::vector<CLR> bits(4 * 3, Rgb(100, 100, 100));
  KeptFrame frame{bits.data(), 4, 3};
  const CLR p = Rgb(100, 100, 100);
  struct Case {
    const char* what;
    CLR q;             // the kept frame at (1, 1)
    CLR keptRight;     // and at (2, 1)
    bool refined;
  };
  const Case cases[] = {
      {"the same", p, p, false},
      {"a difference of exactly 1.5 T", Rgb(115, 100, 100), p, false},
      {"a difference past 1.5 T", Rgb(100, 116, 100), p, true},
      {"the frame's neighbours within 2 T", p, Rgb(100, 100, 120), false},
      {"the frame's neighbours past 2 T", p, Rgb(100, 100, 121), true},
  };
  for (const Case& c : cases) {
    // The frame refers to this storage without copying it, so the change is visible through frame
    // at once.
    bits[1 * 4 + 1] = c.q;
    bits[1 * 4 + 2] = c.keptRight;
    for (AntiAliasPath path : {AntiAliasPath::kDisplay, AntiAliasPath::kDisk}) {
      FormulaSampler sampler([](float, float, int) { return Grey(100); });
      AntiAliasPass pass(sampler, path, 2, t);
      pass.SetArea(0, 0, 3, 2);
      pass.SetKeptFrame(&frame, 4, 3);
      CLR pixel = p;
      // The picture itself is uniform, so the contrast and line tests both fail and only the kept
      // frame can cause a refinement.
      pass.AntiAliasPixel(pixel, p, p, p, p, 1, 1);
      // The disk path returns after the contrast test and never consults the frame, even when one
      // is set.
      EXPECT_EQ(pass.PixelsRefined() == 1, c.refined && path == AntiAliasPath::kDisplay) << c.what;
      // A frame kept at another size (display factor below 1) is not used.
      AntiAliasPass other(sampler, path, 2, t);
      other.SetKeptFrame(&frame, 8, 6);
      pixel = p;
      other.AntiAliasPixel(pixel, p, p, p, p, 1, 1);
      EXPECT_EQ(other.PixelsRefined(), 0) << c.what;
    }
  }
  // At the area's edges the kept pixel is its own neighbour.
  bits.assign(bits.size(), p);
  // The assign above keeps the size, so the storage frame points to stays valid. This black pixel
  // lies just right of the one tested.
  bits[1 * 4 + 2] = Rgb(0, 0, 0);
  FormulaSampler sampler([](float, float, int) { return Grey(100); });
  AntiAliasPass edge(sampler, AntiAliasPath::kDisplay, 2, t);
  // The area ends at column 1. With it one column wider, the black neighbour would give a range of
  // 100, far past 2T = 20.
  edge.SetArea(0, 0, 1, 2);
  edge.SetKeptFrame(&frame, 4, 3);
  CLR pixel = p;
  edge.AntiAliasPixel(pixel, p, p, p, p, 1, 1);
  EXPECT_EQ(edge.PixelsRefined(), 0);
}

TEST(AntiAliasPass, SuperiorSamplingIsOffDuringThePassOnly) {
  // Both starting values are tried, so putting back a fixed 0 or 1 would fail one of them.
  for (std::uint8_t before : {0, 1}) {
    TRenderQuality quality;
    quality.antialiasSuperior = before;
    quality.antialiasStandard = 1;
    {
      // Restores the old value when the inner block ends, which is why the check after the block
      // expects before.
      SuperiorSamplingOff off(quality);
      EXPECT_EQ(quality.antialiasSuperior, 0);
      EXPECT_EQ(quality.antialiasStandard, 1);
    }
    EXPECT_EQ(quality.antialiasSuperior, before);
  }
}

// The share of the unit square around (cx, cy) where a x + b y > c: the
// square clipped by the half-plane, its area by the shoelace formula.
double CoveredArea(double a, double b, double c, double cx, double cy) {
  // The corners go round the square in order, as the clipping and the shoelace formula both need.
  std::vector<std::pair<double, double>> poly = {
      {cx - 0.5, cy - 0.5}, {cx + 0.5, cy - 0.5}, {cx + 0.5, cy + 0.5}, {cx - 0.5, cy + 0.5}};
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto [x0, y0] = poly[i];
    const auto [x1, y1] = poly[(i + 1) % poly.size()];
    // Positive on the covered side, so the signs at a side's two ends tell whether the edge
    // crosses it.
    const double f0 = a * x0 + b * y0 - c, f1 = a * x1 + b * y1 - c;
    if (f0 > 0) out.push_back({x0, y0});
    if ((f0 > 0) != (f1 > 0)) {
      // The fraction of the side before the crossing. The signs differ here, so f0 - f1 is not
      // zero.
      const double s = f0 / (f0 - f1);
      out.push_back({x0 + s * (x1 - x0), y0 + s * (y1 - y0)});
    }
  }
  double area = 0;
  // When nothing is covered, out is empty, the loop does not run and the area is 0. For x > 0
  // around (0, 0) the points are (0, -0.5), (0.5, -0.5), (0.5, 0.5) and (0, 0.5), the sum is 1 and
  // the share 0.5.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto [x0, y0] = out[i];
    const auto [x1, y1] = out[(i + 1) % out.size()];
    area += x0 * y1 - x1 * y0;
  }
  return std::abs(area) / 2;
}

// A 3 x 3 first grid at a threshold of 10; the pass is random, so the bound
// on each pixel holds for this seed (others leave about one pixel in a
// hundred a little past it), the mean for any.
TEST(AntiAliasPass, PixelsCutByStraightEdgesTakeTheCoveredShare) {
  // Fixes both the edges drawn here and the offsets inside the pass, which come from the same
  // sequence.
  KorSrand(99);
  const int size = 12;
  double errorSum = 0;
  int cut = 0;
  for (int line = 0; line < 24; ++line) {
    // An edge through the picture at any angle; white on its positive side.
    const double angle = KorRand() / 32767.0 * 2 * M_PI;
    const double a = std::cos(angle), b = std::sin(angle);
    // Puts the edge through a point whose coordinates lie between 3 and 9, so it crosses the
    // middle of the 12 by 12 picture.
    const double c = a * (3 + KorRand() / 32767.0 * 6) + b * (3 + KorRand() / 32767.0 * 6);
    auto white = [&](double x, double y) { return a * x + b * y > c; };
    FormulaSampler sampler([&](float x, float y, int) { return Grey(white(x, y) ? 255 : 0); });
    AntiAliasPass pass(sampler, AntiAliasPath::kDisk, 9, 10);
    pass.SetArea(0, 0, size - 1, size - 1);
    std::vector<CLR> picture(size * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // One sample at the centre, the state a pixel is in before the pass.
        const std::uint8_t v = white(x, y) ? 255 : 0;
        picture[static_cast<std::size_t>(y * size + x)] = {v, v, v};
      }
    // Reads the picture as first sampled. Refined pixels go into a copy and are not stored back,
    // so each pixel is judged against unrefined neighbours.
    auto at = [&](int x, int y) { return picture[static_cast<std::size_t>(y * size + x)]; };
    // The outermost pixels are skipped so that all four neighbours exist.
    for (int y = 1; y < size - 1; ++y)
      for (int x = 1; x < size - 1; ++x) {
        const double covered = CoveredArea(a, b, c, x, y);
        // Pixels wholly on one side say nothing about the covered share and would only lower the
        // mean error.
        if (covered <= 0 || covered >= 1) continue;
        CLR pixel = at(x, y);
        pass.AntiAliasPixel(pixel, at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1), y, x);
        // The picture is grey, so green stands for all channels; the error is a share of full
        // white.
        const double error = std::abs(pixel.g - 255 * covered) / 255;
        EXPECT_LE(error, 0.15) << "line " << line << " pixel " << x << "," << y << " covered " << covered << " got " << int(pixel.g);
        errorSum += error;
        ++cut;
      }
  }
  // Guards against a run in which few pixels were cut and the mean would mean little.
  ASSERT_GT(cut, 100);
  EXPECT_LE(errorSum / cut, 0.05);
}

}  // namespace
