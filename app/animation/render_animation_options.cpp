/*
 * Lets the user set up an animation render, working directly on the scene and the shared engine
 * environment, not on copies. The constructor takes a snapshot of both, SetupWindow builds and
 * fills the controls, and later control events pass through EvCommand to Handle, which writes the
 * state and refreshes the dependent fields. OK and Resume both run Close, which turns the controls
 * into a final frame size and frame range; OK then also sets up the output, while Cancel writes
 * the snapshot back. Ready is 0 while code fills controls, so that the events this raises are not
 * taken for user input.
 */
#include "app/animation/render_animation_options.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/animation/animation_length.h"
#include "app/animation/avi_options_dialog.h"
#include "app/animation/picture_sequence.h"
#include "app/platform/c_locale.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/platform/render_quality.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "app/platform/ui_context.h"
#include "app/render/animation_output.h"
#include "app/render/render_options_dialog.h"
#include "app/render/save_picture_dialog.h"
#include "app/scenewindow/kor_child.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"
#include "travo/avi_output.h"

namespace {

// The ratio at which the leading dimension changes: from 4:3 upwards the width is kept and the
// height derived, below it the height is kept and the width derived.
constexpr double kFourThirds = 1.3333333333333333;
// Row i belongs to the radio kSizeIds[i]. Captions take only the leading number of a pair and
// derive the other from the ratio, so the second row reads 640x360 at 16:9 and 320x480 at 2:3.
constexpr int kSizes[5][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1600, 1200}};
// The aspect preset under which a typed width and height are both stored as they stand, neither
// being derived from the other.
constexpr int kFreeAspect = 21;
// Entry i belongs to kRateIds[i]. The fourth radio has no entry because its rate is typed.
constexpr float kRates[3] = {5, 15, 24};

