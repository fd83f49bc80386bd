#pragma once
// Where a render's pixels come from: the engine's preparation of a frame
// and its SampleRect, or in tests a closed-form picture.
#include "engine/foundation/colour.h"

class SceneWindow;
class TCamera;
struct TDrawInfo;
struct TGlobalInfo;

class RenderSampler {
 public:
  virtual ~RenderSampler() = default;
  // The frame's preparation; zoom is the aspect factor of the render.
  virtual void Prepare(SceneWindow* window, TGlobalInfo& info, TDrawInfo& draw, float zoom) = 0;
  // Pixel (x, y), rows from the bottom; channels may pass 255.
  virtual void Sample(int x, int y, CLRINT& colour, TGlobalInfo& info, TDrawInfo& draw, TCamera** cameras) = 0;
};

// PreparerRender and SampleRect.
class EngineSampler final : public RenderSampler {
 public:
  void Prepare(SceneWindow* window, TGlobalInfo& info, TDrawInfo& draw, float zoom) override;
  void Sample(int x, int y, CLRINT& colour, TGlobalInfo& info, TDrawInfo& draw, TCamera** cameras) override;
};

// The process's engine sampler.
EngineSampler& TheEngineSampler();
