#pragma once
// One render from start to end, without a window: the render pilot's fields
// and work. Preparation fixes the picture size, the render area and the
// target (the main view, the display picture, or rows to disk); the loop
// lays down one sample per 16 x 16 block and refines with steps 8, 4, 2, 1
// (or writes rows to disk); the clean-up puts the scene and the settings
// back. Whatever a render asks of windows goes through RenderHost, the
// pixels come from a RenderSampler. GUI thread only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/last_render_state.h"
#include "app/render/pixel_anti_aliaser.h"
#include "app/render/render_host.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class CloudLayer;
class RenderSampler;
class TCamera;
class Texture;
class TLight;
struct TPaysage;

// Set from the end of a successful preparation to the end of the clean-up;
// other threads read it.
extern std::atomic<bool> RenderInProgress;
// Set while a render goes into the main view without being saved: the
// view's painting shows the display picture over it.
extern std::atomic<bool> MainViewRenderShown;

class RenderJob;
// The job that runs or ran last, set and cleared by the callers.
extern RenderJob* CurrentRenderPilot;

class RenderJob {
 public:
  // lastFrame 0: a still picture. fixedSize: render at the size set and
  // close as soon as the render ends.
  RenderJob(RenderHost& host, TPaysage& scene, RenderSampler& sampler, std::int32_t firstFrame = 0,
            std::int32_t lastFrame = 0, bool fixedSize = false);
  ~RenderJob();
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  RenderHost& Host() { return host_; }
  void SetAntiAliaser(PixelAntiAliaser* antiAliaser);
  // What an anti-aliaser sampling the engine needs: the prepared render's
  // infos and the frame's motion-blur cameras (null without motion blur).
  TGlobalInfo& Info() { return info_; }
  TDrawInfo& Draw() { return draw_; }
  TCamera** MotionBlurCameras() const { return cameras_; }

  // The pilot's set-up: the whole still render (RenderStill), or the
  // animation (RenderAnimation) when the job is one.
  void Run();
  // An animation even of one frame (lastFrame 0); set by the constructor
  // for lastFrame above 0.
  void SetAnimation(bool animation) { animation_ = animation; }
  bool Animation() const { return animation_; }
  // The last frame; -1 once an animation was aborted.
  std::int32_t LastFrame() const { return lastFrame_; }
  // Frames first..last into the display picture, each smoothed and handed
  // to the animation slots one frame late; resumes from the state file
  // beside the scene's animation path when there is one.
  void RenderAnimation();
  void RenderStill();
  // False when the user refused to go on; the pilot was closed with 2 and
  // the program is as before.
  bool PrepareRender();
  void RenderFrame(std::int32_t frame);
  void RenderLoop();
  void EndRender();
  void FinishRender();

  // The first code the pilot was closed with, 0 while it stays open.
  int CloseCode() const { return closeCode_; }

  // What preparation decided.
  std::int32_t Left() const { return left_; }
  std::int32_t Low() const { return low_; }
  std::int32_t Right() const { return right_; }
  std::int32_t High() const { return high_; }
  std::int32_t PictureWidth() const { return pictureWidth_; }
  std::int32_t PictureHeight() const { return pictureHeight_; }
  std::int32_t RenderWidth() const { return renderWidth_; }
  std::int32_t RenderHeight() const { return renderHeight_; }
  float DisplayFactor() const { return displayFactor_; }
  float AspectFactor() const { return aspectFactor_; }
  bool IntoMainView() const { return intoMainView_; }
  bool Saving() const { return saving_; }
  RenderRect TargetRect() const { return target_; }
  // The block shift of the pass running (blocks of 2^F pixels).
  int BlockShift() const { return shift_; }
  // The loop stopped early (Escape, or no work picture).
  bool Stopped() const { return stopped_; }

 private:
  // Preparation.
  void FitPicture();
  bool ChooseTarget();
  void PaintBlackBands();
  void FailPreparation();
  // The loop's paths.
  void RenderToDisk();
  void RenderProgressive();
  void AntiAliasPass(std::int32_t fromRow);
  bool RenderBlockRow(std::int32_t y, std::int32_t x, std::int32_t k, bool optimised, bool centre);
  void SampleCell(std::int32_t x, std::int32_t y, CLR& cell);
  void RecordStop();
  // Work picture and display copies.
  CLR& Cell(std::int32_t x, std::int32_t y) { return cells_[static_cast<std::size_t>(y - low_) * workWidth_ + (x - left_)]; }
  void CopyRows(std::int32_t workRow, std::int32_t first, std::int32_t last);
  void CopyDisplayBack();
  void CopyIntoMainView();
  void ShowPassProgress(std::int32_t k, std::int32_t y);
  void ShowAntiAliasProgress(std::int32_t y);
  void CheckSpace();
  double Seconds();
  void Close(int code);
  void FreeCopies();
  // The animation's steps.
  void PlaceCamera(std::int32_t frame);
  std::vector<std::uint8_t> DisplayCopy();
  void HandFrame(std::int32_t frame, const std::vector<std::uint8_t>* older, const std::vector<std::uint8_t>* next);
  bool ResumeAnimation(std::int32_t& frame);
  void ShowFrameProgress(std::int32_t frame);
  void AfterAnimationFrame(std::int32_t frame);
  void AbortAnimation(std::int32_t frame);

  RenderHost& host_;
  TPaysage& scene_;
  RenderSampler& sampler_;
  PixelAntiAliaser defaultAntiAliaser_;
  PixelAntiAliaser* antiAliaser_ = &defaultAntiAliaser_;
  std::int32_t firstFrame_, lastFrame_;
  bool fixedSize_;
  bool animation_;
  // The animation's kept frames: the older and the newer display copies.
  std::vector<std::uint8_t> older_, newer_;

  TGlobalInfo info_;
  TDrawInfo draw_;
  TArray<TLight*>* lights_ = nullptr;
  TCamera** cameras_ = nullptr;
  std::unique_ptr<RenderRowWriter> writer_;

  // The work picture: cells from (left, low), rows of right - left + 1.
  CLR* cells_ = nullptr;
  MemoryBlock workBlock_;
  std::size_t workWidth_ = 0;

  std::int32_t left_ = 0, low_ = 0, right_ = 0, high_ = 0;
  std::int32_t pictureWidth_ = 0, pictureHeight_ = 0;
  std::int32_t renderWidth_ = 0, renderHeight_ = 0;
  float displayFactor_ = 1;
  float aspectFactor_ = 1;
  RenderRect target_;

  // Put back by the clean-up (and by a failed preparation).
  std::int32_t keptWidth_ = 0, keptHeight_ = 0;
  std::int32_t keptArea_[4] = {};
  std::uint8_t keptSceneAreaSet_ = 0;
  std::int32_t keptSceneArea_[4] = {};
  VECFLOAT keptLight_, keptAmbient_;
  std::vector<Texture*> materialCopies_;
  std::vector<Texture*> cloudCopies_;
  std::vector<BasicObject*> selectionCopy_;
  bool suspended_ = false;

  // Set by the preparation only for a record that fits this render.
  bool resuming_ = false;
  ResumeStart resumeStart_;
  bool intoMainView_ = false;
  bool saving_ = false;
  bool areaUsed_ = false;
  bool optimised_ = false;
  bool stopped_ = false;
  bool noWorkPicture_ = false;
  std::int32_t stopRow_ = 0, stopStep_ = 0;
  int shift_ = 4;
  double rate_ = 0;
  std::int64_t startMs_ = 0;
  int closeCode_ = 0;
};
