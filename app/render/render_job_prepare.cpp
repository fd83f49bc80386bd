// The render's preparation: picture size, render area, target, the scene's
// light and materials for the render.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/platform/message_box.h"
#include "app/platform/render_quality.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/render_job.h"
#include "app/render/render_progress.h"
#include "app/render/render_sampler.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light.h"
#include "engine/materials/texture.h"

namespace {
// Width-to-height ratio of 4:3 that decides which side of the output size is kept. At or above it
// the width stays and the height follows, below it the reverse. From 640 x 480, a ratio of 2 gives
// 640 x 320 and a ratio of 1 gives 480 x 480.
constexpr double kWideAspect = 1.3333333333333333;

// Clears the flag as well as the rectangle. FitPicture reads the flag again at its end for
// areaUsed_, so a rejected area makes the render count as one of the whole picture.
void ClearSceneArea(TPaysage& scene) {
  scene.renderAreaSet = 0;
  std::fill(std::begin(scene.renderArea), std::end(scene.renderArea), 0);
}
}  // namespace

// Returns false only when ChooseTarget finds no target, and FailPreparation has then put the
// settings back. The order matters: settings are kept before FitPicture overwrites them,
// ChooseTarget needs the sizes FitPicture sets, and the scene's light, materials and clouds are
// altered only once a target is certain.
bool RenderJob::PrepareRender() {
  TEnvironment& env = EngineEnvironment();
  LastRenderState& last = CurrentLastRenderState();
  resuming_ = false;
  if (last.resumable) {
    // The record may come from a file: one that does not fit a render of
    // its own picture starts this render afresh.
    if (const std::optional<ResumeStart> start = ResumeStartOf(last, env.SavePicture != 0))
      resuming_ = true, resumeStart_ = *start;
    else
      last.resumable = 0;
  }
  stopped_ = noWorkPicture_ = optimised_ = false;

  // The drawing thread idle; the quality of the chosen preset.
  if (env.RenderIntoMainView && host_.MainViewHasContext()) host_.WaitDrawThreadIdle();
  host_.SetStatusText("");
  ApplyRenderQuality(true);
  // Has to follow ApplyRenderQuality, so that a resumed render goes on with the quality recorded
  // when it was stopped and not with the current preset.
  if (resuming_) env.quality = last.quality;

  // 3-5.
  keptWidth_ = env.OutputWidth;
  keptHeight_ = env.OutputHeight;
  keptArea_[0] = env.RenderAreaLeft, keptArea_[1] = env.RenderAreaBottom;
  keptArea_[2] = env.RenderAreaRight, keptArea_[3] = env.RenderAreaTop;
  // The scene's own area is kept too, because FitPicture clears it when it turns out empty or too
  // narrow.
  keptSceneAreaSet_ = scene_.renderAreaSet;
  std::copy(std::begin(scene_.renderArea), std::end(scene_.renderArea), keptSceneArea_);
  // Neutral value; FitPicture changes it only where the view is no taller in shape than the
  // picture.
  aspectFactor_ = 1.0f;
  host_.SuspendDrawThread();
  // Remembered so that FailPreparation resumes the drawing thread only if it was suspended here.
  suspended_ = true;
  selectionCopy_ = host_.Selection();

  // 6-7.
  FitPicture();
  if (!ChooseTarget()) {
    FailPreparation();
    return false;
  }

  // 8-9.
  RenderInProgress = true;
  host_.UpdateSceneWindow();
  host_.SetWaitCursor(true);
  host_.SetControlText(10087, ResolutionText(renderWidth_, renderHeight_));

  // Exposure.
  keptLight_ = scene_.lightColour;
  keptAmbient_ = scene_.ambientLightColour;
  // Exposure counts in powers of two: 0 leaves the light as it is, 1 doubles it, -1 halves it.
  const float f = std::pow(2.0f, scene_.exposure);
  // The balance moves light between the two sources while their factors still add up to 2f. With
  // exposure 1 and balance 1.5, f is 2, the light is multiplied by 3 and the ambient light by 1; a
  // balance of 1 treats both alike.
  const float light = f * scene_.lightBalance, ambient = f * (2 - scene_.lightBalance);
  scene_.lightColour = {scene_.lightColour.x * light, scene_.lightColour.y * light, scene_.lightColour.z * light};
  scene_.ambientLightColour = {scene_.ambientLightColour.x * ambient, scene_.ambientLightColour.y * ambient,
                               scene_.ambientLightColour.z * ambient};

  // 11-12.
  if (env.quality.samplesPerPass < 2) env.quality.samplesPerPass = 2;
  // Written as a negated comparison so that a NaN threshold is replaced as well; a plain test for
  // <= 0 would let it through.
  if (!(env.quality.threshold > 0)) env.quality.threshold = 1.0f;
  host_.SetStatusText("");
  if (!animation_) host_.SetControlText(10085, "0%");  // an animation's 10085 counts frames
  host_.WaitForEscapeRelease();
  host_.NotifyAttributesPanel();

  // Copies of what the engine's preparation alters; the cloud layers
  // by ascending altitude, for good.
  if (scene_.materials)
    for (Texture* m : *scene_.materials) materialCopies_.push_back(m ? new Texture(*m) : nullptr);
  if (scene_.cloudLayers) {
    TArray<CloudLayer*>& layers = *scene_.cloudLayers;
    const int n = layers.GetItemsInContainer();
    // Each exchange starts the scan again from the first layer, and the loop ends after a scan
    // without one. Altitudes 300, 100, 200 become 100, 300, 200, then 100, 200, 300. The strict
    // comparison leaves equal altitudes in place, without which the loop would never end. A null
    // entry is not compared, so layers do not move across it.
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (int i = 0; i + 1 < n; ++i) {
        CloudLayer* a = layers[i];
        CloudLayer* b = layers[i + 1];
        if (a && b && a->altitude > b->altitude) {
          // The contents change places, not the pointers, so each array slot keeps its object but
          // a pointer to a layer may now find another layer's values.
          CloudLayer temporary;
          temporary = *a;
          *a = *b;
          *b = temporary;
          exchanged = true;
          break;
        }
      }
    }
    // Copied after the sorting, so that copy i belongs to layer i in its new order. Layers without
    // a material get a null entry to keep the indices in step.
    for (CloudLayer* l : layers) cloudCopies_.push_back(l && l->material ? new Texture(*l->material) : nullptr);
  }

  // The engine's preparation of the frame.
  info_ = TGlobalInfo{};
  info_.scene = &scene_;
  lights_ = new TArray<TLight*>(4, 0, 4);
  info_.lights = lights_;
  // Comes after the exposure, the quality limits and the sorting, so the sampler is prepared from
  // the scene as it will be rendered, with the aspect factor from FitPicture.
  sampler_.Prepare(host_.EngineWindow(), info_, draw_, aspectFactor_);

  // 16.
  startMs_ = host_.NowMs() - (resuming_ ? std::int64_t{last.elapsedSeconds} * 1000 : 0);
  host_.SetWaitCursor(true);
  host_.UpdatePilot();
  MainViewRenderShown = intoMainView_ && !saving_;
  return true;
}

