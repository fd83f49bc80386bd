/*
 * Decides which pixels of a rendered picture need more samples and replaces those by the mean of
 * what it takes. AntiAliasPixel runs the cheap contrast test for each pixel; on the display path a
 * pixel that fails it still gets the line and kept-frame tests in TestAndRefine. BatchSize then
 * sets how many samples to take at a time, and Refine asks the sampler for them until their spread
 * falls to the threshold or the 26 slots are full. SetArea and SetKeptFrame matter only to the
 * kept-frame test and have to be called before the pixels it should cover.
 */
#include "app/render/anti_alias_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/materials/noise_tables.h"
#include "engine/render/pixel_sampling.h"
#include "runtime/kor_random.h"

namespace {

using Channel = std::uint8_t CLR::*;
constexpr Channel kRgb[3] = {&CLR::r, &CLR::g, &CLR::b};

// Every pixel asks this three times: the extremes as selects, no array.
inline int Range(Channel c, const CLR& p, const CLR& a, const CLR& b, const CLR& d, const CLR& e) {
  const int v0 = p.*c, v1 = a.*c, v2 = b.*c, v3 = d.*c, v4 = e.*c;
  const int hi = std::max(std::max(std::max(v0, v1), std::max(v2, v3)), v4);
  const int lo = std::min(std::min(std::min(v0, v1), std::min(v2, v3)), v4);
  return hi - lo;
}

struct Spreads {
  int r, g, b;
};

// The five pixels' spread in each channel; every pixel asks it. With SSE2
// the three channels sit side by side in one register's low bytes, and the
// byte-wise maximum and minimum give the same spreads as Range.
inline Spreads SpreadsOf(const CLR& p, const CLR& a, const CLR& b, const CLR& d, const CLR& e) {
#if defined(__SSE2__)
  // Blue goes to the lowest byte, green to the next and red to the third; the remaining bytes are
  // zero and stay zero through the maximum and minimum.
  auto lanes = [](const CLR& c) { return _mm_cvtsi32_si128(c.b | c.g << 8 | c.r << 16); };
  const __m128i v0 = lanes(p), v1 = lanes(a), v2 = lanes(b), v3 = lanes(d), v4 = lanes(e);
  const __m128i hi = _mm_max_epu8(_mm_max_epu8(_mm_max_epu8(v0, v1), _mm_max_epu8(v2, v3)), v4);
  const __m128i lo = _mm_min_epu8(_mm_min_epu8(_mm_min_epu8(v0, v1), _mm_min_epu8(v2, v3)), v4);
  // In each byte the maximum is at least the minimum, so the byte-wise subtraction cannot wrap.
  const auto s = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_sub_epi8(hi, lo)));
  return {static_cast<int>(s >> 16 & 0xff), static_cast<int>(s >> 8 & 0xff), static_cast<int>(s & 0xff)};
#else
  return {Range(&CLR::r, p, a, b, d, e), Range(&CLR::g, p, a, b, d, e), Range(&CLR::b, p, a, b, d, e)};
#endif
}

// The contrast test: the widest channel past T is any channel past T (the
// conversion keeps the order); sums of whole levels are exact in float, in
// any order.
inline bool ContrastPasses(float threshold, const CLR& p, const CLR& left, const CLR& right, const CLR& below,
                           const CLR& above) {
  const Spreads s = SpreadsOf(p, left, right, below, above);
  const float sum = static_cast<float>(s.r + s.g + s.b);
  // Both comparisons are strict. At T = 10, spreads of 10, 10 and 0 sum to exactly 20 and do not
  // pass; 10, 10 and 1 do.
  return static_cast<float>(std::max(std::max(s.r, s.g), s.b)) > threshold || sum > 2 * threshold;
}

// A mean can exceed 255, and a plain narrowing would wrap it: 300 would become 44.
std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::min(v, 255)); }

}  // namespace

AntiAliasPass::AntiAliasPass(SubpixelSampler& sampler, AntiAliasPath path, std::int32_t samples, float threshold,
                             TCamera** cameras)
    : sampler_(sampler), path_(path), samples_(samples), threshold_(threshold), cameras_(cameras) {}

