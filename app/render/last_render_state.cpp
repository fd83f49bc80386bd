#include "app/render/last_render_state.h"

#include <cstring>

#include "engine/foundation/byte_stream.h"

namespace {

constexpr std::size_t kQualityFlags = 14;

}  // namespace

void LastRenderState::ToSceneBytes(std::uint8_t (&out)[kSceneFormSize]) const {
  ByteWriter w;
  for (std::uint8_t b : {resumable, mainView, saved, areaSet}) w.U8(b);
  for (std::int32_t v : {stopColumn, stopRow, passStep, pictureWidth, pictureHeight}) w.I32(v);
  for (std::int32_t v : area) w.I32(v);
  for (std::int32_t v : display) w.I32(v);
  const std::uint8_t flags[kQualityFlags] = {
      quality.optimizeLastPass,  quality.antialiasStandard,  quality.antialiasSuperior, quality.subRays,
      quality.castShadows,       quality.reflections,        quality.transparency,      quality.superSampling,
      quality.presetFlag,        quality.blurredReflections, quality.blurredTransparency, quality.softShadows,
      quality.depthOfField,      quality.applyMaterials};
  w.Bytes(flags, sizeof flags);
  w.I32(quality.samplesPerPass);
  w.F32(quality.threshold);
  w.I32(elapsedSeconds);
  char path[kPathSize] = {};
  std::memcpy(path, outputPath, strnlen(outputPath, kPathSize - 1));
  w.Bytes(path, sizeof path);
  std::memcpy(out, w.Data().data(), kSceneFormSize);
}

void LastRenderState::FromSceneBytes(const std::uint8_t (&in)[kSceneFormSize]) {
  ByteReader r(in, kSceneFormSize);
  resumable = r.U8();
  mainView = r.U8();
  saved = r.U8();
  areaSet = r.U8();
  for (std::int32_t* v : {&stopColumn, &stopRow, &passStep, &pictureWidth, &pictureHeight}) *v = r.I32();
  for (std::int32_t& v : area) v = r.I32();
  for (std::int32_t& v : display) v = r.I32();
  for (std::uint8_t* flag :
       {&quality.optimizeLastPass, &quality.antialiasStandard, &quality.antialiasSuperior, &quality.subRays,
        &quality.castShadows, &quality.reflections, &quality.transparency, &quality.superSampling,
        &quality.presetFlag, &quality.blurredReflections, &quality.blurredTransparency, &quality.softShadows,
        &quality.depthOfField, &quality.applyMaterials})
    *flag = r.U8();
  quality.samplesPerPass = r.I32();
  quality.threshold = r.F32();
  elapsedSeconds = r.I32();
  std::memcpy(outputPath, in + kSceneFormSize - kPathSize, kPathSize);
  outputPath[kPathSize - 1] = 0;
}

bool LastRenderState::operator==(const LastRenderState& o) const {
  return resumable == o.resumable && mainView == o.mainView && saved == o.saved && areaSet == o.areaSet &&
         stopColumn == o.stopColumn && stopRow == o.stopRow && passStep == o.passStep &&
         pictureWidth == o.pictureWidth && pictureHeight == o.pictureHeight &&
         std::memcmp(area, o.area, sizeof area) == 0 && std::memcmp(display, o.display, sizeof display) == 0 &&
         quality == o.quality && elapsedSeconds == o.elapsedSeconds &&
         std::strncmp(outputPath, o.outputPath, kPathSize) == 0;
}

LastRenderState& CurrentLastRenderState() {
  static LastRenderState state;
  return state;
}
