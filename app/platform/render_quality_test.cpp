/*
 * Checks the switch between the default and the preset quality on the engine's shared environment,
 * both as blocks and as the bytes the environment writes. Each test copies the environment at its
 * start and puts it back at its end, because it changes the one object that other code uses too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/platform/render_quality.h"
#include "engine/foundation/engine_link.h"

namespace {

std::vector<std::uint8_t> QualityRecordBytes(const TEnvironment& environment) {
  std::uint8_t record[TEnvironment::kRecordSize];
  environment.ToBytes(record);
  // The quality in force starts 4 bytes into the environment's record and is 23 bytes long.
  return {record + 4, record + 4 + TRenderQuality::kRecordSize};  // the quality in force
}

TEST(RenderQuality, TheDefaultBlockWritesTheProgramsBytes) {
  // Written out again instead of taken from DefaultQualityBytes, so that a slip in that table or
  // in its decoding shows.
  const std::vector<std::uint8_t> expected = {0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 3, 0, 0, 0, 0, 0, 200, 66, 0};
  const TEnvironment saved = EngineEnvironment();
  ApplyRenderQuality(false);
  EXPECT_EQ(QualityRecordBytes(EngineEnvironment()), expected);
  EXPECT_EQ(EngineEnvironment().quality, DefaultQualityBlock());
  EXPECT_EQ(DefaultQualityBlock().threshold, 100.0f);
  EXPECT_EQ(DefaultQualityBlock().samplesPerPass, 3);
  // If a preset equalled the default block, the next test could not tell whether the switch had
  // done anything.
  for (int preset = 0; preset < 5; ++preset) EXPECT_NE(DefaultQualityBlock(), RenderPresetQuality(preset)) << preset;
  EngineEnvironment() = saved;
}

TEST(RenderQuality, ThePresetComesBackAfterTheDefaultBlock) {
  const TEnvironment saved = EngineEnvironment();
  TRenderQuality user = RenderPresetQuality(RenderUltra);
  user.samplesPerPass = 17;
  user.threshold = 3.5f;
  EngineEnvironment().userQuality = user;
  const TWhichRenderSetting presets[] = {RenderSketch, RenderPreview, RenderFinal, RenderBroadcast, RenderUltra,
                                         RenderUserSettings};
  for (TWhichRenderSetting preset : presets) {
    EngineEnvironment().SetRenderSetting(preset);
    const TRenderQuality chosen = preset == RenderUserSettings ? user : RenderPresetQuality(preset);
    ApplyRenderQuality(false);
    EXPECT_EQ(EngineEnvironment().quality, DefaultQualityBlock()) << preset;
    ApplyRenderQuality(true);
    EXPECT_EQ(EngineEnvironment().quality, chosen) << preset;
    // The selection must survive the default block, since the way back to the preset reads it.
    EXPECT_EQ(EngineEnvironment().renderSetting, preset);
    // Twice either way changes nothing more.
    ApplyRenderQuality(true);
    EXPECT_EQ(EngineEnvironment().quality, chosen) << preset;
  }
  EngineEnvironment() = saved;
}

}  // namespace
