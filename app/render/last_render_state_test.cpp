/*
 * Checks the scene form of the render record byte by byte, its round trip, the handling of paths
 * that fill their array, and the resume start of stops on disk and on screen. Sample supplies a
 * record whose values tell the fields apart, and I32At reads integers back without ByteReader, so
 * an error shared by writer and reader would still show. The resume cases start from
 * crafted_records::SoundStop and each changes just what it is about.
 */
#include "app/render/last_render_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "app/render/crafted_render_records.h"

namespace {

// Builds a little-endian integer from its highest byte down: F4 FF FF FF becomes 0xFFFFFFF4, which
// is -12.
std::int32_t I32At(const std::uint8_t* bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

// Neighbouring fields get different values, so two swapped in the form would fail a test. The
// record need not describe a possible render: its stop row is negative to check that the sign
// survives.
LastRenderState Sample() {
  LastRenderState s;
  s.resumable = 1;
  s.mainView = 2;
  s.saved = 3;
  s.areaSet = 4;
  s.stopColumn = 11;
  s.stopRow = -12;
  s.passStep = 4;
  s.pictureWidth = 640;
  s.pictureHeight = 480;
  for (int i = 0; i < 4; ++i) {
    s.area[i] = 100 + i;
    s.display[i] = 200 + i;
  }
  std::uint8_t* flags[] = {&s.quality.optimizeLastPass, &s.quality.antialiasStandard, &s.quality.antialiasSuperior,
                           &s.quality.subRays, &s.quality.castShadows, &s.quality.reflections,
                           &s.quality.transparency, &s.quality.superSampling, &s.quality.presetFlag,
                           &s.quality.blurredReflections, &s.quality.blurredTransparency, &s.quality.softShadows,
                           &s.quality.depthOfField, &s.quality.applyMaterials};
  // The flags take 30 to 43 in the order the form stores them, so each byte at 56 + i must hold 30
  // + i.
  for (int i = 0; i < 14; ++i) *flags[i] = static_cast<std::uint8_t>(30 + i);
  s.quality.samplesPerPass = 9;
  s.quality.threshold = 0.375f;
  s.quality.motionBlur = 1;
  s.elapsedSeconds = 3600;
  std::strcpy(s.outputPath, "Pictures\\valley.bmp");
  return s;
}

// Each field at the offset the stored form gives it.
TEST(LastRenderState, SceneFormPutsEveryFieldAtItsOffset) {
  const LastRenderState s = Sample();
  std::uint8_t bytes[LastRenderState::kSceneFormSize];
  s.ToSceneBytes(bytes);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], i + 1);
  // Pairs of offset and value. The jump from 52 to 70 leaves room for the last display integer and
  // the 14 flag bytes; 74 is missing because it holds the float checked below.
  const std::pair<std::size_t, std::int32_t> ints[] = {
      {4, 11},    {8, -12},   {12, 4},    {16, 640},  {20, 480},  {24, 100},  {28, 101},
      {32, 102},  {36, 103},  {40, 200},  {44, 201},  {48, 202},  {52, 203},  {70, 9},  {78, 3600}};
  for (const auto& [at, value] : ints) EXPECT_EQ(I32At(bytes, at), value) << at;
  for (int i = 0; i < 14; ++i) EXPECT_EQ(bytes[56 + i], 30 + i);
  float threshold;
  std::memcpy(&threshold, bytes + 74, 4);
  EXPECT_EQ(threshold, 0.375f);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 82), "Pictures\\valley.bmp");
  // The path has 19 characters from offset 82, so byte 101 is its NUL and the rest up to 341 is
  // zero padding.
  for (std::size_t i = 82 + 19; i < LastRenderState::kSceneFormSize; ++i) EXPECT_EQ(bytes[i], 0) << i;

  LastRenderState back;
  back.FromSceneBytes(bytes);
  // A fresh record starts with 0 here and FromSceneBytes leaves the field alone. It is then set by
  // hand so that the comparison covers the remaining fields.
  EXPECT_EQ(back.quality.motionBlur, 0);  // kept apart from this form
  back.quality.motionBlur = 1;
  EXPECT_EQ(back, s);
}

