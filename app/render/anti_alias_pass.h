#pragma once
// The adaptive anti-aliasing of pixels that already hold one sample: a pixel
// whose contrast with its four neighbours passes the threshold T gets more
// samples, a stratified grid first and then best-candidate batches, until
// their spread falls to T or 26 samples are held; it becomes their mean.
// The same procedure serves the three render paths; the display path adds a
// line test and, in animations, a comparison with an older frame.
#include <cstdint>

#include "app/render/pixel_anti_aliaser.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/environment.h"

class TCamera;

// The colour at a point of the picture (x to the right, y upward, pixels;
// pixel centres at whole numbers). camera >= 0: the frame's motion-blur
// camera of that index takes the sample, table null; otherwise the table,
// when there is one, spreads the samples over the frame.
class SubpixelSampler {
 public:
  virtual ~SubpixelSampler() = default;
  virtual void SampleAt(float x, float y, CLRINT& colour, int camera, TCamera** table) = 0;
};

enum class AntiAliasPath { kDisk, kDisplay, kMainView };

// A picture of the render's size, rows counted from the bottom and stored
// bottom row first: the older frame an animation keeps.
struct KeptFrame {
  const CLR* pixels = nullptr;
  std::int32_t width = 0, height = 0;
  const CLR& At(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class AntiAliasPass final : public PixelAntiAliaser {
 public:
  static constexpr int kMaxSamples = 26;
  static constexpr int kLargestBatch = 25;
  static constexpr int kMotionBlurCameras = 50;

  // samples and threshold as the render uses them (at least 2; above 0).
  // cameras: the frame's 50 motion-blur cameras, or null.
  AntiAliasPass(SubpixelSampler& sampler, AntiAliasPath path, std::int32_t samples, float threshold,
                TCamera** cameras = nullptr);

  // The area rendered: its edge pixels are their own neighbours there.
  void SetArea(std::int32_t left, std::int32_t low, std::int32_t right, std::int32_t high);
  // The display path of an animation: the older kept frame, used only when
  // it has the render's size (renderWidth x renderHeight); null: none.
  void SetKeptFrame(const KeptFrame* frame, std::int32_t renderWidth, std::int32_t renderHeight);

  // Replaces pixel by the mean of its samples, or leaves it.
  void AntiAliasPixel(CLR& pixel, const CLR& left, const CLR& right, const CLR& below, const CLR& above,
                      std::int32_t row, std::int32_t column) override;

  // What the pass did so far.
  std::int64_t PixelsSeen() const { return seen_; }
  std::int64_t PixelsRefined() const { return refined_; }
  std::int64_t SamplesTaken() const { return samplesTaken_; }  // beyond the pixels' own
  // Samples the last refined pixel ended with, its own included.
  int LastSampleCount() const { return lastCount_; }

  // The decisions on their own.
  bool ContrastRefines(const CLR& p, const CLR& left, const CLR& right, const CLR& below, const CLR& above) const;
  bool LineRefines(const CLR& p, const CLR& left, const CLR& right, const CLR& below, const CLR& above) const;
  bool FrameRefines(const CLR& p, std::int32_t row, std::int32_t column) const;
  // The first batch's size: S, grown with the contrast on the main view;
  // never more than 25.
  int BatchSize(const CLR& p, const CLR& left, const CLR& right, const CLR& below, const CLR& above) const;

 private:
  // After a contrast test: the display path's line and frame tests when it
  // did not pass, then the refinement.
  [[gnu::noinline]] void TestAndRefine(bool contrast, CLR& pixel, const CLR& left, const CLR& right, const CLR& below,
                                       const CLR& above, std::int32_t row, std::int32_t column);
  void Refine(CLR& pixel, int batch, std::int32_t row, std::int32_t column);

  SubpixelSampler& sampler_;
  AntiAliasPath path_;
  std::int32_t samples_;
  float threshold_;
  TCamera** cameras_;
  std::int32_t left_ = 0, low_ = 0, right_ = 0x7fffffff, high_ = 0x7fffffff;
  const KeptFrame* kept_ = nullptr;
  std::int64_t seen_ = 0, refined_ = 0, samplesTaken_ = 0;
  int lastCount_ = 0;
};

// Switches "Superior" anti-aliasing off in the quality block for a pass, so
// that each sample is one ray, and puts it back after.
class SuperiorSamplingOff {
 public:
  explicit SuperiorSamplingOff(TRenderQuality& quality) : quality_(quality), kept_(quality.antialiasSuperior) {
    quality_.antialiasSuperior = 0;
  }
  ~SuperiorSamplingOff() { quality_.antialiasSuperior = kept_; }
  SuperiorSamplingOff(const SuperiorSamplingOff&) = delete;
  SuperiorSamplingOff& operator=(const SuperiorSamplingOff&) = delete;

 private:
  TRenderQuality& quality_;
  std::uint8_t kept_;
};
