/*
 * Keeps the default quality as one table of record bytes and decodes it once into a block, so that
 * the two forms cannot drift apart. Switching to the default overwrites only the environment's
 * quality in force; the selection in renderSetting stays, and switching back applies that same
 * selection again.
 */
#include "app/platform/render_quality.h"

#include <cstring>

#include "engine/foundation/engine_link.h"

const std::array<std::uint8_t, TRenderQuality::kRecordSize>& DefaultQualityBytes() {
  static constexpr std::array<std::uint8_t, TRenderQuality::kRecordSize> bytes = {
      0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1,  // the switches
      3, 0, 0, 0,                                 // sub-rays per pixel
      0, 0, 200, 66,                              // threshold 100.0f
      0};                                         // motion blur
  return bytes;
}

const TRenderQuality& DefaultQualityBlock() {
  static const TRenderQuality block = [] {
    const auto& b = DefaultQualityBytes();
    TRenderQuality q;
    // Entry i takes byte i, so this order must match the record's first 14 bytes; swapping two
    // would set the wrong switches without any error.
    std::uint8_t* switches[] = {&q.optimizeLastPass, &q.antialiasStandard, &q.antialiasSuperior, &q.subRays,
                                &q.castShadows,      &q.reflections,       &q.transparency,      &q.superSampling,
                                &q.presetFlag,       &q.blurredReflections, &q.blurredTransparency,
                                &q.softShadows,      &q.depthOfField,      &q.applyMaterials};
    for (std::size_t i = 0; i < std::size(switches); ++i) *switches[i] = b[i];
    q.samplesPerPass = static_cast<std::int32_t>(b[14] | b[15] << 8 | b[16] << 16 | static_cast<unsigned>(b[17]) << 24);
    // The lowest byte comes first: 0, 0, 200, 66 gives 0x42C80000, the bits of 100.0f, which
    // memcpy then moves into the float unchanged.
    const std::uint32_t bits = b[18] | b[19] << 8 | b[20] << 16 | static_cast<std::uint32_t>(b[21]) << 24;
    std::memcpy(&q.threshold, &bits, sizeof bits);
    q.motionBlur = b[22];
    return q;
  }();
  return block;
}

void ApplyRenderQuality(bool usePreset) {
  TEnvironment& environment = EngineEnvironment();
  if (usePreset) environment.SetRenderSetting(environment.renderSetting);
  else environment.quality = DefaultQualityBlock();
}
