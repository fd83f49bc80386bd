#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "app/render/crafted_render_records.h"
#include "app/render/render_test_host.h"
#include "app/scene/data_stream.h"
#include "app/scene/scene_body.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

namespace {

class StopAndResume : public RenderJobFixture {};

// Escape in each pass records the fields; resuming gives the picture of an
// uninterrupted render, every cell sampled at most once more.
TEST_F(StopAndResume, ResumingAStopInEachPassGivesTheWholePicture) {
  struct Case {
    const char* name;
    int step;     // the pass to stop in: 16..1, 0 the anti-aliasing pass, -1 disk
    bool mainView;
    int polls;    // Escape polls in that pass before the press
  } cases[] = {
      {"coarse", 16, false, 3},   {"8", 8, false, 10},  {"4", 4, false, 25},     {"2", 2, false, 60},
      {"1", 1, false, 200},      {"aa", 0, false, 70}, {"disk", -1, false, 100}, {"main view 4", 4, true, 40},
      {"main view 1", 1, true, 300}, {"main view coarse", 16, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentLastRenderState() = LastRenderState{};
    TPaysage s;
    TestRenderHost h;
    Env().RenderIntoMainView = c.mainView;
    Env().SavePicture = c.step < 0;
    Env().userQuality.antialiasStandard = c.step == 0;
    Env().OutputWidth = 37, Env().OutputHeight = 29;
    h.view = {0, 0, 40, 30};
    if (c.step < 0) h.rows = std::make_shared<RecordingRowWriter::Rows>();
    RecordingAntiAliaser aa;
    aa.invertRed = true;
    FormulaSampler first;
    RenderJob stopped(h, s, first, 0, 0, !c.mainView);
    stopped.SetAntiAliaser(&aa);
    int polls = 0;
    h.keys = [&](Key key) {
      if (key != Key::Escape) return false;
      bool inPass = false;
      if (c.step < 0) inPass = true;
      else if (c.step == 0) inPass = !aa.calls.empty();
      else if (c.step == 16) inPass = stopped.BlockShift() == 4;
      else inPass = (1 << stopped.BlockShift()) == c.step && aa.calls.empty();
      return inPass && ++polls == c.polls;
    };
    stopped.Run();
    ASSERT_TRUE(stopped.Stopped());
    const LastRenderState last = CurrentLastRenderState();
    EXPECT_EQ(last.resumable, 1);
    EXPECT_EQ(last.mainView, c.mainView ? 1 : 0);
    EXPECT_EQ(last.saved, c.step < 0 ? 1 : 0);
    if (c.step >= 0) {
      EXPECT_EQ(last.passStep, c.step);
    }
    EXPECT_EQ(last.stopColumn, stopped.Left());
    EXPECT_EQ(last.area[0], stopped.Left());
    EXPECT_EQ(last.area[1], stopped.Low());
    EXPECT_EQ(last.area[2], stopped.Right());
    EXPECT_EQ(last.area[3], stopped.High());
    EXPECT_EQ(last.pictureWidth, stopped.PictureWidth());
    EXPECT_EQ(last.pictureHeight, stopped.PictureHeight());
    EXPECT_EQ(last.display[2], h.display.DisplayRect.right);
    EXPECT_EQ(last.display[3], h.display.DisplayRect.bottom);
    EXPECT_EQ(last.quality.antialiasStandard, c.step == 0 ? 1 : 0);
    EXPECT_EQ(last.quality.samplesPerPass, 2);
    // The stop row is the loop's row: on the grid of its pass.
    if (c.step > 0) {
      EXPECT_EQ((stopped.High() - last.stopRow) % (c.step == 16 ? 16 : 2 * c.step), 0) << last.stopRow;
    }
    EXPECT_EQ(h.Status().rfind("Stopped! - Render time: ", 0), 0u) << h.Status();
    if (!c.mainView && c.step >= 0) {
      EXPECT_EQ(h.Control(10387), "Finished!");
    }

    // Resume on the same windows with a fresh sampler.
    FormulaSampler second;
    h.keys = nullptr;
    const auto rowsBefore = h.rows ? h.rows->written : decltype(h.rows->written){};
    if (h.rows) h.rows->written.clear();
    RenderJob resumed(h, s, second, 0, 0, !c.mainView);
    resumed.SetAntiAliaser(&aa);
    resumed.Run();
    EXPECT_FALSE(resumed.Stopped());
    EXPECT_EQ(CurrentLastRenderState().resumable, 0);
    EXPECT_LE(second.calls + first.calls, (resumed.Right() - resumed.Left() + 1) * (resumed.High() - resumed.Low() + 3));
    if (c.step < 0) {
      std::map<std::int32_t, std::vector<CLR>> rows;
      for (const auto& r : rowsBefore) EXPECT_TRUE(rows.emplace(r.first, r.second).second) << r.first;
      for (const auto& r : h.rows->written) EXPECT_TRUE(rows.emplace(r.first, r.second).second) << r.first;
      ASSERT_EQ(rows.size(), 29u);
      for (const auto& [index, pixels] : rows)
        for (std::int32_t x = 0; x < 37; ++x) ASSERT_TRUE(pixels[x] == first.Expected(x, index)) << index << ", " << x;
      continue;
    }
    for (std::int32_t y = resumed.Low(); y <= resumed.High(); ++y)
      for (std::int32_t x = resumed.Left(); x <= resumed.Right(); ++x) {
        const CLR shown = c.mainView ? h.DisplayPixel(x, y) : h.DisplayPixel(x, y);
        CLR expected = first.Expected(x, y);
        if (c.step == 0) expected.r = static_cast<std::uint8_t>(255 - expected.r);  // anti-aliased once
        ASSERT_TRUE(shown == expected) << x << ", " << y;
      }
  }
}

// A stop with the scene's area on the display path, or with a display
// picture smaller than the render, cannot be resumed.
TEST_F(StopAndResume, NotResumable) {
  struct Case {
    bool area;
    int screenW;
  } cases[] = {{true, 1024}, {false, 20}};
  for (const Case& c : cases) {
    TPaysage s;
    TestRenderHost h;
    FormulaSampler f;
    h.view = {0, 0, 40, 30};
    h.screen.width = c.screenW;
    if (c.area) s.renderAreaSet = 1, s.renderArea[0] = 5, s.renderArea[1] = 5, s.renderArea[2] = 30, s.renderArea[3] = 20;
    if (c.screenW < 40) answerer.ExpectBox(kIdOk);
    Env().OutputWidth = 40, Env().OutputHeight = 30;
    RenderJob job(h, s, f, 0, 0, false);
    h.keys = [&](Key key) { return key == Key::Escape && f.calls == 5; };
    job.Run();
    EXPECT_TRUE(job.Stopped());
    EXPECT_EQ(CurrentLastRenderState().resumable, 0) << c.area;
    EXPECT_EQ(CurrentLastRenderState().passStep, 16);
    EXPECT_EQ(h.Status().rfind("Stopped!", 0), 0u);
  }
}

enum class ResumeMode { kDisplay, kMainView, kDisk };

ResumeMode ModeOf(const LastRenderState& last) {
  return last.saved ? ResumeMode::kDisk : last.mainView ? ResumeMode::kMainView : ResumeMode::kDisplay;
}

// What a render left: its area, how often each pixel was sampled, and the
// picture ("Last render"'s bytes, or the rows written to disk).
struct RenderOutcome {
  std::vector<std::int32_t> area;
  std::int32_t width = 0, height = 0;
  std::map<std::pair<int, int>, int> samples;
  std::vector<std::uint8_t> display;
  std::vector<std::pair<std::int32_t, std::vector<CLR>>> rows;
  bool resumed = false;
  bool operator==(const RenderOutcome&) const = default;
};

// A still render of a 40 x 30 picture with record as the last render's
// state; "Last render" holds a 40 x 30 picture, as a stop there leaves it.
RenderOutcome RenderWithRecord(ResumeMode mode, const std::optional<LastRenderState>& record) {
  CurrentLastRenderState() = record ? *record : LastRenderState{};
  TEnvironment& env = EngineEnvironment();
  env.RenderIntoMainView = mode == ResumeMode::kMainView;
  env.SavePicture = mode == ResumeMode::kDisk;
  env.OutputWidth = 40, env.OutputHeight = 30;
  TPaysage scene;
  TestRenderHost host;
  host.view = {0, 0, 40, 30};
  host.display.SetPictureSize(40, 30, true);
  if (mode == ResumeMode::kDisk) host.rows = std::make_shared<RecordingRowWriter::Rows>();
  FormulaSampler sampler;
  RenderJob job(host, scene, sampler, 0, 0, mode == ResumeMode::kDisplay);
  job.Run();
  EXPECT_FALSE(job.Stopped());
  EXPECT_EQ(CurrentLastRenderState().resumable, 0);
  RenderOutcome o;
  o.area = {job.Left(), job.Low(), job.Right(), job.High()};
  o.width = job.PictureWidth(), o.height = job.PictureHeight();
  o.samples = sampler.perPixel;
  if (host.rows) {
    o.rows = host.rows->written;
    o.resumed = host.writerRequests.at(0).resume;
  } else {
    BlockLock lock(host.display.Block());
    const auto* bits = lock.As<std::uint8_t>();
    o.display.assign(bits, bits + DisplayPicture::RowBytes(host.display.Width()) * host.display.Height());
    o.resumed = o.samples.size() < static_cast<std::size_t>(job.Right() - job.Left() + 1) * (job.High() - job.Low() + 1);
  }
  return o;
}

// A record no stopped render of its picture could leave never reaches the
// loop: the render starts afresh, the very render a job without a record
// makes, and touches nothing outside its pictures (the AddressSanitizer tree
// checks that). The sound stop it was made from resumes.
TEST_F(StopAndResume, ARecordNoStopCouldLeaveStartsAfresh) {
  using namespace crafted_records;
  for (const ResumeMode mode : {ResumeMode::kDisplay, ResumeMode::kMainView, ResumeMode::kDisk}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const bool onDisk = mode == ResumeMode::kDisk;
    const RenderOutcome fresh = RenderWithRecord(mode, std::nullopt);
    ASSERT_FALSE(fresh.resumed);
    for (const auto& [pixel, times] : fresh.samples) ASSERT_EQ(times, 1) << pixel.first << ", " << pixel.second;
    EXPECT_TRUE(RenderWithRecord(mode, SoundStop(onDisk)).resumed);
    for (const Crafted& c : CraftedRecords()) {
      if (c.onDisk != onDisk) continue;
      SCOPED_TRACE(c.what);
      LastRenderState record = SoundStop(onDisk);
      c.change(record);
      EXPECT_TRUE(RenderWithRecord(mode, record) == fresh);
    }
  }
}

// The scene bodies of the fuzz target over the resume (fuzz/corpus/
// scene_resume: stops of these renders) read resumable and resume; its
// findings (fuzz/regressions/scene_resume) read as not resumable, and a job
// given one as resumable all the same starts afresh.
TEST_F(StopAndResume, FuzzSeedsResumeAndFindingsStartAfresh) {
  int seeds = 0, findings = 0;
  for (const char* set : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(SourcePath("fuzz")) / set / "scene_resume";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const bool seed = std::string(set) == "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      const std::vector<std::uint8_t> bytes = ReadFileBytes(entry.path().string());
      MemoryBlock block(bytes.size());
      std::memcpy(BlockLock(block).Bytes(), bytes.data(), bytes.size());
      TDataStream in;
      in.AttachMemory(&block);
      CurrentLastRenderState() = LastRenderState{};
      TPaysage scene;
      ASSERT_TRUE(ReadSceneBody(scene, in, 25));
      LastRenderState record = CurrentLastRenderState();
      EXPECT_EQ(record.resumable, seed ? 1 : 0);
      record.resumable = 1;
      const RenderOutcome outcome = RenderWithRecord(ModeOf(record), record);
      EXPECT_EQ(outcome.resumed, seed);
      if (!seed) {
        EXPECT_TRUE(outcome == RenderWithRecord(ModeOf(record), std::nullopt));
      }
      ++(seed ? seeds : findings);
    }
  }
  EXPECT_GE(seeds, 4);
  EXPECT_GE(findings, 3);
}

}  // namespace