// The program as before the render: the settings' picture size and area
// (the choice of the picture size changed them) and the scene's area too.
void RenderJob::FailPreparation() {
  // Undoes what PrepareRender did up to ChooseTarget. Light, materials and cloud layers need no
  // restoring, since they are changed only after that call has succeeded.
  TEnvironment& env = EngineEnvironment();
  writer_.reset();
  if (suspended_) host_.ResumeDrawThread();
  suspended_ = false;
  selectionCopy_.clear();
  ApplyRenderQuality(false);
  env.OutputWidth = keptWidth_;
  env.OutputHeight = keptHeight_;
  env.RenderAreaLeft = keptArea_[0], env.RenderAreaBottom = keptArea_[1];
  env.RenderAreaRight = keptArea_[2], env.RenderAreaTop = keptArea_[3];
  scene_.renderAreaSet = keptSceneAreaSet_;
  std::copy(std::begin(keptSceneArea_), std::end(keptSceneArea_), scene_.renderArea);
  Close(2);
}

// Sets the picture size, the area to compute and the aspect factor. The bounds left_ to right_ and
// low_ to high_ are inclusive, with rows counted from the bottom, while the scene's area counts
// them from the top. The results also go into the environment's settings, which is why
// PrepareRender keeps those first.
void RenderJob::FitPicture() {
  TEnvironment& env = EngineEnvironment();
  const LastRenderState& last = CurrentLastRenderState();
  // Height over width of the wanted picture, to be compared with h, the same ratio of the view.
  const float q = 1.0f / GetPictureAspectRatio(scene_);
  const RenderRect view = host_.MainViewRect();
  const std::int32_t viewWidth = view.right - view.left, viewHeight = view.bottom - view.top;
  // An empty view has no shape to fit: such a render goes to the display window.
  const bool viewUsable = viewWidth > 0 && viewHeight > 0;
  const float h = viewUsable ? static_cast<float>(viewHeight) / static_cast<float>(viewWidth) : 0.0f;
  intoMainView_ = env.RenderIntoMainView && viewUsable;
  saving_ = env.SavePicture != 0;
  const std::int32_t* area = scene_.renderArea;  // left, top, right, bottom
  std::int32_t width = env.OutputWidth, height = env.OutputHeight;

  if (intoMainView_) {
    target_ = view;
    // The view's right and bottom name its last pixel: a view of 0, 0, 63, 47 has 64 columns and
    // 48 rows.
    const std::int32_t w = viewWidth + 1, v = viewHeight + 1;
    width = w, height = v;
    if (scene_.renderAreaSet) {
      left_ = std::max(0, area[0]);
      // Turns the rows upside down; the area's bottom is exclusive. With v = 48, top 7 and bottom
      // 41 give low_ = 48 - 41 = 7 and high_ = 48 - 7 - 1 = 40.
      low_ = std::max(0, v - area[3]);
      right_ = std::min(area[2], w - 1);
      high_ = std::min(v - area[1] - 1, v - 1);
      if (left_ >= right_) left_ = 0, right_ = w - 1, ClearSceneArea(scene_);
      if (low_ >= high_) low_ = 0, high_ = v - 1, ClearSceneArea(scene_);
      if (h <= q) aspectFactor_ = h / q;
    } else if (h > q) {
      // The view is taller in shape than the picture, so d rows are left out below and above. With
      // 64 x 48 pixels and q = 0.5, h is 47/63, d is 7.75 and the rows are 7 to 39.
      const float d = static_cast<float>(w - 1) * 0.5f * (h - q);
      left_ = 0, right_ = w - 1;
      low_ = static_cast<std::int32_t>(d);
      high_ = static_cast<std::int32_t>(static_cast<float>(v - 1) - d);
    } else {
      aspectFactor_ = h / q;
      // The view is as wide in shape as the picture or wider, so d columns are left out on either
      // side. With 64 x 48 pixels and q = 0.8, d is about 2.1 and the columns are 2 to 60.
      const float d = static_cast<float>(v - 1) * 0.5f * (1 / h - 1 / q);
      left_ = static_cast<std::int32_t>(d);
      right_ = static_cast<std::int32_t>(static_cast<float>(w - 1) - d);
      low_ = 0, high_ = v - 2;
      height = v - 1;
    }
  } else {
    bool fitted = false;
    if (scene_.renderAreaSet) {
      const std::int32_t areaWidth = area[2] - area[0], areaHeight = area[3] - area[1];
      if (areaWidth <= 0 || areaHeight <= 0) {
        ClearSceneArea(scene_);  // an empty area: the whole picture
      } else if (viewUsable) {
        target_ = view;
        // The output size first takes the area's shape, then grows until the area alone fills it.
        // For 640 x 480 output, a view 640 x 480 across and an area of 320 x 160, the height
        // becomes 320 and the whole picture 1280 x 960, of which the area covers 640 x 320.
        const float a = static_cast<float>(areaWidth) / static_cast<float>(areaHeight);
        if (a >= kWideAspect)
          height = static_cast<std::int32_t>(static_cast<float>(width) / a);
        else
          width = static_cast<std::int32_t>(a * static_cast<float>(height));
        width = static_cast<std::int32_t>(static_cast<float>(width) * static_cast<float>(viewWidth) / static_cast<float>(areaWidth));
        height = static_cast<std::int32_t>(static_cast<float>(height) * static_cast<float>(viewHeight) /
                                           static_cast<float>(areaHeight));
        const float sx = static_cast<float>(width) / static_cast<float>(viewWidth);
        const float sy = static_cast<float>(height);
        left_ = std::max(0, static_cast<std::int32_t>(sx * static_cast<float>(area[0])));
        // The 0.1 taken off here and added for high_ makes truncation widen the range of rows
        // instead of losing one to a rounding error.
        low_ = static_cast<std::int32_t>(
            std::max(0.0f, (1 - static_cast<float>(area[3]) / static_cast<float>(viewHeight)) * sy - 0.1f));
        right_ = static_cast<std::int32_t>(std::min(sx * static_cast<float>(area[2]), static_cast<float>(width - 1)));
        high_ = std::min(
            static_cast<std::int32_t>((1 - static_cast<float>(area[1]) / static_cast<float>(viewHeight)) * sy + 0.1f),
            height - 1);
        if (left_ >= right_) left_ = 0, right_ = width - 1, ClearSceneArea(scene_);
        if (low_ >= high_) low_ = 0, high_ = height - 1, ClearSceneArea(scene_);
        if (h <= q) aspectFactor_ = h / q;
        fitted = true;
      }
    }
    if (!fitted) {
      if (!fixedSize_) {
        // The added 0.1 keeps a quotient such as 479.99997 from being truncated to 479. A fixed
        // size skips this and is used as given.
        const float a = GetPictureAspectRatio(scene_);
        if (a >= kWideAspect)
          height = static_cast<std::int32_t>(static_cast<float>(width) / a + 0.1f);
        else
          width = static_cast<std::int32_t>(static_cast<float>(height) * a + 0.1f);
      }
      left_ = 0, right_ = width - 1, low_ = 0, high_ = height - 1;
    }
  }
  // The recorded area and size replace those just worked out, since the pixels already computed
  // belong to them.
  if (resuming_) {
    left_ = last.area[0], low_ = last.area[1], right_ = last.area[2], high_ = last.area[3];
    width = last.pictureWidth, height = last.pictureHeight;
  }
  pictureWidth_ = width, pictureHeight_ = height;
  env.OutputWidth = width, env.OutputHeight = height;
  env.RenderAreaLeft = left_, env.RenderAreaBottom = low_, env.RenderAreaRight = right_, env.RenderAreaTop = high_;
  // Read only now, because the checks above may have dropped the area.
  areaUsed_ = scene_.renderAreaSet != 0;
  if (intoMainView_ || !areaUsed_)
    renderWidth_ = width, renderHeight_ = height;
  else
    renderWidth_ = right_ - left_, renderHeight_ = high_ - low_;
}

