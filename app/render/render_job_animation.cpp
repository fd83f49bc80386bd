// The animation driver: frames first..last rendered into the display
// picture, smoothed in space and time and handed to the animation slots one
// frame late, once the next frame exists; an abort leaves a state file
// beside the output from which the next render of that output resumes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

#include "app/platform/message_box.h"
#include "app/render/animation_output.h"
#include "app/render/animation_state.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/render_job.h"
#include "app/render/smooth_frame.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"

namespace {

// Text past 95 characters is cut by snprintf rather than overrunning the buffer.
std::string Format(const char* format, int a, int b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// The frame number is turned into seconds before the camera is asked for its position, so frame 15
// at 10 frames a second is placed at 1.5. A frame rate of zero or less puts every frame at time 0
// instead of dividing by it.
void RenderJob::PlaceCamera(std::int32_t frame) {
  scene_.currentTime = scene_.frameRate > 0 ? static_cast<float>(frame) / scene_.frameRate : 0.0f;
  TDrawInfo place;
  place.scene = &scene_;
  place.clipAltitude = -100000;
  if (TCamera* camera = GetActiveCamera(&place)) camera->GetObjectAtTime(&place, scene_.currentTime);
}

// The copy takes the smaller of the header's size and the block's, so it cannot read past the
// block. Without a picture it is empty, which HandFrame takes as nothing to hand out.
std::vector<std::uint8_t> RenderJob::DisplayCopy() {
  MemoryBlock& block = host_.Display().Block();
  if (block.IsEmpty()) return {};
  BlockLock lock(block);
  const auto* bytes = static_cast<const std::uint8_t*>(lock.Bytes());
  const std::size_t size = host_.Display().Header().sizeImage;
  return std::vector<std::uint8_t>(bytes, bytes + std::min(size, block.Size()));
}

// The frame handed out is the one in newer_, whatever the caller passes as its neighbours; frame
// is only the number that goes with it. After an abort lastFrame_ is negative and nothing goes
// out. A neighbour that is null or of another size is treated as absent, so the smoothing then
// does without it.
void RenderJob::HandFrame(std::int32_t frame, const std::vector<std::uint8_t>* older,
                          const std::vector<std::uint8_t>* next) {
  if (lastFrame_ < 0 || newer_.empty()) return;
  const DisplayPicture& display = host_.Display();
  const std::size_t stride = DisplayPicture::RowBytes(display.Width());
  const std::size_t size = newer_.size();
  // SmoothFrame works through height rows of stride bytes, so a buffer shorter than that is not
  // passed on.
  if (stride * static_cast<std::size_t>(std::max(display.Height(), 0)) > size) return;
  auto usable = [size](const std::vector<std::uint8_t>* v) { return v && v->size() == size ? v->data() : nullptr; };
  std::vector<std::uint8_t> out(size);
  SmoothFrame(newer_.data(), usable(older), usable(next), display.Width(), display.Height(), stride, out.data());
  if (AnimationFrameCallback)
    AnimationFrameCallback(&scene_, frame, reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()));
}

// Both numbers count from the first frame, so the range 2..6 starts at "0 of 4". The time left
// extends the pace so far: at frame 3 the share is 1/4, and 60 seconds elapsed give 60 / 0.25 - 60
// = 180 seconds, shown as 0h03'.
void RenderJob::ShowFrameProgress(std::int32_t frame) {
  const int done = frame - firstFrame_, count = lastFrame_ - firstFrame_;
  host_.SetControlText(10085, Format("Rendering frame %d of %d", done, count));
  if (frame == firstFrame_ || count <= 0) {
    host_.SetControlText(120, "Progress: 0% - Time left: Processing");
    return;
  }
  const double e = Seconds();
  const double p = static_cast<double>(done) / count;
  const double left = p > 0 ? e / p - e : 0;
  const int hours = static_cast<int>(left / 3600);
  const int minutes = static_cast<int>(left / 60 - hours * 60);
  char text[96];
  std::snprintf(text, sizeof text, "Progress: %.0f%% - Time left: %dh%02d'", p * 100, hours, minutes);
  host_.SetControlText(120, text);
}

// Ends the frame's work picture and settles a stop. Yes to the question aborts the whole
// animation; No renders the same frame again from the recorded stop, with the cells taken back
// from the display picture.
void RenderJob::AfterAnimationFrame(std::int32_t frame) {
  // Each frame allocates its own work picture; the frame's is in the display.
  workBlock_.Free();
  // The pointer led into the block just freed.
  cells_ = nullptr;
  if (stopped_ && CurrentLastRenderState().resumable) {
    host_.WaitForEscapeRelease();
    if (MessageBoxRes(50022, kMbYesNo | kMbIconQuestion) == kIdYes) {
      AbortAnimation(frame);
      return;
    }
    // Escape may be down again from the message box, and the render loop polls it after each cell,
    // so a key still held would stop the frame again at once.
    host_.WaitForEscapeRelease();
    // The frame goes on from where it stopped.
    if (const std::optional<ResumeStart> start = ResumeStartOf(CurrentLastRenderState(), false)) {
      resuming_ = true;
      resumeStart_ = *start;
    }
    RenderFrame(frame);
    return;
  }
  // Otherwise the next frame would begin at this frame's stop instead of at the coarsest pass.
  resuming_ = false;
  if (lastFrame_ >= 0) host_.SetControlText(10085, Format("Saving frame %d of %d", frame - firstFrame_, lastFrame_ - firstFrame_));
}

// A stop in the first frame writes no file, so the next render starts afresh. Later the pictures
// go in a fixed order that ResumeAnimation relies on: the partial display, older_, and from the
// third frame on newer_ as well.
void RenderJob::AbortAnimation(std::int32_t frame) {
  if (frame > firstFrame_) {
    AnimationState state;
    state.currentTime = scene_.currentTime;
    state.animationStart = scene_.animationReserved;
    state.animationEnd = scene_.sequenceEndTime;
    state.framesPerSecond = scene_.frameRate;
    state.otherRate = scene_.animationValue;
    state.sequenceFlag = scene_.animationFlag;
    state.frame = frame;
    state.first = firstFrame_;
    state.last = lastFrame_;
    state.render = CurrentLastRenderState();
    const std::vector<std::uint8_t> display = DisplayCopy();
    std::vector<const std::uint8_t*> pictures = {display.data()};
    if (frame > firstFrame_) pictures.push_back(older_.data());
    if (frame > firstFrame_ + 1) pictures.push_back(newer_.data());
    // Pictures of unequal size could not be matched up on resuming, so in that case no state file
    // is written and the abort goes on without one.
    bool whole = display.size() == state.ImageSize() && older_.size() == display.size() &&
                 (frame <= firstFrame_ + 1 || newer_.size() == display.size());
    if (whole) WriteAnimationState(MakeResumeFileName(scene_.animationPath), state, pictures);
  }
  // The negative last frame is the abort signal: it ends the loops in RenderAnimation, makes
  // HandFrame do nothing and keeps the state file from being removed.
  lastFrame_ = -1;
  Close(1);
}

// Restores the scene's timing, the stop record, the display and the kept frames, in that order,
// and sets frame to the one that was interrupted. On false the caller skips its own EndRender, so
// each failing path here has to undo what it had prepared.
bool RenderJob::ResumeAnimation(std::int32_t& frame) {
  AnimationState state;
  std::vector<std::vector<std::uint8_t>> pictures;
  const std::string path = MakeResumeFileName(scene_.animationPath);
  if (!ReadAnimationState(path, &state, &pictures)) return false;
  scene_.currentTime = state.currentTime;
  scene_.animationReserved = state.animationStart;
  scene_.sequenceEndTime = state.animationEnd;
  scene_.frameRate = state.framesPerSecond;
  scene_.animationValue = state.otherRate;
  scene_.animationFlag = state.sequenceFlag;
  frame = state.frame;
  firstFrame_ = state.first;
  lastFrame_ = state.last;
  LastRenderState& last = CurrentLastRenderState();
  last = state.render;
  // The flag is set whatever the file recorded; RenderAnimation clears it again if this method
  // returns false.
  last.resumable = 1;
  const std::int32_t w = state.render.display[2] - state.render.display[0];
  const std::int32_t h = state.render.display[3] - state.render.display[1];
  host_.SizeDisplayPicture(w, h, true, false);
  host_.Display().DisplayRect = {state.render.display[0], state.render.display[1], state.render.display[2],
                                 state.render.display[3]};
  PlaceCamera(frame);
  // The recorded size, whatever the settings say now.
  TEnvironment& env = EngineEnvironment();
  const std::int32_t keptWidth = env.OutputWidth, keptHeight = env.OutputHeight;
  env.OutputWidth = state.render.pictureWidth;
  env.OutputHeight = state.render.pictureHeight;
  const bool prepared = PrepareRender();
  keptWidth_ = keptWidth, keptHeight_ = keptHeight;  // the clean-up puts the settings' size back
  // EndRender is not reached on this path, so the output size is put back by hand.
  if (!prepared) {
    env.OutputWidth = keptWidth, env.OutputHeight = keptHeight;
    if (AnimationEndCallback) AnimationEndCallback();
    Close(2);
    return false;
  }
  {
    // The partial frame has to be in the display before the render loop starts, because
    // CopyDisplayBack reads the cells from there.
    MemoryBlock& block = host_.Display().Block();
    if (!block.IsEmpty()) {
      BlockLock lock(block);
      std::memcpy(lock.Bytes(), pictures[0].data(), std::min(pictures[0].size(), block.Size()));
    }
  }
  // A stop in the second frame stored two pictures, a later one three. An empty newer_ is fine in
  // the second frame, since RenderAnimation fills it before anything is handed out.
  older_ = pictures.size() > 1 ? pictures[1] : std::vector<std::uint8_t>();
  newer_ = pictures.size() > 2 ? pictures[2] : std::vector<std::uint8_t>();
  if (!host_.ReinstallAnimationOutput(scene_.animationPath, frame - 1, lastFrame_)) {
    // The render is over before any frame: everything prepared is put back.
    lastFrame_ = -1;
    EndRender();
    Close(1);
    return false;
  }
  return true;
}

// Frames 0..3 run like this: 0 is rendered and handed out at once; 1 is rendered and held; 2 is
// rendered and 1 goes out between 0 and 2; 3 is rendered and 2 goes out; after the loop 3 goes out
// with 2 alone. There is no early return, so the settings, callbacks and palettes are put back on
// every path.
void RenderJob::RenderAnimation() {
  host_.HidePalettes(true);
  TEnvironment& env = EngineEnvironment();
  // An animation goes into the display window only.
  const std::uint8_t keptMainView = env.RenderIntoMainView, keptSave = env.SavePicture;
  env.RenderIntoMainView = 0;
  env.SavePicture = 0;
  std::int32_t f = firstFrame_;
  PlaceCamera(f);
  const bool resumed = ::access(MakeResumeFileName(scene_.animationPath).c_str(), F_OK) == 0;
  bool going = true;
  if (resumed) {
    going = ResumeAnimation(f);
    if (!going) CurrentLastRenderState().resumable = 0;
  } else if (CurrentLastRenderState().resumable = 0; !PrepareRender()) {
    if (AnimationEndCallback) AnimationEndCallback();
    Close(2);
    going = false;
  }
  if (going) {
    // Only a fresh render gets here, since a state file is written only for later frames.
    if (f == firstFrame_) {
      RenderFrame(f);
      newer_ = DisplayCopy();
      HandFrame(f, nullptr, nullptr);
      older_ = newer_;
      ++f;
      PlaceCamera(f);
    }
    // The second frame is held back until the third exists. Its camera was placed just above, or
    // by ResumeAnimation.
    if (f == firstFrame_ + 1 && f <= lastFrame_) {
      RenderFrame(f);
      newer_ = DisplayCopy();
      ++f;
    }
    while (f <= lastFrame_) {
      PlaceCamera(f);
      RenderFrame(f);
      // An abort inside RenderFrame has already stored older_ and newer_, and the display holds
      // only part of a frame.
      if (lastFrame_ >= 0) {
        const std::vector<std::uint8_t> display = DisplayCopy();
        HandFrame(f - 1, &older_, &display);
        older_ = std::move(newer_);
        newer_ = display;
      }
      ++f;
    }
    const bool aborted = lastFrame_ < 0;
    // The last frame has no successor. The test against firstFrame_ keeps a one-frame animation
    // from handing its only frame out twice.
    if (!aborted && f - 1 > firstFrame_) HandFrame(f - 1, &older_, nullptr);
    older_.clear();
    newer_.clear();
    EndRender();
    // An output that could not be written whole says so once, at its end.
    if (AnimationEndCallback && !AnimationEndCallback())
      MessageBoxResArg(50101, scene_.animationPath, kMbOk | kMbIconError);
    if (!aborted) ::unlink(MakeResumeFileName(scene_.animationPath).c_str());
  }
  ClearAnimationCallbacks();
  env.RenderIntoMainView = keptMainView;
  env.SavePicture = keptSave;
  host_.HidePalettes(false);
}