void AntiAliasPass::SetArea(std::int32_t left, std::int32_t low, std::int32_t right, std::int32_t high) {
  // All four bounds are inclusive: FrameRefines treats column right_ and row high_ as the last
  // ones inside.
  left_ = left, low_ = low, right_ = right, high_ = high;
}

void AntiAliasPass::SetKeptFrame(const KeptFrame* frame, std::int32_t renderWidth, std::int32_t renderHeight) {
  // Held at another size (a display factor below 1), the frame says nothing
  // about a render pixel.
  kept_ = frame && frame->pixels && frame->width == renderWidth && frame->height == renderHeight ? frame : nullptr;
}

bool AntiAliasPass::ContrastRefines(const CLR& p, const CLR& left, const CLR& right, const CLR& below,
                                    const CLR& above) const {
  return ContrastPasses(threshold_, p, left, right, below, above);
}

bool AntiAliasPass::LineRefines(const CLR& p, const CLR& left, const CLR& right, const CLR& below,
                                const CLR& above) const {
  // Each pair holds the neighbours on either side of one corner, below-left and right-above. A
  // pixel that stands off from their midpoint suggests a thin line or a corner the contrast test
  // let through.
  const CLR* pairs[2][2] = {{&below, &left}, {&right, &above}};
  for (Channel c : kRgb)
    for (const auto& pair : pairs) {
      const int u = (*pair[0]).*c, w = (*pair[1]).*c;
      // The distance is truncated toward zero. With both neighbours at 106, the pixel at 100 and T
      // = 10, d is 6 and the limit (0 + 10) / 2 = 5, so it refines; at 105 it does not. A
      // difference between the two neighbours raises the limit.
      const int d = static_cast<int>(static_cast<float>(u + w) / 2.0f - static_cast<float>(p.*c));
      if (static_cast<float>(std::abs(d)) > (static_cast<float>(std::abs(u - w)) + threshold_) / 2.0f) return true;
    }
  return false;
}

bool AntiAliasPass::FrameRefines(const CLR& p, std::int32_t row, std::int32_t column) const {
  // Without a kept frame of the right size, or outside it, this test asks for nothing.
  if (!kept_ || column < 0 || row < 0 || column >= kept_->width || row >= kept_->height) return false;
  const CLR& q = kept_->At(column, row);
  for (Channel c : kRgb)
    if (static_cast<float>(std::abs(p.*c - q.*c)) > 1.5f * threshold_) return true;
  auto at = [&](std::int32_t x, std::int32_t y) -> const CLR& {
    // A neighbour outside the frame is replaced by the pixel itself, which adds nothing to the
    // range.
    return x < 0 || y < 0 || x >= kept_->width || y >= kept_->height ? q : kept_->At(x, y);
  };
  // The area's edge is checked before the lookup, so kept pixels outside the rendered area do not
  // count even where the frame has them.
  const CLR& left = column <= left_ ? q : at(column - 1, row);
  const CLR& right = column >= right_ ? q : at(column + 1, row);
  const CLR& below = row <= low_ ? q : at(column, row - 1);
  const CLR& above = row >= high_ ? q : at(column, row + 1);
  for (Channel c : kRgb)
    if (static_cast<float>(Range(c, p, left, right, below, above)) > 2 * threshold_) return true;
  return false;
}

int AntiAliasPass::BatchSize(const CLR& p, const CLR& left, const CLR& right, const CLR& below,
                             const CLR& above) const {
  int batch = samples_;
  if (path_ == AntiAliasPath::kMainView) {
    // Blue is left out, so a contrast in blue alone does not enlarge the batch.
    const int g = std::max(Range(&CLR::r, p, left, right, below, above), Range(&CLR::g, p, left, right, below, above));
    // At T = 10 and 4 samples, a range of 40 gives sqrt(4) * 4 = 8. Up to the threshold the batch
    // stays as set.
    if (static_cast<float>(g) > threshold_)
      batch = static_cast<int>(std::sqrt(static_cast<float>(g) / threshold_) * static_cast<float>(samples_));
  }
  // More would overflow the 26 sample slots.
  return std::clamp(batch, 1, kLargestBatch);
}