// With the point whatever locale the user runs in: Qt sets it from the
// environment.
std::string Format(const char* format, double value) {
  CNumericScope point;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Reads a leading whole number from the first ten characters. atol stops at the first character
// that does not fit, so "640px" gives 640, and empty or non-numeric text gives 0.
long Typed(const std::string& text) { return std::atol(text.substr(0, 10).c_str()); }

// An area whose edges coincide or are swapped counts as not in use. UpdateSizeLabels relies on
// this when it divides by the area's height.
bool AreaInUse(const TPaysage& scene) {
  return scene.renderAreaSet && scene.renderArea[2] - scene.renderArea[0] > 0 &&
         scene.renderArea[3] - scene.renderArea[1] > 0;
}

// Both slash styles and a drive letter with a colon count on every platform, so "C:out.avi" is
// absolute too. The cast is needed because isalpha is undefined for negative char values.
bool IsAbsolute(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// A path longer than the scene's buffer is cut but still terminated. Code that goes on to use the
// path therefore reads it back from the scene.
void SetPath(TPaysage& scene, const std::string& path) {
  std::snprintf(scene.animationPath, sizeof scene.animationPath, "%s", path.c_str());
}

}  // namespace

std::string TRenderAnimationOptions::StoredPath(const std::string& typed) {
  if (IsAbsolute(typed)) return typed;
  return ProgramFolder() + "/Animations/" + typed;
}

TRenderAnimationOptions::TRenderAnimationOptions(TKorChild& window)
    : TDialogKorChild(&window, "RenderAnimationOptions", 10003),
      window_(window),
      scene_(window.Scene),
      savedSettings_(EngineEnvironment()),
      savedBlock_{window.Scene.currentTime, window.Scene.animationReserved, window.Scene.sequenceEndTime,
                  window.Scene.frameRate, window.Scene.animationValue},
      savedFlag_(window.Scene.animationFlag),
      savedPath_(window.Scene.animationPath) {
  // Comes after the snapshot in the initializer list, so Cancel brings back the earlier value
  // while OK and Resume leave it at 0.
  EngineEnvironment().RenderIntoMainView = 0;
}

// The table is built once and shared by all instances; an id it does not hold falls through to the
// base class.
CommandCall TRenderAnimationOptions::Find(int id, int code) {
  using Table = ResponseTable<TRenderAnimationOptions>;
  static const Table table = {
      Table::Command(1, &TRenderAnimationOptions::CmOk),
      Table::Command(2, &TRenderAnimationOptions::CmCancel),
      Table::Command(kIdBrowse, &TRenderAnimationOptions::EvBrowse),
      Table::Command(kIdOptions, &TRenderAnimationOptions::EvOptions),
      Table::Command(kIdEdit, &TRenderAnimationOptions::EvEdit),
      Table::Command(kIdResume, &TRenderAnimationOptions::EvResume),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKorChild::Find(id, code);
}

// Buttons, and commands that come without a control, go to the base class whatever Ready says.
// What remains is a change in a radio or an edit, which goes to Handle.
void TRenderAnimationOptions::EvCommand(int id, int code, QWidget* control) {
  if (id == 1 || id == 2 || id == kIdHelp || id == kIdBrowse || id == kIdOptions || id == kIdEdit ||
      id == kIdResume || !control) {
    TDialogKorChild::EvCommand(id, code, control);
    return;
  }
  if (!Ready) return;
  // Handle writes to other controls, and their change events must not re-enter it. Typing a start
  // frame rewrites the start time, which would otherwise rewrite the frame being typed.
  Ready = 0;
  Handle(id);
  Ready = 1;
}

void TRenderAnimationOptions::SetupWindow() {
  // The render quality stays switched on while the dialog is open; OK, Resume and Cancel each
  // switch it off again as they end it.
  ApplyRenderQuality(true);
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Animation Render Options");
  auto* outer = new QVBoxLayout(w);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout, *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  outer->addLayout(columns);
  const auto group = &AddGroup;
  auto add = [this](QBoxLayout* layout, QWidget* control, int id) {
    AddControl(layout, control);
    if (id) Bind(control, id);
  };
  // The count limits the width of the field on screen, not the number of characters it accepts.
  auto edit = [](int chars) {
    auto* field = new QLineEdit;
    field->setMaximumWidth(field->fontMetrics().averageCharWidth() * chars);
    return field;
  };

  QVBoxLayout* file = group("Animation file", left);
  auto* fileRow = new QHBoxLayout;
  file->addLayout(fileRow);
  add(fileRow, new QLineEdit, kIdPath);
  add(fileRow, new QPushButton("Browse"), kIdBrowse);
  add(fileRow, new QPushButton("Options"), kIdOptions);

  QVBoxLayout* rate = group("Frame rate", left);
  const char* rateNames[] = {"5 frames per second", "15 frames per second", "24 frames per second"};
  for (int i = 0; i < 3; ++i) add(rate, new QRadioButton(rateNames[i]), kRateIds[i]);
  auto* otherRate = new QHBoxLayout;
  rate->addLayout(otherRate);
  add(otherRate, new QRadioButton("Other:"), kRateIds[3]);
  add(otherRate, edit(13), kIdOtherRate);
  add(otherRate, new QLabel("frames per second"), kIdOtherRateLabel);
  otherRate->addStretch();

  QVBoxLayout* frames = group("Frames", left);
  add(frames, new QRadioButton("Render complete animation"), kIdComplete);
  add(frames, new QRadioButton("Render sequence"), kIdSequence);
  auto* grid = new QHBoxLayout;
  frames->addLayout(grid);
  for (auto [label, id] : {std::pair{"Start frame", kIdStartFrame}, std::pair{"End frame", kIdEndFrame},
                           std::pair{"Start time", kIdStartTime}, std::pair{"End time", kIdEndTime}}) {
    auto* column = new QVBoxLayout;
    grid->addLayout(column);
    column->addWidget(new QLabel(label));
    add(column, edit(8), id);
  }

  QVBoxLayout* presets = group("Render quality", right);
  const char* presetNames[] = {"Sketch", "Preview", "Final", "Broadcast", "Ultra", "User settings"};
  for (std::size_t i = 0; i < kPresetIds.size(); ++i) add(presets, new QRadioButton(presetNames[i]), kPresetIds[i]);
  add(presets, new QPushButton("Edit"), kIdEdit);

  QVBoxLayout* size = group("Picture size", right);
  add(size, new QRadioButton("Full screen"), kIdFullScreen);
  // Created without captions, since these depend on the scene's ratio; UpdateSizeLabels writes
  // them.
  for (std::size_t i = 0; i < kSizeIds.size(); ++i) add(size, new QRadioButton, kSizeIds[i]);
  auto* otherRow = new QHBoxLayout;
  size->addLayout(otherRow);
  add(otherRow, new QRadioButton("Other:"), kIdOtherSize);
  add(otherRow, edit(7), kIdWidth);
  add(otherRow, edit(7), kIdHeight);

  add(outer, new QPushButton("Resume animation render"), kIdResume);
  AddOkCancelHelp(*this, outer);
  // Auto-exclusion works among buttons with the same parent, so each group box keeps one choice
  // independent of the other boxes.
  for (QGroupBox* box : w->findChildren<QGroupBox*>())
    for (QRadioButton* radio : box->findChildren<QRadioButton*>()) radio->setAutoExclusive(true);

  const TEnvironment& env = EngineEnvironment();
  // The path edit must be filled before UpdateResume, which stores the edit's text in the scene;
  // the other way round it would store a path made from an empty name.
  FillControls();
  UpdateResume();
  // Both fields need their numbers before UpdateSizeLabels derives one from the other. With 640
  // and 480 at 16:9 the width stays and the height becomes 360.
  SetText(kIdWidth, std::to_string(static_cast<unsigned>(env.OutputWidth)));
  SetText(kIdHeight, std::to_string(static_cast<unsigned>(env.OutputHeight)));
  UpdateSizeLabels(true);
  const float fps = scene_.frameRate;
  int rateId = kRateIds[3];
  // The exact comparison works because 5, 15 and 24 have exact float values. Any other rate, such
  // as 25 or 29.97, selects the Other radio.
  for (int i = 0; i < 3; ++i)
    if (fps == kRates[i]) rateId = kRateIds[i];
  Check(rateId, true);
  SetText(kIdOtherRate, Format("%f", fps));
  // FillControls ran before a rate radio was checked, so the typed rate and its label get their
  // enabled state here.
  Enable(kIdOtherRate, rateId == kRateIds[3]);
  Enable(kIdOtherRateLabel, rateId == kRateIds[3]);
  Ready = 1;
}

// Shows the scene and environment in the controls and enables fields by the radios already
// checked. It leaves the rate radios, the size radios and the Resume button alone, so callers set
// those themselves.
void TRenderAnimationOptions::FillControls() {
  const TEnvironment& env = EngineEnvironment();
  for (std::size_t i = 0; i < kPresetIds.size(); ++i) Check(kPresetIds[i], env.renderSetting == static_cast<int>(i));
  Check(scene_.animationFlag ? kIdSequence : kIdComplete, true);
  // Frames are times multiplied by the rate and rounded for display: an end of 3 s at 15 frames
  // per second shows as 45.
  const double start = scene_.animationReserved, end = AnimationEnd(scene_), fps = scene_.frameRate;
  SetText(kIdStartTime, Format("%.2fs", start));
  SetText(kIdEndTime, Format("%.2fs", end));
  SetText(kIdStartFrame, Format("%.0f", start * fps));
  SetText(kIdEndFrame, Format("%.0f", end * fps));
  const std::string path = scene_.animationPath;
  SetText(kIdPath, path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1));
  Enable(kIdWidth, Checked(kIdOtherSize));
  Enable(kIdHeight, Checked(kIdOtherSize));
  Enable(kIdOtherRate, Checked(kRateIds[3]));
  Enable(kIdOtherRateLabel, Checked(kRateIds[3]));
  for (int id : {kIdStartFrame, kIdEndFrame, kIdStartTime, kIdEndTime}) Enable(id, Checked(kIdSequence));
}

void TRenderAnimationOptions::StorePath() { SetPath(scene_, StoredPath(Text(kIdPath))); }

// Resume needs both the state file and some output of the earlier render. Storing the path first
// means that a name typed in the edit reaches the scene with every change.
void TRenderAnimationOptions::UpdateResume() {
  Enable(kIdResume, false);
  StorePath();
  const std::string path = scene_.animationPath;
  std::error_code error;
  // With the error_code overload a path that cannot be examined counts as no state file instead of
  // throwing.
  const bool state = std::filesystem::is_regular_file(MakeResumeFileName(path), error);
  Enable(kIdResume, state && AnimationOutputExists(path));
}

void TRenderAnimationOptions::UpdateSizeLabels(bool writeOther) {
  const TEnvironment& env = EngineEnvironment();
  // An active render area sets the ratio for the captions in place of the scene's own.
  double r = GetPictureAspectRatio(scene_);
  if (AreaInUse(scene_))
    r = static_cast<double>(scene_.renderArea[2] - scene_.renderArea[0]) / (scene_.renderArea[3] - scene_.renderArea[1]);
  // Written as a negation so that NaN falls back to 4:3 as well as zero and negative ratios.
  if (!(r > 0)) r = kFourThirds;
  if (r >= kFourThirds) {
    if (writeOther) SetText(kIdHeight, Format("%.0f", static_cast<double>(Typed(Text(kIdWidth))) / r));
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      SetText(kSizeIds[i], std::to_string(kSizes[i][0]) + Format("x%.0f", kSizes[i][0] / r));
  } else {
    if (writeOther) SetText(kIdWidth, Format("%.0f", static_cast<double>(Typed(Text(kIdHeight))) * r));
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      SetText(kSizeIds[i], Format("%.0f", r * kSizes[i][1]) + "x" + std::to_string(kSizes[i][1]));
  }
  if (env.FullScreen) {
    Check(kIdFullScreen, true);
    return;
  }
  // Only the leading dimension is compared, as the other one is derived from it: 640x360 at 16:9
  // still selects the 640 row.
  const double a = GetPictureAspectRatio(scene_);
  for (std::size_t i = 0; i < kSizeIds.size(); ++i)
    if ((a >= kFourThirds && env.OutputWidth == kSizes[i][0]) || (a < kFourThirds && env.OutputHeight == kSizes[i][1])) {
      Check(kSizeIds[i], true);
      return;
    }
  Check(kIdOtherSize, true);
}

// Runs with Ready at 0, called from EvCommand. The steps build on each other: the rate is settled
// before times become frames, and the start before it limits the end.
void TRenderAnimationOptions::Handle(int id) {
  TEnvironment& env = EngineEnvironment();
  // Returns early because the refill at the end would rewrite the path while it is being typed.
  if (id == kIdPath) {
    UpdateResume();
    return;
  }
  // The position in kPresetIds is also the value of the setting. FillControls uses the same
  // mapping to check the radios.
  for (std::size_t i = 0; i < kPresetIds.size(); ++i)
    if (id == kPresetIds[i] && Checked(id)) {
      env.SetRenderSetting(static_cast<TWhichRenderSetting>(i));
      FillControls();
    }
  if (id == kIdOtherSize || id == kIdWidth || id == kIdHeight) {
    Check(kIdOtherSize, true);
    for (int size : kSizeIds) Check(size, false);
    Check(kIdFullScreen, false);
    // With a fixed ratio only the text of the partner field is updated here, so a height of 360 at
    // 16:9 gives a width of 640. Close reads both fields again for the final size.
    if (scene_.aspectPreset == kFreeAspect || id == kIdOtherSize) {
      env.OutputWidth = static_cast<std::int32_t>(Typed(Text(kIdWidth)));
      env.OutputHeight = static_cast<std::int32_t>(Typed(Text(kIdHeight)));
    } else {
      const double a = GetPictureAspectRatio(scene_);
      if (id == kIdHeight)
        SetText(kIdWidth, Format("%.0f", static_cast<double>(Typed(Text(kIdHeight))) * a));
      else
        SetText(kIdHeight, Format("%.0f", static_cast<double>(Typed(Text(kIdWidth))) / a));
    }
  }
  env.FullScreen = Checked(kIdFullScreen) ? 1 : 0;
  const float end = AnimationEnd(scene_);
  bool rate = id == kIdOtherRate;
  for (int i = 0; i < 4; ++i) rate = rate || id == kRateIds[i];
  if (rate) {
    for (int i = 0; i < 3; ++i)
      if (Checked(kRateIds[i])) scene_.frameRate = kRates[i];
    if (Checked(kRateIds[3])) {
      // The lower limit keeps a typed rate above zero, as frame numbers are divided by it further
      // down.
      scene_.frameRate = TextToFloat(Text(kIdOtherRate), 0.001f, 1000);
      scene_.animationValue = scene_.frameRate;
    }
  }
  const float fps = scene_.frameRate;
  // A new rate keeps the times and recomputes the frames: an end at 3 s moves from frame 45 to 72
  // when 15 becomes 24.
  if (rate || id == kIdStartTime) {
    scene_.animationReserved = TextToFloat(Text(kIdStartTime), 0, end);
    SetText(kIdStartFrame, Format("%.0f", static_cast<double>(scene_.animationReserved) * fps));
  }
  // The limit is given in frames here, as the typed value is one; frame 30 at 15 frames per second
  // is stored as 2 s.
  if (id == kIdStartFrame) {
    scene_.animationReserved = TextToFloat(Text(kIdStartFrame), 0, end * fps) / fps;
    SetText(kIdStartTime, Format("%.2fs", scene_.animationReserved));
  }
  // The start is the lower limit, so a sequence cannot be given an end before it.
  if (rate || id == kIdEndTime) {
    scene_.sequenceEndTime = TextToFloat(Text(kIdEndTime), scene_.animationReserved, 100000);
    SetText(kIdEndFrame, Format("%.0f", static_cast<double>(scene_.sequenceEndTime) * fps));
  }
  if (id == kIdEndFrame) {
    scene_.sequenceEndTime = TextToFloat(Text(kIdEndFrame), fps * scene_.animationReserved, 100000) / fps;
    SetText(kIdEndTime, Format("%.2fs", scene_.sequenceEndTime));
  }
  if (Checked(kPresetIds[5])) env.userQuality = env.quality;
  scene_.animationFlag = Checked(kIdSequence) ? 1 : 0;
  // Refilling rewrites the edit being typed in: only on a click.
  if (id != kIdOtherRate && id != kIdStartTime && id != kIdStartFrame && id != kIdEndTime && id != kIdEndFrame &&
      id != kIdWidth && id != kIdHeight)
    FillControls();
}

// Turns the controls into the final size and frame range. With code 0 it stops there, leaving the
// dialog open and the render quality on, so that CmOk can still fail; any other code ends the
// dialog.
void TRenderAnimationOptions::Close(int code) {
  TEnvironment& env = EngineEnvironment();
  StorePath();
  scene_.animationFlag = Checked(kIdSequence) ? 1 : 0;
  const float fps = scene_.frameRate;
  if (scene_.animationFlag) {
    // The end is stored before the start because AnimationEnd limits the start. Reading the frame
    // fields also moves times onto whole frames: 1.03 s at 15 shows as frame 15 and becomes 1 s.
    scene_.sequenceEndTime = TextToFloat(Text(kIdEndFrame), fps * scene_.animationReserved, 100000) / fps;
    scene_.animationReserved = TextToFloat(Text(kIdStartFrame), 0, AnimationEnd(scene_) * fps) / fps;
  }
  long width = env.OutputWidth, height = env.OutputHeight;
  if (Checked(kIdFullScreen)) {
    const ScreenMetrics screen = CurrentScreenMetrics();
    width = screen.width, height = screen.height;
  } else if (Checked(kIdOtherSize)) {
    width = Typed(Text(kIdWidth)), height = Typed(Text(kIdHeight));
  } else {
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      if (Checked(kSizeIds[i])) width = kSizes[i][0], height = kSizes[i][1];
  }
  if (!AreaInUse(scene_)) {
    const double a = GetPictureAspectRatio(scene_);
    // The cast drops the fraction, so 0.1 is added to keep a quotient that lands just below 360
    // from becoming 359.
    if (a >= kFourThirds)
      height = static_cast<long>(static_cast<double>(width) / a + 0.1);
    else
      width = static_cast<long>(a * static_cast<double>(height) + 0.1);
  }
  // Clamping in long, before the casts, keeps each side at one pixel or more and within int32
  // range.
  env.OutputWidth = static_cast<std::int32_t>(std::clamp(width, 1L, 20000L));
  env.OutputHeight = static_cast<std::int32_t>(std::clamp(height, 1L, 20000L));
  // The edges are inclusive: a width of 640 spans 0 to 639.
  env.RenderAreaLeft = 0, env.RenderAreaRight = env.OutputWidth - 1;
  env.RenderAreaBottom = 0, env.RenderAreaTop = env.OutputHeight - 1;
  if (Checked(kPresetIds[5])) env.userQuality = env.quality;
  // A complete render takes the full length, so a sequence end left in the scene does not shorten
  // it.
  const float end = scene_.animationFlag ? AnimationEnd(scene_) : AnimationLength(scene_);
  first_ = scene_.animationFlag ? static_cast<int>(std::floor(fps * scene_.animationReserved)) : 0;
  last_ = static_cast<int>(std::floor(end * fps));
  if (!code) return;
  ApplyRenderQuality(false);
  EndDialog(code);
}

void TRenderAnimationOptions::CmOk() {
  StorePath();
  const std::string path = scene_.animationPath;
  // Declining the overwrite leaves the dialog open before any size or frame range has been
  // computed.
  if (AnimationOutputExists(path) &&
      MessageBoxResArg(50104, path.c_str(), kMbOkCancel | kMbIconWarning) != kIdOk)
    return;
  // The output is set up before the dialog ends: a path that cannot be
  // written is reported here and the dialog stays, so no render starts.
  TEnvironment before = EngineEnvironment();
  // Must precede the output setup, which needs the final size and frames. The environment was
  // copied just before, so a failure can undo what this writes to it.
  Close(0);
  TEnvironment& env = EngineEnvironment();
  bool ready = false;
  // A name without an extension leaves ready false and so ends in the same message as an output
  // that cannot be created.
  if (FileExtensionAt(path) != std::string::npos) {
    if (IsAviOutputPath(path))
      ready = InitAVISave(path.c_str(), &scene_, &env, first_, last_, &AnimationFrameCallback, &AnimationEndCallback);
    else
      ready = InstallPictureSequenceCallbacks(path.c_str(), &env);
  }
  if (!ready) {
    MessageBoxResArg(50101, path.c_str(), kMbOk | kMbIconWarning);
    EngineEnvironment() = before;
    ApplyRenderQuality(true);
    return;
  }
  std::error_code error;
  // The old state file goes only once the new output is set up, so a failed OK does not cost the
  // user the chance to resume.
  std::filesystem::remove(MakeResumeFileName(path), error);
  ApplyRenderQuality(false);
  EndDialog(kIdOk);
}

// Unlike OK, asks nothing about overwriting and keeps the state file, which the resumed render
// needs.
void TRenderAnimationOptions::EvResume() { Close(kIdResume); }

// Undoes what the controls wrote straight into the scene and environment. The indexes follow the
// order in which the constructor filled savedBlock_.
void TRenderAnimationOptions::CmCancel() {
  EngineEnvironment() = savedSettings_;
  scene_.currentTime = savedBlock_[0], scene_.animationReserved = savedBlock_[1];
  scene_.sequenceEndTime = savedBlock_[2], scene_.frameRate = savedBlock_[3], scene_.animationValue = savedBlock_[4];
  scene_.animationFlag = savedFlag_;
  SetPath(scene_, savedPath_);
  EndDialog(kIdCancel);
  ApplyRenderQuality(false);
}

void TRenderAnimationOptions::EvBrowse() {
  std::string path = scene_.animationPath;
  if (!SaveAnimationAsDialog(this, path)) return;
  SetPath(scene_, path);
  // Refilling writes to the path edit, and that change must not reach Handle.
  Ready = 0;
  FillControls();
  Ready = 1;
}

// Stores the typed name first so that its extension picks the dialog; a name without one opens
// nothing.
void TRenderAnimationOptions::EvOptions() {
  StorePath();
  // The path keeps its case: the extension is compared without it.
  const std::string path = scene_.animationPath;
  if (FileExtensionAt(path) == std::string::npos) return;
  if (IsAviOutputPath(path))
    AVISaveOptions(this);
  else
    SavePictureOptions(this, path, &scene_.pictureFormat, &scene_.pictureDepth, &scene_.pictureQuality,
                       &scene_.pictureDither);
}

void TRenderAnimationOptions::EvEdit() {
  TOptionsCalcul dialog(&window_, scene_);
  dialog.Execute();
  // That dialog puts the default quality back when it closes.
  ApplyRenderQuality(true);
  Ready = 0;
  const TEnvironment& env = EngineEnvironment();
  // The size may have changed in the other dialog. The fields come first because UpdateSizeLabels
  // reads them, and FillControls last because it enables width and height by the radio just
  // checked.
  SetText(kIdWidth, std::to_string(static_cast<unsigned>(env.OutputWidth)));
  SetText(kIdHeight, std::to_string(static_cast<unsigned>(env.OutputHeight)));
  UpdateSizeLabels(true);
  FillControls();
  Ready = 1;
}

