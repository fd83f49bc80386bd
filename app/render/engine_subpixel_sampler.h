#pragma once
// The anti-aliasing pass's samples from the engine: SampleRect of a
// prepared render, the chosen motion-blur camera put in the draw info first.
#include "app/render/anti_alias_pass.h"

struct TDrawInfo;
struct TGlobalInfo;

class EngineSubpixelSampler final : public SubpixelSampler {
 public:
  // cameras: the frame's 50 motion-blur cameras, or null.
  EngineSubpixelSampler(TGlobalInfo& info, TDrawInfo& draw, TCamera** cameras) : info_(info), draw_(draw), cameras_(cameras) {}
  void SampleAt(float x, float y, CLRINT& colour, int camera, TCamera** table) override;

 private:
  TGlobalInfo& info_;
  TDrawInfo& draw_;
  TCamera** cameras_;
};
