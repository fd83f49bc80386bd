/*
 * Runs whole animations through RenderJob against a test host and compares what reaches the two
 * animation slots with frames worked out separately. The slots record into a Handed through a
 * global pointer, which Render sets up before each run. Expected pixels come from still renders at
 * each frame's time, smoothed by the same SmoothFrame. Aborts are made by a key function that
 * reports Escape during a chosen frame, with the answer to the question box queued beforehand. The
 * state file in the temporary folder carries an aborted render over to the next Render call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/render/animation_output.h"
#include "app/render/animation_state.h"
#include "app/render/render_test_host.h"
#include "app/render/smooth_frame.h"
#include "app/test_support/test_files.h"

namespace {

// What the animation slots received.
struct Handed {
  std::vector<int> frames;
  std::vector<std::vector<std::uint8_t>> pixels;
  int ends = 0;
  bool endAnswer = true;
};
// The slots are plain functions without a context argument, so the recorder in use is reached
// through this pointer.
Handed* gHanded = nullptr;
bool RecordFrame(TPaysage*, int frame, char* pixels, int size) {
  gHanded->frames.push_back(frame);
  // The pixels are copied because HandFrame's buffer is gone once the callback returns.
  gHanded->pixels.emplace_back(pixels, pixels + size);
  return true;
}
bool RecordEnd() {
  ++gHanded->ends;
  // False plays an output that could not be written whole, which makes the driver show its
  // message.
  return gHanded->endAnswer;
}
void Install(Handed& h) {
  gHanded = &h;
  AnimationFrameCallback = RecordFrame;
  AnimationEndCallback = RecordEnd;
}

class AnimationHost : public TestRenderHost {
 public:
  bool ReinstallAnimationOutput(const std::string& path, std::int32_t previous, std::int32_t last) override {
    // The request is recorded before the answer is chosen, so refused ones are counted too.
    reinstalls.push_back({path, previous, last});
    if (reinstallWorks) Install(*handed);
    return reinstallWorks;
  }
  struct Reinstall {
    std::string path;
    std::int32_t previous, last;
  };
  std::vector<Reinstall> reinstalls;
  bool reinstallWorks = true;
  Handed* handed = nullptr;
};

// An 8 by 6 picture at 10 frames a second, so frame n lies at n / 10 seconds. The state file's
// name follows from the output's: flight.avi gives flight.prv.
class AnimationDriver : public RenderJobFixture {
 protected:
  AnimationDriver() {
    Env().OutputWidth = 8, Env().OutputHeight = 6;
    scene.frameRate = 10;
    std::snprintf(scene.animationPath, sizeof scene.animationPath, "%s", folder.File("flight.avi").c_str());
  }
  ~AnimationDriver() override { ClearAnimationCallbacks(); }
  // Colours change with the scene's time, some by less than 60 a frame.
  FormulaSampler TimeSampler() {
    return FormulaSampler([this](int x, int y) {
      // The half rounds to the nearest frame, since a time such as 0.3 times 10 may fall just
      // short of 3 as a float. At the corner cell frame 3 is (75, 210, 55); in frame 4 green wraps
      // from 280 to 24.
      const int t = static_cast<int>(scene.currentTime * scene.frameRate + 0.5f);
      CLRINT c;
      c.r = static_cast<std::uint16_t>((x * 9 + y * 4 + 25 * t) % 256);
      c.g = static_cast<std::uint16_t>((x * 3 + y * 17 + 70 * t) % 256);
      c.b = static_cast<std::uint16_t>(40 + (x * y + 5 * t) % 200);
      return c;
    });
  }
  // The frames as a still render of each time gives them.
  std::vector<std::vector<std::uint8_t>> Stills(int first, int last) {
    std::vector<std::vector<std::uint8_t>> out;
    for (int f = first; f <= last; ++f) {
      scene.currentTime = static_cast<float>(f) / scene.frameRate;
      FormulaSampler s = TimeSampler();
      TestRenderHost h;
      RenderJob job(h, scene, s);
      job.Run();
      BlockLock lock(h.display.Block());
      const auto* b = lock.As<std::uint8_t>();
      out.emplace_back(b, b + h.display.Header().sizeImage);
    }
    return out;
  }
  // Each frame smoothed with its neighbours, the ends with one only.
  static std::vector<std::vector<std::uint8_t>> Smoothed(const std::vector<std::vector<std::uint8_t>>& raw) {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t n = 0; n < raw.size(); ++n) {
      std::vector<std::uint8_t> s(raw[n].size());
      // The first frame goes out before the next exists: in space only.
      const std::uint8_t* older = n > 0 ? raw[n - 1].data() : nullptr;
      // For three frames the neighbours are none for the first, 0 and 2 for the second, and 1
      // alone for the third.
      const std::uint8_t* next = n > 0 && n + 1 < raw.size() ? raw[n + 1].data() : nullptr;
      SmoothFrame(raw[n].data(), older, next, 8, 6, DisplayPicture::RowBytes(8), s.data());
      out.push_back(std::move(s));
    }
    return out;
  }
  // The recorder is installed before the job runs, and the job must leave both slots empty,
  // because they would otherwise lead to a local that ends here. Leaving keys out also drops the
  // key function of an earlier call.
  Handed Render(int first, int last, std::function<bool(Key)> keys = {}, bool endAnswer = true) {
    Handed h;
    h.endAnswer = endAnswer;
    Install(h);
    host.handed = &h;
    FormulaSampler s = TimeSampler();
    host.keys = std::move(keys);
    RenderJob job(host, scene, s, first, last);
    job.SetAnimation(true);
    job.Run();
    EXPECT_EQ(AnimationFrameCallback, nullptr);
    EXPECT_EQ(AnimationEndCallback, nullptr);
    return h;
  }
  std::string StatePath() const { return folder.File("flight.prv"); }

  TempFolder folder;
  AnimationHost host;
};

TEST_F(AnimationDriver, FramesGoOutOneStepLateSmoothedWithTheirNeighbours) {
  struct Case {
    int first, last;
  };
  // The ranges reach each branch of the driver: one frame stops after the first step, two frames
  // never enter the loop, and longer ones hand frames out from inside it.
  for (const Case c : {Case{0, 2}, Case{3, 3}, Case{4, 5}, Case{0, 0}, Case{2, 7}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    const auto expected = Smoothed(Stills(c.first, c.last));
    const Handed h = Render(c.first, c.last);
    std::vector<int> frames;
    for (int f = c.first; f <= c.last; ++f) frames.push_back(f);
    EXPECT_EQ(h.frames, frames);  // exactly first..last, never one past
    ASSERT_EQ(h.pixels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(h.pixels[i], expected[i]) << i;
    EXPECT_EQ(h.ends, 1);
    EXPECT_EQ(host.Control(10085), "Finished!");
    EXPECT_TRUE(host.closes.empty() || host.closes.back() != 2);
    EXPECT_FALSE(RenderInProgress);
    EXPECT_TRUE(answerer.Boxes().empty());  // a frame wider than the screen asks nothing
  }
}

// The counts run from the first frame, so frame 3 of 2..6 is 1 of 4, or 25%. The time left depends
// on the clock, so only the text before it is compared.
TEST_F(AnimationDriver, ThePilotsTextsNameTheFrames) {
  host.tick = 1000;
  Render(2, 6);
  const std::vector<std::string>& t = host.controls[10085];
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0], "Rendering frame 0 of 4");
  EXPECT_EQ(t[1], "Saving frame 0 of 4");
  EXPECT_EQ(t[2], "Rendering frame 1 of 4");
  EXPECT_EQ(host.controls[120][0], "Progress: 0% - Time left: Processing");
  EXPECT_EQ(host.controls[120][1].rfind("Progress: 25% - Time left: ", 0), 0u) << host.controls[120][1];
}

// Stops in the first, second and fourth frames cover the three states of the kept pictures: no
// file, one earlier frame, and two.
TEST_F(AnimationDriver, AnAbortedRenderResumesToTheUninterruptedFrames) {
  const int first = 1, last = 5;
  const Handed whole = Render(first, last);
  ASSERT_EQ(whole.frames.size(), 5u);
  std::size_t boxes = 0;
  for (int abortAt : {first, first + 1, first + 3}) {
    SCOPED_TRACE(abortAt);
    int samples = 0;
    auto escapeIn = [&](int frame) {
      return [&, frame](Key key) {
        const int now = static_cast<int>(scene.currentTime * scene.frameRate + 0.5f);
        // The count rises only for Escape during the wanted frame, and the key reads as down at
        // exactly the third such question, so the stop falls inside that frame.
        return key == Key::Escape && now == frame && ++samples == 3;
      };
    };
    samples = 0;
    answerer.ExpectBox(kIdYes);
    const Handed before = Render(first, last, escapeIn(abortAt));
    EXPECT_EQ(before.ends, 1);
    // The answerer keeps the boxes of all rounds, so the expected number grows by one each time.
    ASSERT_EQ(answerer.Boxes().size(), ++boxes);
    EXPECT_EQ(answerer.Boxes().back().text, "Are you sure you want to abort rendering the animation?");
    const bool state = ::access(StatePath().c_str(), F_OK) == 0;
    EXPECT_EQ(state, abortAt > first);
    // Out before the abort: the first frame at once, the others two behind.
    std::vector<int> out;
    if (abortAt > first) out.push_back(first);
    // With first 1, a stop in frame 4 leaves 1 and 2 handed out: frame 3 is rendered but still
    // waits for its successor.
    for (int f = first + 1; f <= abortAt - 2; ++f) out.push_back(f);
    EXPECT_EQ(before.frames, out);
    // The second render: resumed from the file, or fresh without one.
    host.reinstalls.clear();
    const Handed after = Render(first, last);
    std::vector<int> frames = before.frames;
    frames.insert(frames.end(), after.frames.begin(), after.frames.end());
    // Joined together, both runs must give each frame once and in order, so a frame lost or
    // repeated at the seam shows up here.
    EXPECT_EQ(frames, whole.frames);
    std::vector<std::vector<std::uint8_t>> pixels = before.pixels;
    pixels.insert(pixels.end(), after.pixels.begin(), after.pixels.end());
    EXPECT_EQ(pixels, whole.pixels);
    if (state) {
      ASSERT_EQ(host.reinstalls.size(), 1u);
      EXPECT_EQ(host.reinstalls[0].previous, abortAt - 1);
      EXPECT_EQ(host.reinstalls[0].last, last);
    }
    EXPECT_NE(::access(StatePath().c_str(), F_OK), 0);  // a finished render removes it
  }
}

TEST_F(AnimationDriver, AnOutputThatFailsShowsItsPathOnceAtTheEnd) {
  answerer.ExpectBox(kIdOk);
  const Handed h = Render(0, 2, {}, false);
  EXPECT_EQ(h.ends, 1);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Unable to create file " + folder.File("flight.avi") + ".");
}

// Equal pixels show that the frame taken up again ends as if it had never been stopped, and that
// its neighbours are smoothed with the finished picture. No state file may be left.
TEST_F(AnimationDriver, NoGoesOnWithTheFrame) {
  const Handed whole = Render(0, 3);
  int samples = 0;
  answerer.ExpectBox(kIdNo);
  const Handed h = Render(0, 3, [&](Key key) {
    const int now = static_cast<int>(scene.currentTime * scene.frameRate + 0.5f);
    return key == Key::Escape && now == 2 && ++samples == 2;
  });
  EXPECT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(h.frames, whole.frames);
  EXPECT_EQ(h.pixels, whole.pixels);
  EXPECT_NE(::access(StatePath().c_str(), F_OK), 0);
}

TEST_F(AnimationDriver, ABadStateFileOrAFailedReinstallRendersNothing) {
  // A bad file: its path shown, nothing rendered, the file kept.
  ASSERT_TRUE(WriteFileBytes(StatePath(), {1, 2, 3}));
  answerer.ExpectBox(kIdOk);
  Handed h = Render(0, 3);
  EXPECT_TRUE(h.frames.empty());
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Unable to read file " + StatePath() + ".");
  EXPECT_EQ(ReadFileBytes(StatePath()), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(RenderInProgress);
  // A good file whose output cannot be set up again: the render is cleaned up.
  ::unlink(StatePath().c_str());
  int samples = 0;
  answerer.ExpectBox(kIdYes);
  Render(0, 3, [&](Key key) {
    const int now = static_cast<int>(scene.currentTime * scene.frameRate + 0.5f);
    return key == Key::Escape && now == 2 && ++samples == 2;
  });
  ASSERT_EQ(::access(StatePath().c_str(), F_OK), 0);
  // The two boxes are the unreadable file's message and the abort question; the refused output
  // below adds none.
  EXPECT_EQ(answerer.Boxes().size(), 2u);
  host.reinstallWorks = false;
  h = Render(0, 3);
  EXPECT_TRUE(h.frames.empty());
  EXPECT_EQ(host.reinstalls.size(), 1u);
  EXPECT_FALSE(RenderInProgress);
  EXPECT_EQ(answerer.Boxes().size(), 2u);
  // The state file stays, so a later render can still try to resume from it.
  EXPECT_EQ(::access(StatePath().c_str(), F_OK), 0);
}

}  // namespace
