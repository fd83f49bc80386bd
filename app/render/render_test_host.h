/*
 * Lets a render job run without real windows, dialogs, files or engine sampling. A test sets the
 * public fields of TestRenderHost and FormulaSampler as its script, runs the job against them, and
 * then reads the counters and lists they filled. Row writers handed out by the host record into a
 * shared Rows object, which the test can still read after the writer is gone. RenderJobFixture
 * owns the scene, host and sampler and restores the global settings around each test.
 */
#pragma once
// Test doubles of the render job: a host that records what the job asks of
// its windows and answers from a script, closed-form samplers, a recording
// row writer and anti-aliaser. Tests only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/render/display_picture.h"
#include "app/render/render_host.h"
#include "app/render/render_job.h"
#include "app/render/render_sampler.h"
#include "app/platform/ui_context.h"

// Colour of pixel (x, y) as a closed form; channels reach 299 so that the
// clamp shows.
inline CLRINT PatternColour(int x, int y) {
  // Pixel (40, 30) gives red 370 % 300 = 70, green 530 % 300 = 230 and blue 580 % 300 = 280, and
  // Clamped turns that blue into 255. Coordinates must not be negative, as the remainder would be
  // too and would wrap in the unsigned cast.
  CLRINT c;
  c.r = static_cast<std::uint16_t>((x * 7 + y * 3) % 300);
  c.g = static_cast<std::uint16_t>((x * 5 + y * 11) % 300);
  c.b = static_cast<std::uint16_t>((x * 13 + y * 2) % 300);
  return c;
}
inline CLR Clamped(CLRINT c) {
  // Only the upper end is cut; a value up to 255 passes unchanged.
  auto v = [](int x) { return static_cast<std::uint8_t>(x > 255 ? 255 : x); };
  CLR out;
  out.b = v(c.b), out.g = v(c.g), out.r = v(c.r);
  return out;
}

// Samples a function of (x, y), counting the calls per pixel.
class FormulaSampler final : public RenderSampler {
 public:
  explicit FormulaSampler(std::function<CLRINT(int, int)> f = PatternColour) : f_(std::move(f)) {}
  void Prepare(SceneWindow*, TGlobalInfo&, TDrawInfo&, float zoom) override {
    ++prepares;
    lastZoom = zoom;
  }
  void Sample(int x, int y, CLRINT& colour, TGlobalInfo&, TDrawInfo&, TCamera** cameras) override {
    // The counters and the colour are set before onSample runs, so a hook that reads them finds
    // the current sample included. An empty hook is skipped.
    ++calls;
    ++perPixel[{x, y}];
    if (cameras) ++withCameras;
    colour = f_(x, y);
    if (onSample) onSample(x, y);
  }
  // Evaluates the formula directly, so asking for the expected colour leaves the counters alone.
  CLR Expected(int x, int y) const { return Clamped(f_(x, y)); }

  int prepares = 0, calls = 0, withCameras = 0;
  float lastZoom = 0;
  std::map<std::pair<int, int>, int> perPixel;
  std::function<void(int, int)> onSample;

 private:
  std::function<CLRINT(int, int)> f_;
};

class RecordingRowWriter final : public RenderRowWriter {
 public:
  // Held through a shared pointer by both the test and the writer, so the record, including the
  // destroyed flag, outlives the writer. The width must be set before the first WriteRow, which
  // copies that many pixels.
  struct Rows {
    std::int32_t width = 0, height = 0;
    std::vector<std::pair<std::int32_t, std::vector<CLR>>> written;  // index, pixels
    bool destroyed = false;
    // Points at a count owned by the test, such as a sampler's calls, and must stay valid while
    // rows are written. The values collected in countAtWrite show how far that count had come at
    // each row.
    const int* counter = nullptr;  // read at each write
    std::vector<int> countAtWrite;
    bool writes = true;  // what Close answers
    int closes = 0;
  };
  RecordingRowWriter(std::shared_ptr<Rows> rows) : rows_(std::move(rows)) {}
  ~RecordingRowWriter() override { rows_->destroyed = true; }
  std::int32_t Height() const override { return rows_->height; }
  void WriteRow(const CLR* pixels, std::int32_t index) override {
    // The pixels are copied, so the record stays correct when the caller reuses its row buffer.
    rows_->written.emplace_back(index, std::vector<CLR>(pixels, pixels + rows_->width));
    rows_->countAtWrite.push_back(rows_->counter ? *rows_->counter : 0);
  }
  bool Close() override {
    // Counted apart from destruction, so a test can tell an explicit Close from a writer that was
    // merely dropped.
    ++rows_->closes;
    return rows_->writes;
  }

 private:
  std::shared_ptr<Rows> rows_;
};

