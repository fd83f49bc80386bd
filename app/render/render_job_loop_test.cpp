#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/render/render_progress.h"
#include "app/render/render_test_host.h"

namespace {

class RenderLoop : public RenderJobFixture {
 protected:
  // Into a main view of 64 x 48 pixels (W = 64, V = 48) with an area of
  // columns left..right and rows low..high, rows from the bottom.
  void MainViewArea(std::int32_t left, std::int32_t low, std::int32_t right, std::int32_t high) {
    IntoMainView(63, 47);
    SetArea(left, 48 - 1 - high, right, 48 - low);
  }
  // The display pixel of cell (x, y).
  CLR Shown(const RenderJob& job, std::int32_t x, std::int32_t y) {
    return job.IntoMainView() ? host.DisplayPixel(x, y) : host.DisplayPixel(x - job.Left(), y - job.Low());
  }
  void ExpectWholePicture(const RenderJob& job, const FormulaSampler& s) {
    int wrong = 0;
    for (std::int32_t y = job.Low(); y <= job.High(); ++y)
      for (std::int32_t x = job.Left(); x <= job.Right(); ++x)
        if (!(Shown(job, x, y) == s.Expected(x, y)) && ++wrong < 5) ADD_FAILURE() << "cell " << x << ", " << y;
    EXPECT_EQ(wrong, 0);
  }
};

struct Area {
  bool mainView;
  std::int32_t a, b, c, d;  // display: width, height; main view: left, low, right, high
};
const Area kAreas[] = {
    {false, 1, 1, 0, 0},    {false, 1, 5, 0, 0},     {false, 2, 2, 0, 0},   {false, 3, 17, 0, 0},
    {false, 16, 16, 0, 0},  {false, 17, 17, 0, 0},   {false, 33, 20, 0, 0}, {false, 40, 30, 0, 0},
    {true, 10, 5, 11, 6},   {true, 0, 0, 63, 47},    {true, 5, 7, 30, 40},  {true, 60, 1, 63, 46},
    {true, 3, 30, 50, 47},  {true, 20, 10, 36, 27},
};

// Every cell is computed exactly once over the passes 16 to 1, whatever the
// area's size and place, and the picture ends as sampled.
TEST_F(RenderLoop, EveryCellOnceOverThePasses) {
  for (const Area& area : kAreas) {
    SCOPED_TRACE(testing::Message() << area.mainView << " " << area.a << " " << area.b << " " << area.c << " " << area.d);
    TPaysage s;
    TestRenderHost h;
    FormulaSampler f;
    host.display.FreePicture();
    Env().RenderIntoMainView = 0;
    if (area.mainView) {
      Env().RenderIntoMainView = 1;
      h.view = {0, 0, 63, 47};
      s.renderAreaSet = 1;
      s.renderArea[0] = area.a, s.renderArea[1] = 48 - 1 - area.d, s.renderArea[2] = area.c, s.renderArea[3] = 48 - area.b;
    } else {
      Env().OutputWidth = area.a, Env().OutputHeight = area.b;
    }
    RenderJob job(h, s, f, 0, 0, !area.mainView);
    job.Run();
    const int cells = (job.Right() - job.Left() + 1) * (job.High() - job.Low() + 1);
    if (area.mainView) {
      EXPECT_EQ(job.Left(), area.a);
      EXPECT_EQ(job.Low(), area.b);
      EXPECT_EQ(job.Right(), area.c);
      EXPECT_EQ(job.High(), area.d);
    }
    EXPECT_EQ(f.calls, cells);
    EXPECT_EQ(f.perPixel.size(), static_cast<std::size_t>(cells));
    for (const auto& [pixel, count] : f.perPixel) {
      EXPECT_EQ(count, 1) << pixel.first << ", " << pixel.second;
      EXPECT_TRUE(pixel.first >= job.Left() && pixel.first <= job.Right() && pixel.second >= job.Low() &&
                  pixel.second <= job.High());
    }
    for (std::int32_t y = job.Low(); y <= job.High(); ++y)
      for (std::int32_t x = job.Left(); x <= job.Right(); ++x) {
        if (!area.mainView && (x >= h.display.Width() || y >= h.display.Height())) continue;
        const CLR shown = area.mainView ? h.DisplayPixel(x, y) : h.DisplayPixel(x - job.Left(), y - job.Low());
        ASSERT_TRUE(shown == f.Expected(x, y)) << x << ", " << y;
      }
    EXPECT_EQ(CurrentLastRenderState().resumable, 0);
  }
}

// The optimised last pass: a pass-1 cell whose four neighbours agree within
// 30 (red), 30 (green) and 60 (blue) is their truncated average and costs no
// sample; any other, and every cell at an area edge, is sampled.
TEST_F(RenderLoop, OptimisedLastPassAveragesAgreeingNeighbours) {
  // Steps of 40 every 8 columns and of 70 in blue every 8 rows, with a slope.
  FormulaSampler f([](int x, int y) {
    CLRINT c;
    c.r = static_cast<std::uint16_t>((x / 8) * 40 % 250 + x % 8);
    c.g = static_cast<std::uint16_t>(y * 3 % 200);
    c.b = static_cast<std::uint16_t>((y / 8) * 70 % 250 + (x * 13) % 7);
    return c;
  });
  Env().userQuality.optimizeLastPass = 1;
  for (const Area& area : {Area{false, 40, 30, 0, 0}, Area{true, 5, 7, 30, 40}, Area{true, 20, 10, 36, 27}}) {
    f.perPixel.clear();
    host.display.FreePicture();
    Env().RenderIntoMainView = 0;
    scene.renderAreaSet = 0;
    if (area.mainView)
      MainViewArea(area.a, area.b, area.c, area.d);
    else
      Env().OutputWidth = area.a, Env().OutputHeight = area.b;
    RenderJob job(host, scene, f, 0, 0, !area.mainView);
    job.Run();
    const std::int32_t l = job.Left(), lo = job.Low(), r = job.Right(), hi = job.High();
    int averaged = 0, sampled = 0;
    for (std::int32_t y = lo; y <= hi; ++y)
      for (std::int32_t x = l; x <= r; ++x) {
        const bool oddRow = (hi - y) % 2 != 0, oddColumn = (x - l) % 2 != 0;
        const int count = f.perPixel.count({x, y}) ? f.perPixel.at({x, y}) : 0;
        if (!oddRow && !oddColumn) {
          EXPECT_EQ(count, 1);
          continue;
        }
        const bool centre = oddRow && oddColumn;
        const bool inside = x + 1 <= r && y - 1 >= lo && y + 1 <= hi && (centre || x - 1 >= l);
        CLR n[4];
        if (centre && inside)
          n[0] = Shown(job, x - 1, y - 1), n[1] = Shown(job, x + 1, y - 1), n[2] = Shown(job, x + 1, y + 1),
          n[3] = Shown(job, x - 1, y + 1);
        else if (inside)
          n[0] = Shown(job, x, y - 1), n[1] = Shown(job, x, y + 1), n[2] = Shown(job, x - 1, y), n[3] = Shown(job, x + 1, y);
        auto spread = [&](std::uint8_t CLR::*ch) {
          int mn = 255, mx = 0;
          for (const CLR& c : n) mn = std::min<int>(mn, c.*ch), mx = std::max<int>(mx, c.*ch);
          return mx - mn;
        };
        if (inside && spread(&CLR::r) <= 30 && spread(&CLR::g) <= 30 && spread(&CLR::b) <= 60) {
          ++averaged;
          EXPECT_EQ(count, 0) << x << ", " << y;
          const CLR v = Shown(job, x, y);
          EXPECT_EQ(v.r, (n[0].r + n[1].r + n[2].r + n[3].r) / 4) << x << ", " << y;
          EXPECT_EQ(v.g, (n[0].g + n[1].g + n[2].g + n[3].g) / 4) << x << ", " << y;
          EXPECT_EQ(v.b, (n[0].b + n[1].b + n[2].b + n[3].b) / 4) << x << ", " << y;
        } else {
          ++sampled;
          EXPECT_EQ(count, 1) << x << ", " << y;
          EXPECT_TRUE(Shown(job, x, y) == f.Expected(x, y)) << x << ", " << y;
        }
      }
    EXPECT_GT(averaged, 20);
    EXPECT_GT(sampled, 20);
  }
}

// Every row drawn shows, at block shift F, the grid cell at the start of its
// block of 2^F columns and its block of rows, also scaled by s.
TEST_F(RenderLoop, DisplayCopiesShowBlocksOfTheirPass) {
  struct Case {
    int outW, outH, screenW, screenH;
    bool fixed;
    double s;
  } cases[] = {{37, 29, 1024, 768, true, 1.0}, {64, 48, 32, 24, false, 0.5}, {40, 30, 1024, 768, true, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outW);
    TestRenderHost h;
    FormulaSampler f;
    h.screen.width = c.screenW, h.screen.height = c.screenH;
    if (c.s < 1) answerer.ExpectBox(kIdOk);
    Env().OutputWidth = c.outW, Env().OutputHeight = c.outH;
    Env().userQuality.antialiasStandard = 1;  // the anti-aliasing pass draws rows one by one
    RenderJob job(h, scene, f, 0, 0, c.fixed);
    std::set<int> shifts;
    int checked = 0;
    h.onDisplayRows = [&](std::int32_t lo, std::int32_t hi) {
      const int shift = job.BlockShift(), step = 1 << shift;
      shifts.insert(shift);
      for (std::int32_t yy = lo; yy <= hi; ++yy) {
        std::int32_t row = job.High();
        while (row - step >= job.Low() && (row - step - job.Low()) * c.s >= yy) row -= step;
        for (std::int32_t xx = 0; xx < h.display.Width(); ++xx) {
          const std::int32_t column = job.Left() + static_cast<std::int32_t>(xx / c.s);
          const std::int32_t aligned = job.Left() + (((column - job.Left()) >> shift) << shift);
          ASSERT_TRUE(h.DisplayPixel(xx, yy) == f.Expected(aligned, row)) << xx << ", " << yy << " F " << shift;
          ++checked;
        }
      }
    };
    job.Run();
    EXPECT_EQ(shifts, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_GT(checked, h.display.Width() * h.display.Height() * 5);
  }
}

// Pass numbers and progress: pass 2 starts at 25/64 %, pass 5 at 25 %.
TEST_F(RenderLoop, ProgressTextsOfThePasses) {
  IntoMainView(63, 47);
  RenderJob job(host, scene, sampler);
  job.Run();
  std::vector<std::string> firsts;
  int pass = 1;
  for (const std::string& t : host.status) {
    int p = 0;
    if (std::sscanf(t.c_str(), "Pass : %d", &p) == 1 && p != pass) firsts.push_back(t.substr(0, t.find(" - Time"))), pass = p;
  }
  EXPECT_EQ(firsts, (std::vector<std::string>{"Pass : 2 - Progress : 0%", "Pass : 3 - Progress : 2%",
                                              "Pass : 4 - Progress : 6%", "Pass : 5 - Progress : 25%"}));
  EXPECT_EQ(host.Status(), "Finished! - Render time: 0h00'00\"");

  // The display path shows the share and the time left in the pilot.
  TestRenderHost display;
  Env().RenderIntoMainView = 0;
  RenderJob onDisplay(display, scene, sampler, 0, 0, true);
  onDisplay.Run();
  const auto& shares = display.controls[10085];
  ASSERT_GE(shares.size(), 3u);
  EXPECT_EQ(shares[0], "0%");  // before the first pixel
  EXPECT_EQ(shares[1], "0%");  // pass 2, first row
  // Shown at each block row: rising, pass 5 from 25 %, its last row near 100 %.
  double previous = 0;
  for (std::size_t i = 1; i + 1 < shares.size(); ++i) {
    const double p = std::atof(shares[i].c_str());
    EXPECT_GE(p, previous) << i;
    previous = p;
  }
  EXPECT_NE(std::find(shares.begin(), shares.end(), "25%"), shares.end());
  EXPECT_GT(previous, 90);
  EXPECT_EQ(display.controls[120].front(), "0h00'");
  EXPECT_EQ(display.Control(10387), "Finished!");
  EXPECT_EQ(display.Control(10386), "Render time: ");
  EXPECT_EQ(display.Control(120), "0h00'00\"");
}

// The time-left rate is measured up to 6.25 % and then kept, unless the
// render resumes; "Optimize last render pass" expects 0.6 of the time.
TEST_F(RenderLoop, TimeLeftRateFreezesAbovePassThree) {
  auto minutesLeftInPassFive = [&](bool optimise, bool resume) {
    TestRenderHost h;
    FormulaSampler f;
    h.view = {0, 0, 63, 47};
    Env().RenderIntoMainView = 1;
    Env().userQuality.optimizeLastPass = optimise;
    if (resume) {
      // A stop at the start of pass 5.
      LastRenderState& last = CurrentLastRenderState();
      last = LastRenderState{};
      last.resumable = 1, last.passStep = 1, last.stopRow = 46, last.stopColumn = 0;
      last.area[0] = 0, last.area[1] = 0, last.area[2] = 63, last.area[3] = 46;
      last.pictureWidth = 64, last.pictureHeight = 47;
      last.quality = Env().userQuality;
      h.display.SetPictureSize(64, 47, true);
    }
    RenderJob job(h, scene, f);
    // One second per sample before pass 5, a very long time in it.
    f.onSample = [&](int, int) { h.now += job.BlockShift() > 0 ? 1000 : 100000000; };
    job.Run();
    std::vector<int> minutes;
    for (const std::string& t : h.status) {
      int pass = 0, share = 0, hours = 0, mins = 0;
      if (std::sscanf(t.c_str(), "Pass : %d - Progress : %d%% - Time left : %dh%d'", &pass, &share, &hours, &mins) == 4 &&
          pass == 5)
        minutes.push_back(hours * 60 + mins);
    }
    EXPECT_FALSE(minutes.empty());
    CurrentLastRenderState() = LastRenderState{};
    return minutes;
  };
  const std::vector<int> plain = minutesLeftInPassFive(false, false);
  for (int m : plain) EXPECT_LT(m, 6000);
  for (std::size_t i = 1; i < plain.size(); ++i) EXPECT_LE(plain[i], plain[i - 1]);
  const std::vector<int> optimised = minutesLeftInPassFive(true, false);
  ASSERT_FALSE(optimised.empty());
  EXPECT_NEAR(optimised[0], 0.6 * plain[0], 1.5);
  const std::vector<int> resumed = minutesLeftInPassFive(false, true);
  EXPECT_GT(resumed.back() + resumed.front(), 100000);
}

}  // namespace