void AntiAliasPass::AntiAliasPixel(CLR& pixel, const CLR& left, const CLR& right, const CLR& below,
                                   const CLR& above, std::int32_t row, std::int32_t column) {
  ++seen_;
  // Most pixels end here, without a call.
  const bool contrast = ContrastPasses(threshold_, pixel, left, right, below, above);
  if (!contrast && path_ != AntiAliasPath::kDisplay) return;
  TestAndRefine(contrast, pixel, left, right, below, above, row, column);
}

void AntiAliasPass::TestAndRefine(bool contrast, CLR& pixel, const CLR& left, const CLR& right, const CLR& below,
                                  const CLR& above, std::int32_t row, std::int32_t column) {
  // Reached without contrast only on the display path. The order runs from the cheap neighbour
  // test to the one that reads another picture.
  if (!contrast && !LineRefines(pixel, left, right, below, above) && !FrameRefines(pixel, row, column)) return;
  ++refined_;
  // The batch size is worked out from the pixel's old colour, before Refine overwrites it.
  Refine(pixel, BatchSize(pixel, left, right, below, above), row, column);
}

void AntiAliasPass::Refine(CLR& pixel, int batch, std::int32_t row, std::int32_t column) {
  CLRINT samples[kMaxSamples];
  float xs[kMaxSamples], ys[kMaxSamples];
  // The sample the pixel already holds takes slot 0 and counts in the mean.
  samples[0].r = pixel.r, samples[0].g = pixel.g, samples[0].b = pixel.b;
  xs[0] = ys[0] = 0;
  int n = 1;
  // Pixel centres lie at whole numbers, so the pixel's square starts half a pixel before: column 7
  // covers 6.5 to 7.5. xs and ys are offsets from this corner.
  const float fx = static_cast<float>(column) - 0.5f, fy = static_cast<float>(row) - 0.5f;

  // Stratified: one sample in each cell of a grid of about batch cells.
  const int across = static_cast<int>(std::sqrt(static_cast<float>(batch)));
  // The grid may hold fewer cells than batch: 5 gives 2 by 2. It never holds more, so with batch
  // at most 25 the samples fit after slot 0; batch is at least 1, so across is not zero.
  const int up = batch / across;
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < up; ++j) {
      // Two draws per cell, u before v. Changing their number or order changes the picture a given
      // seed produces.
      const double u = KorRand() / 32767.0, v = KorRand() / 32767.0;
      const float x = static_cast<float>((i + 0.5 + (u - 0.5)) / across);
      const float y = static_cast<float>((j + 0.5 + (v - 0.5)) / up);
      int camera = -1;
      if (cameras_) {
        // Each cell draws from its own share of the 50 cameras, which spreads the grid over the
        // frame's time. Cell 4 of a batch of 9 starts at 4 / 9 * 50 = 22.2 and ends at 27.8, so it
        // uses cameras 22 to 27.
        camera = static_cast<int>((FastRandomFloat() + static_cast<float>(i * up + j)) / static_cast<float>(batch) *
                                  kMotionBlurCameras);
        // Keeps a draw that comes out at 50 inside the table.
        camera = std::min(camera, kMotionBlurCameras - 1);
      }
      sampler_.SampleAt(fx + x, fy + y, samples[n], camera, nullptr);
      xs[n] = x, ys[n] = y;
      ++n;
    }
  CLRINT mean;
  float spread = StandardDiv(samples, n, mean);
  // Best candidates until the samples agree; a batch stops at 25, the last
  // one at 26 samples.
  while (spread > threshold_ && n <= kLargestBatch) {
    for (int k = 0; k < batch && n < kMaxSamples; ++k) {
      // Writes the next offset into xs[n] and ys[n], chosen with regard to the n already there.
      NewSampleRect(xs, ys, n);
      sampler_.SampleAt(fx + xs[n], fy + ys[n], samples[n], -1, cameras_);
      // With a batch of 9 the count runs 10, 19, 25, 26: reaching 25 ends a batch, the spread is
      // measured again, and one last sample may follow. Each round adds at least one sample, so
      // the loop ends.
      if (++n >= kLargestBatch) break;
    }
    spread = StandardDiv(samples, n, mean);
  }
  samplesTaken_ += n - 1;
  lastCount_ = n;
  pixel.r = Clamp255(mean.r), pixel.g = Clamp255(mean.g), pixel.b = Clamp255(mean.b);
}