// Holds copies of the pixel and its four neighbours as they were at the call, so later changes to
// the picture don't alter the record.
struct AntiAliasCall {
  std::int32_t row, column;
  CLR pixel, left, right, below, above;
};
class RecordingAntiAliaser final : public PixelAntiAliaser {
 public:
  void AntiAliasPixel(CLR& pixel, const CLR& left, const CLR& right, const CLR& below, const CLR& above,
                      std::int32_t row, std::int32_t column) override {
    // Recorded before the inversion, so the entry shows the pixel as it was passed in.
    calls.push_back({row, column, pixel, left, right, below, above});
    // A red of 200 becomes 55 after one visit and 200 again after a second.
    if (invertRed) pixel.r = static_cast<std::uint8_t>(255 - pixel.r);
  }
  std::vector<AntiAliasCall> calls;
  // Inverts the red byte of every pixel it sees, so that a pixel taken twice
  // or never shows.
  bool invertRed = false;
};

// Most overrides only count or store what they are asked, and the queries answer from public
// fields. The fields at the end are therefore both the script, set before the job runs, and the
// record, read afterwards.
class TestRenderHost : public RenderHost {
 public:
  // Texts.
  void SetControlText(int id, const std::string& text) override { controls[id].push_back(text); }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  std::string Control(int id) const {
    auto it = controls.find(id);
    return it == controls.end() || it->second.empty() ? std::string("<none>") : it->second.back();
  }
  std::string Status() const { return status.empty() ? std::string("<none>") : status.back(); }
  void ShowPilot(bool shown) override {
    pilotVisible = shown;
    pilotShows.push_back(shown);
  }
  bool PilotVisible() const override { return pilotVisible; }
  // Only the code is kept; pilotVisible doesn't change.
  void ClosePilot(int code) override { closes.push_back(code); }

  // Keys: scripted; messages counted.
  bool KeyDown(Key key) override { return keys ? keys(key) : false; }
  void PumpMessages() override { ++pumps; }
  void WaitForEscapeRelease() override { ++escapeWaits; }

  void WaitDrawThreadIdle() override { ++idleWaits; }
  bool MainViewHasContext() override { return viewHasContext; }
  void SuspendDrawThread() override { ++suspends; }
  void ResumeDrawThread() override { ++resumes; }

  RenderRect MainViewRect() override { return view; }
  PictureBits MainViewPicture() override {
    // Without a call to MakeViewPicture the view has no picture, and an empty PictureBits is
    // returned. Otherwise the bits point into viewPixels, so making a new picture can invalidate
    // them.
    if (viewPixels.empty()) return {};
    return {viewPixels.data(), viewWidth, viewHeight, static_cast<std::int32_t>(DisplayPicture::RowBytes(viewWidth)), true};
  }
  // A top-down picture of the view's size, filled with fill.
  void MakeViewPicture(std::int32_t width, std::int32_t height, std::uint8_t fill) {
    viewWidth = width, viewHeight = height;
    // Sized by whole rows as RowBytes gives them, so any bytes beyond the pixels of a row are
    // filled too.
    viewPixels.assign(static_cast<std::size_t>(DisplayPicture::RowBytes(width)) * height, fill);
  }
  const std::uint8_t* ViewPixel(std::int32_t x, std::int32_t rowFromBottom) const {
    // The rows are stored top first: with a height of 30, row 0 from the bottom is stored row 29.
    // The coordinates aren't checked and must lie inside the picture.
    return viewPixels.data() + static_cast<std::size_t>(viewHeight - 1 - rowFromBottom) * DisplayPicture::RowBytes(viewWidth) + 3 * x;
  }
  void PrepareMainView() override { ++viewPrepares; }
  void DrawMainViewRows(std::int32_t low, std::int32_t high) override { viewDraws.push_back({low, high}); }
  void EndMainViewDrawing() override { ++viewEnds; }

  DisplayPicture& Display() override { return display; }
  WindowFrame DisplayFrame() override { return frame; }
  void MoveDisplay(std::int32_t x, std::int32_t y) override { moved = {x, y}; }
  void ShowDisplay(bool shown) override { displayShows.push_back(shown); }
  void DrawDisplayRows(std::int32_t low, std::int32_t high) override {
    displayDraws.push_back({low, high});
    // Runs after the range is recorded, so the hook can already find it in displayDraws.
    if (onDisplayRows) onDisplayRows(low, high);
  }

  ScreenMetrics Screen() override { return screen; }
  // Time moves only when it is asked for. With tick 10 the first call returns 10 and the second
  // 20; with the initial tick of 0 the clock stands still.
  std::int64_t NowMs() override { return now += tick; }

  SceneWindow* EngineWindow() override { return engineWindow; }
  std::vector<BasicObject*> Selection() override { return selection; }
  void RestoreSelection(const std::vector<BasicObject*>& objects) override { restored.push_back(objects); }
  void NotifyRenderEnded() override { ++notified; }
  bool BatchResume() override { return batchResume; }

  bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
  bool SavePictureAs(RenderPictureOutput& output) override {
    ++saveDialogs;
    // Each call uses up one answer. An exhausted list counts as cancelled, just like an empty
    // answer, and in both cases the output is left as it was.
    if (saveAnswers.empty()) return false;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (answer.empty()) return false;
    output.path = answer;
    return true;
  }
  std::unique_ptr<RenderRowWriter> OpenRowWriter(const RowWriterRequest& request) override {
    // Noted before the refusal below, so a test also sees requests that got no writer.
    writerRequests.push_back(request);
    if (!rows) return nullptr;
    // The size must be in place before the writer is used. Successive writers share the same Rows,
    // so their rows collect in one list unless the test replaces it.
    rows->width = request.width, rows->height = request.height;
    return std::make_unique<RecordingRowWriter>(rows);
  }

  DisplayPicture display;
  // Here y counts stored rows from the start of the block, without the flip of ViewPixel. A bad
  // position is reported as a test failure and then answered with a default colour, so memory
  // outside the picture isn't read.
  CLR DisplayPixel(std::int32_t x, std::int32_t y) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x < display.Width() && y < display.Height()) << x << ", " << y;
    if (x < 0 || y < 0 || x >= display.Width() || y >= display.Height()) return {};
    // The block stays locked until the three bytes are copied out; the result doesn't refer to it.
    BlockLock lock(display.Block());
    const std::uint8_t* p = lock.As<std::uint8_t>() + static_cast<std::size_t>(y) * DisplayPicture::RowBytes(display.Width()) + 3 * x;
    CLR c;
    c.b = p[0], c.g = p[1], c.r = p[2];
    return c;
  }

  std::map<int, std::vector<std::string>> controls;
  std::vector<std::string> status;
  bool pilotVisible = true;
  std::vector<bool> pilotShows, displayShows;
  std::vector<int> closes;
  std::function<bool(Key)> keys;
  int pumps = 0, escapeWaits = 0, idleWaits = 0, suspends = 0, resumes = 0, viewPrepares = 0, viewEnds = 0;
  int notified = 0, saveDialogs = 0;
  bool viewHasContext = true, batchResume = false;
  RenderRect view;
  std::vector<std::uint8_t> viewPixels;
  std::int32_t viewWidth = 0, viewHeight = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> viewDraws, displayDraws;
  std::function<void(std::int32_t, std::int32_t)> onDisplayRows;
  WindowFrame frame{3, 3, 20};
  // Stays at -1, -1 until MoveDisplay is called.
  std::pair<std::int32_t, std::int32_t> moved{-1, -1};
  ScreenMetrics screen;
  std::int64_t now = 0, tick = 0;
  SceneWindow* engineWindow = nullptr;
  std::vector<BasicObject*> selection;
  std::vector<std::vector<BasicObject*>> restored;
  std::set<std::string> existing;
  std::deque<std::string> saveAnswers;  // "" cancels
  // Null at first, which makes OpenRowWriter return no writer; a test that expects rows must set
  // it.
  std::shared_ptr<RecordingRowWriter::Rows> rows;
  std::vector<RowWriterRequest> writerRequests;
};


#include "app/render/last_render_state.h"
#include "app/test_support/scripted_answerer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"

// The settings, the last render's record and the globals put back after each
// test; a scene, a host and a sampler; every box scripted.
class RenderJobFixture : public ::testing::Test {
 protected:
  // The saved copies are taken in the initialisers, before the body overwrites the globals. The
  // body then sets up a 40 x 30 render that goes neither into the main view nor to a picture file,
  // with 2 samples per pass and a threshold of 10.
  RenderJobFixture() : savedEnv_(EngineEnvironment()), savedLast_(CurrentLastRenderState()) {
    CurrentLastRenderState() = LastRenderState{};
    TEnvironment& e = Env();
    e.renderSetting = RenderUserSettings;
    e.userQuality = TRenderQuality{};
    e.userQuality.samplesPerPass = 2;
    e.userQuality.threshold = 10;
    e.RenderIntoMainView = 0;
    e.SavePicture = 0;
    e.OutputWidth = 40;
    e.OutputHeight = 30;
  }
  ~RenderJobFixture() override {
    // The environment and the last render's record go back to their saved copies, while the two
    // flags are simply cleared, so a test that stops midway doesn't affect the next one.
    EngineEnvironment() = savedEnv_;
    CurrentLastRenderState() = savedLast_;
    RenderInProgress = false;
    MainViewRenderShown = false;
  }
  static TEnvironment& Env() { return EngineEnvironment(); }
  // Into the main view: a view rectangle of width x height (W = width + 1).
  void IntoMainView(std::int32_t width, std::int32_t height) {
    Env().RenderIntoMainView = 1;
    host.view = {0, 0, width, height};
  }
  void SetArea(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // The flag and the four edges are set together, in the order left, top, right, bottom; the
    // edges are stored unchecked.
    scene.renderAreaSet = 1;
    scene.renderArea[0] = left, scene.renderArea[1] = top, scene.renderArea[2] = right, scene.renderArea[3] = bottom;
  }

  ScriptedAnswerer answerer;
  TPaysage scene;
  TestRenderHost host;
  FormulaSampler sampler;

 private:
  // Full copies rather than references, so changes made during the test can't reach them.
  TEnvironment savedEnv_;
  LastRenderState savedLast_;
};