// Both directions must end the path: writing cuts 260 characters to 259 and a NUL, and reading
// overwrites the last of 260 stored ones.
TEST(LastRenderState, PathsKeepTheirNul) {
  LastRenderState s;
  std::memset(s.outputPath, 'x', sizeof s.outputPath);  // no NUL at all
  std::uint8_t bytes[LastRenderState::kSceneFormSize];
  s.ToSceneBytes(bytes);
  EXPECT_EQ(bytes[LastRenderState::kSceneFormSize - 1], 0);
  std::memset(bytes + 82, 'y', LastRenderState::kPathSize);
  LastRenderState back;
  back.FromSceneBytes(bytes);
  EXPECT_EQ(std::string(back.outputPath), std::string(259, 'y'));
}

// Every stop the loop can leave resumes where it stopped: each pass on its
// grid, anti-aliasing at any row, on disk from the first row to past the last.
// (The records it cannot leave are in crafted_render_records.h, refused by
// the reader's and the job's tests.)
TEST(LastRenderState, EveryStopTheLoopLeavesHasItsResumeStart) {
  // change edits a fresh sound record; row, step and shift are the expected start. For the screen
  // cases with high row 29, step 8 at row 13 is 16 rows down on a grid of 16, step 2 at row 1 is
  // 28 down on a grid of 4, and step 1 at row 27 is 2 down on a grid of 2.
  struct Case {
    const char* what;
    bool onDisk;
    std::function<void(LastRenderState&)> change;
    std::int32_t row, step;
    int shift;
  } cases[] = {
      {"coarse pass at the high row", false, [](LastRenderState& l) { l.passStep = 16, l.stopRow = 29; }, 29, 16, 4},
      {"coarse pass at the low block", false, [](LastRenderState& l) { l.passStep = 16, l.stopRow = 13; }, 13, 16, 4},
      {"step 8", false, [](LastRenderState&) {}, 13, 8, 4},
      {"step 4", false, [](LastRenderState& l) { l.passStep = 4, l.stopRow = 21; }, 21, 4, 3},
      {"step 2", false, [](LastRenderState& l) { l.passStep = 2, l.stopRow = 1; }, 1, 2, 2},
      {"step 1", false, [](LastRenderState& l) { l.passStep = 1, l.stopRow = 27; }, 27, 1, 1},
      {"anti-aliasing at the low row", false, [](LastRenderState& l) { l.passStep = 0, l.stopRow = 0; }, 0, 0, 0},
      {"anti-aliasing at the high row", false, [](LastRenderState& l) { l.passStep = 0, l.stopRow = 29; }, 29, 0, 0},
      {"an area in the main view", false,
       [](LastRenderState& l) {
         l.mainView = l.areaSet = 1;
         l.area[0] = 4, l.area[1] = 10, l.area[2] = 30, l.area[3] = 20;
         // The display's right and high bounds lie one past the area's inclusive ones: 30 becomes
         // 31 and 20 becomes 21.
         l.display[0] = 4, l.display[1] = 10, l.display[2] = 31, l.display[3] = 21;
         l.stopRow = 20;
       },
       20, 8, 4},
      {"an empty display rectangle", false, [](LastRenderState& l) { std::memset(l.display, 0, sizeof l.display); }, 13, 8, 4},
      {"on disk at the first row", true, [](LastRenderState& l) { l.stopRow = 0; }, 0, 16, 4},
      {"on disk", true, [](LastRenderState&) {}, 9, 16, 4},
      {"on disk, every row written", true, [](LastRenderState& l) { l.stopRow = 31; }, 30, 16, 4},
      // What stays of other renders: an earlier step, the display of a larger one.
      {"on disk with any pass step", true, [](LastRenderState& l) { l.passStep = -7; }, 9, 16, 4},
      {"on disk with another display", true, [](LastRenderState& l) { l.display[2] = 800, l.display[3] = -5; }, 9, 16, 4},
      {"on disk at the largest side", true, [](LastRenderState& l) { l.pictureWidth = 32000; }, 9, 16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastRenderState last = crafted_records::SoundStop(c.onDisk);
    c.change(last);
    const std::optional<ResumeStart> start = ResumeStartOf(last, c.onDisk);
    ASSERT_TRUE(start.has_value());
    // This goes by the record's own saved byte instead of c.onDisk, so the record must also pass
    // under the kind of stop it claims.
    EXPECT_TRUE(DescribesStoppedRender(last));
    EXPECT_EQ(start->row, c.row);
    // On disk the expected step and shift are the defaults 16 and 4, whatever passStep holds,
    // since that branch sets just the row.
    EXPECT_EQ(start->step, c.step);
    EXPECT_EQ(start->shift, c.shift);
  }
}

}  // namespace
