/*
 * Turns the record of an interrupted render into its fixed 342-byte scene form and back, and
 * decides whether such a record can be resumed and from which row. ToSceneBytes and FromSceneBytes
 * must walk the fields in the same order, since the form carries no tags. ResumeStartOf applies
 * different rules to stops on disk and on screen and gives nothing when a value breaks them;
 * DescribesStoppedRender asks it with the record's own saved byte. CurrentLastRenderState hands
 * every caller the same record by reference.
 */
#include "app/render/last_render_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "app/render/picture_size_limit.h"
#include "app/render/render_file_writer.h"
#include "engine/foundation/byte_stream.h"

namespace {

// One byte per flag, at offsets 56 to 69 of the form: 4 lead bytes, five integers and two
// rectangles come to 4 + 20 + 32 = 56.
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
  // strnlen stops at 259, so a path without a NUL is not read past its array and the buffer's last
  // byte stays 0. The zeroed buffer also keeps leftovers behind the NUL out of the scene.
  std::memcpy(path, outputPath, strnlen(outputPath, kPathSize - 1));
  w.Bytes(path, sizeof path);
  // The copy takes 342 bytes whatever was written, so a field added above needs kSceneFormSize
  // changed with it.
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
  // The path is the tail of the form, from 342 - 260 = 82, where the reader stands after
  // elapsedSeconds.
  std::memcpy(outputPath, in + kSceneFormSize - kPathSize, kPathSize);
  outputPath[kPathSize - 1] = 0;
}

// strncmp stops at the first NUL, so bytes left behind it do not make two paths differ.
bool LastRenderState::operator==(const LastRenderState& o) const {
  return resumable == o.resumable && mainView == o.mainView && saved == o.saved && areaSet == o.areaSet &&
         stopColumn == o.stopColumn && stopRow == o.stopRow && passStep == o.passStep &&
         pictureWidth == o.pictureWidth && pictureHeight == o.pictureHeight &&
         std::memcmp(area, o.area, sizeof area) == 0 && std::memcmp(display, o.display, sizeof display) == 0 &&
         quality == o.quality && elapsedSeconds == o.elapsedSeconds &&
         std::strncmp(outputPath, o.outputPath, kPathSize) == 0;
}

std::optional<ResumeStart> ResumeStartOf(const LastRenderState& last, bool onDisk) {
  const std::int32_t width = last.pictureWidth, height = last.pictureHeight;
  const std::int32_t left = last.area[0], low = last.area[1], right = last.area[2], high = last.area[3];
  const std::int32_t row = last.stopRow, step = last.passStep;
  auto side = [](std::int32_t v) { return v >= 1 && v <= TEcrireImage::kLargestSide; };
  if (!side(width) || !side(height) || left < 0 || low < 0 || left > right || low > high || right >= width ||
      high >= height || last.elapsedSeconds < 0)
    return std::nullopt;
  ResumeStart start;
  if (onDisk) {
    // The row sampled but not yet written when it stopped; sides of at most
    // 32000 keep high + 2 in range. The pass step is an earlier render's.
    if (row < low || row > high + 2) return std::nullopt;
    // Going back one row turns stop row 10 into 9; max keeps a stop at the low row inside the
    // area. With high 29, stop row 31 gives 30, already past the area.
    start.row = std::max(low, row - 1);
    return start;
  }
  // Each pass's step and the block shift before its first row (the loop
  // takes one off as each refinement pass starts).
  constexpr std::pair<std::int32_t, int> kPasses[] = {{16, 4}, {8, 4}, {4, 3}, {2, 2}, {1, 1}, {0, 0}};
  const auto pass = std::find_if(std::begin(kPasses), std::end(kPasses), [&](const auto& p) { return p.first == step; });
  const std::int32_t* d = last.display;
  // The area's right and high are inclusive, but d[2] and d[3] may equal the picture's sides.
  // Equal display bounds, an empty rectangle, pass.
  if (pass == std::end(kPasses) || !PictureSizeAllowed(width, height) || row < low || row > high || d[0] < 0 ||
      d[1] < 0 || d[0] > d[2] || d[1] > d[3] || d[2] > width || d[3] > height)
    return std::nullopt;
  start.step = step;
  start.shift = pass->second;
  const std::int32_t grid = step == 16 ? 16 : 2 * step;
  // With high 29 and step 4 the grid is 8, so row 21 passes and row 20 does not. Step 0 must skip
  // this test, as its grid is 0 and the remainder would be undefined.
  if (step > 0 && (high - row) % grid != 0) return std::nullopt;
  start.row = row;
  return start;
}

bool DescribesStoppedRender(const LastRenderState& last) { return ResumeStartOf(last, last.saved != 0).has_value(); }

LastRenderState& CurrentLastRenderState() {
  static LastRenderState state;
  return state;
}