// Saving to a file comes before the main view, and the display window is the last choice. Returns
// false when the user declines or no row writer can be opened.
bool RenderJob::ChooseTarget() {
  TEnvironment& env = EngineEnvironment();
  DisplayPicture& display = host_.Display();
  if (saving_) {
    host_.ShowPilot(false);
    RenderPictureOutput output{scene_.outputPicturePath, scene_.pictureFormat, scene_.pictureDepth, scene_.pictureQuality,
                         scene_.pictureDither != 0};
    // A batch run was told where the picture goes: it replaces what is there.
    if (!resuming_ && !host_.BatchResume()) {
      // Yes replaces the file, No asks for another name and checks that one too, and Cancel or a
      // dismissed save dialog gives up the render.
      while (host_.FileExists(output.path)) {
        const int answer = MessageBoxResArg(50104, output.path.c_str(), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdYes) break;
        if (answer != kIdNo || !host_.SavePictureAs(output)) return false;
        std::snprintf(scene_.outputPicturePath, sizeof scene_.outputPicturePath, "%s", output.path.c_str());
        scene_.pictureFormat = output.format, scene_.pictureDepth = output.depth;
        scene_.pictureQuality = output.quality, scene_.pictureDither = output.dither ? 1 : 0;
      }
    }
    RowWriterRequest request;
    if (intoMainView_ || areaUsed_)
      request.width = right_ - left_, request.height = high_ - low_;
    else
      request.width = pictureWidth_, request.height = pictureHeight_;
    request.output = output;
    request.resume = resuming_;
    writer_ = host_.OpenRowWriter(request);
    return writer_ != nullptr;
  }
  if (intoMainView_) {
    host_.PrepareMainView();
    target_ = host_.MainViewRect();
    // A resumed render goes on with the picture it already has, so that is not sized again.
    if (!resuming_) host_.SizeDisplayPicture(pictureWidth_, pictureHeight_, !areaUsed_, false);
    host_.ShowDisplay(false);
    // The bounds are inclusive but this rectangle's right and bottom are not, hence the added 1.
    display.DisplayRect = {left_, low_, right_ + 1, high_ + 1};
    host_.ShowPilot(false);
    if (!areaUsed_) PaintBlackBands();
    return true;
  }
  const ScreenMetrics screen = host_.Screen();
  // Stays 1 for an empty picture, which avoids a division by zero. Otherwise the picture is only
  // ever shrunk: 64 x 48 on a 32 x 24 screen gives 0.5.
  float s = 1.0f;
  if (renderWidth_ > 0 && renderHeight_ > 0)
    s = std::min({static_cast<float>(screen.width) / static_cast<float>(renderWidth_),
                  static_cast<float>(screen.height) / static_cast<float>(renderHeight_), 1.0f});
  // An animation's frames have the outputs' size: s = 1, no question.
  if (s < 1 && !animation_ && MessageBoxRes(50015, kMbOkCancel | kMbIconQuestion) == kIdCancel) return false;
  if (fixedSize_ || animation_) s = 1.0f;
  displayFactor_ = s;
  const std::int32_t shownWidth = static_cast<std::int32_t>(static_cast<float>(renderWidth_) * s);
  const std::int32_t shownHeight = static_cast<std::int32_t>(static_cast<float>(renderHeight_) * s);
  if (!resuming_) host_.SizeDisplayPicture(shownWidth, shownHeight, !areaUsed_, false);
  display.DisplayRect = {0, 0, shownWidth, shownHeight};
  const WindowFrame frame = host_.DisplayFrame();
  // Centres the picture itself and not the window, by moving the window back by its frame and
  // caption. On a screen 1024 wide, a picture of 640 and a frame of 4 give 192 - 5 - 4 = 183.
  host_.MoveDisplay(static_cast<std::int32_t>((screen.width - shownWidth) / 2.0 - 5 - frame.frameWidth),
                    static_cast<std::int32_t>((screen.height - shownHeight) / 2.0 - 5 - frame.frameHeight -
                                              frame.captionHeight));
  target_ = {0, 0, shownWidth, shownHeight};
  host_.ShowDisplay(true);
  host_.ShowPilot(true);
  (void)env;
  return true;
}

// Black, in the view's picture, outside the area: the columns before left
// and from right on, the rows below low and above high.
void RenderJob::PaintBlackBands() {
  const PictureBits view = host_.MainViewPicture();
  // Without a picture there is nothing to paint and the render goes on.
  if (!view.bits) return;
  for (std::int32_t r = 0; r < view.height; ++r) {
    std::uint8_t* row = view.Row(r);
    if (r < low_ || r > high_) {
      // Three bytes per pixel; only the pixels are cleared, not any padding after them.
      std::memset(row, 0, static_cast<std::size_t>(view.width) * 3);
      continue;
    }
    for (std::int32_t x = 0; x < view.width; ++x)
      if (x < left_ || x >= right_) std::memset(row + 3 * x, 0, 3);
  }
}
