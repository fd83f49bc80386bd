#include <gtest/gtest.h>

#include "app/render/render_test_host.h"

namespace {

class DiskRender : public RenderJobFixture {
 protected:
  DiskRender() {
    Env().SavePicture = 1;
    host.rows = std::make_shared<RecordingRowWriter::Rows>();
    host.rows->counter = &sampler.calls;
  }
};

// Rows are handed over one late, index row - low, below the writer's height;
// the pixels start at the area's left column.
TEST_F(DiskRender, RowsGoToTheWriterOneLate) {
  struct Case {
    bool area;
    std::int32_t w, h;  // display: the picture; area: right - left, high - low
    std::int32_t left, low;
  } cases[] = {{false, 7, 5, 0, 0}, {false, 1, 1, 0, 0}, {true, 10, 7, 10, 5}, {true, 2, 3, 40, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    TPaysage s;
    TestRenderHost h;
    FormulaSampler f;
    h.rows = std::make_shared<RecordingRowWriter::Rows>();
    h.rows->counter = &f.calls;
    if (c.area) {
      Env().RenderIntoMainView = 1;
      h.view = {0, 0, 63, 47};
      s.renderAreaSet = 1;
      s.renderArea[0] = c.left, s.renderArea[1] = 48 - 1 - (c.low + c.h), s.renderArea[2] = c.left + c.w,
      s.renderArea[3] = 48 - c.low;
    } else {
      Env().RenderIntoMainView = 0;
      Env().OutputWidth = c.w, Env().OutputHeight = c.h;
    }
    RenderJob job(h, s, f, 0, 0, !c.area);
    job.Run();
    EXPECT_EQ(job.CloseCode(), 1);  // saved
    ASSERT_EQ(h.writerRequests.size(), 1u);
    EXPECT_EQ(h.rows->width, c.w);
    EXPECT_EQ(h.rows->height, c.h);
    EXPECT_TRUE(h.rows->destroyed);
    const std::int32_t rowCells = job.Right() - job.Left() + 1;
    EXPECT_EQ(f.calls, rowCells * (job.High() - job.Low() + 1));  // every row sampled, the top one too
    ASSERT_EQ(h.rows->written.size(), static_cast<std::size_t>(c.h));
    for (std::int32_t i = 0; i < c.h; ++i) {
      EXPECT_EQ(h.rows->written[i].first, i);
      // Handed over once the next row is sampled (the last row at the end).
      EXPECT_EQ(h.rows->countAtWrite[i], std::min(i + 2, job.High() - job.Low() + 1) * rowCells) << i;
      for (std::int32_t x = 0; x < c.w; ++x)
        ASSERT_TRUE(h.rows->written[i].second[x] == f.Expected(job.Left() + x, job.Low() + i)) << i << ", " << x;
    }
    EXPECT_TRUE(h.displayShows.empty() || !h.displayShows.back());
    // The share of the rows, with the time left.
    ASSERT_GE(h.status.size(), 3u);
    EXPECT_EQ(h.status[h.status.size() - 2],
              "Rendering to disk : 100% - Time left : 0h00' - Press Escape to stop");
  }
}

// The writer completes the picture once, at the end; a picture it could not
// write ends the render as failed, not finished.
TEST_F(DiskRender, APictureThatCannotBeWrittenIsNoFinishedRender) {
  for (const bool writes : {true, false}) {
    SCOPED_TRACE(writes);
    TPaysage s;
    TestRenderHost h;
    FormulaSampler f;
    h.rows = std::make_shared<RecordingRowWriter::Rows>();
    h.rows->writes = writes;
    Env().RenderIntoMainView = 0;
    Env().OutputWidth = 4, Env().OutputHeight = 3;
    RenderJob job(h, s, f, 0, 0, true);
    job.Run();
    EXPECT_EQ(h.rows->closes, 1);
    EXPECT_EQ(h.Status().rfind(writes ? "Finished! - Render time: " : "Failed! - Render time: ", 0), 0u) << h.Status();
    EXPECT_EQ(h.Control(10387), writes ? "Finished!" : "Failed!");
  }
}

// "Standard" anti-aliasing takes each row once the row above it exists: its
// neighbours are the row below (the pixel itself on the first row), the row
// above (itself on the last), and its own row's pixels beside it.
TEST_F(DiskRender, AntiAliasingSeesTheNeighbouringRows) {
  Env().userQuality.antialiasStandard = 1;
  Env().OutputWidth = 6, Env().OutputHeight = 4;
  RecordingAntiAliaser aa;
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.SetAntiAliaser(&aa);
  job.Run();
  ASSERT_EQ(aa.calls.size(), 24u);
  std::size_t i = 0;
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 6; ++x, ++i) {
      const AntiAliasCall& call = aa.calls[i];
      EXPECT_EQ(call.row, y);
      EXPECT_EQ(call.column, x);
      EXPECT_TRUE(call.pixel == sampler.Expected(x, y));
      EXPECT_TRUE(call.left == sampler.Expected(std::max(x - 1, 0), y));
      EXPECT_TRUE(call.right == sampler.Expected(std::min(x + 1, 5), y));
      EXPECT_TRUE(call.below == sampler.Expected(x, std::max(y - 1, 0))) << x << ", " << y;
      EXPECT_TRUE(call.above == sampler.Expected(x, std::min(y + 1, 3))) << x << ", " << y;
    }
  EXPECT_EQ(host.rows->written.size(), 4u);
}

// The progressive anti-aliasing pass runs from the top row down over the
// finished picture, with the same edge rules.
TEST_F(DiskRender, ProgressiveAntiAliasingPass) {
  Env().SavePicture = 0;
  Env().userQuality.antialiasStandard = 1;
  Env().OutputWidth = 5, Env().OutputHeight = 3;
  RecordingAntiAliaser aa;
  RenderJob job(host, scene, sampler, 0, 0, true);
  job.SetAntiAliaser(&aa);
  job.Run();
  ASSERT_EQ(aa.calls.size(), 15u);
  std::size_t i = 0;
  for (std::int32_t y = 2; y >= 0; --y)
    for (std::int32_t x = 0; x < 5; ++x, ++i) {
      const AntiAliasCall& call = aa.calls[i];
      EXPECT_EQ(call.row, y);
      EXPECT_EQ(call.column, x);
      EXPECT_TRUE(call.below == sampler.Expected(x, std::max(y - 1, 0)));
      EXPECT_TRUE(call.above == sampler.Expected(x, std::min(y + 1, 2)));
      EXPECT_TRUE(call.right == sampler.Expected(std::min(x + 1, 4), y));
    }
  EXPECT_EQ(host.Control(10386), "Render time: ");
  EXPECT_EQ(host.controls[10387].front(), "Anti-aliasing :");
}

// "Superior" sampling is off while the anti-aliasing pass runs, so that
// each of its samples is one ray, and on again for the render's own
// samples: between the disk path's rows and after the progressive pass.
TEST_F(DiskRender, SuperiorSamplingIsOffOnlyDuringTheAntiAliasingPass) {
  class SuperiorSeen final : public PixelAntiAliaser {
   public:
    void AntiAliasPixel(CLR&, const CLR&, const CLR&, const CLR&, const CLR&, std::int32_t, std::int32_t) override {
      seen.push_back(EngineEnvironment().quality.antialiasSuperior);
    }
    std::vector<int> seen;
  };
  for (const int toDisk : {1, 0}) {
    SCOPED_TRACE(toDisk);
    Env().SavePicture = static_cast<std::uint8_t>(toDisk);
    Env().userQuality.antialiasStandard = 1;
    Env().userQuality.antialiasSuperior = 1;
    Env().OutputWidth = 4, Env().OutputHeight = 3;
    TPaysage s;
    TestRenderHost h;
    h.rows = std::make_shared<RecordingRowWriter::Rows>();
    FormulaSampler f;
    std::vector<int> sampledWith;
    f.onSample = [&](int, int) { sampledWith.push_back(EngineEnvironment().quality.antialiasSuperior); };
    SuperiorSeen aa;
    RenderJob job(h, s, f, 0, 0, true);
    job.SetAntiAliaser(&aa);
    job.Run();
    EXPECT_EQ(aa.seen, std::vector<int>(12, 0));
    EXPECT_EQ(sampledWith, std::vector<int>(f.calls, 1));
    EXPECT_GT(f.calls, 0);
  }
}

}  // namespace
