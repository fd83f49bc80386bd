#pragma once
// What a render asks of the windows around it: the pilot's texts and
// visibility, the keys and the messages, the targets (the main view's
// picture and the display picture), the drawing thread, the screen, the
// clock and the scene window's selection. The pilot window implements it;
// tests and tools implement it headless. Every call has a quiet default
// except the display picture, which every host owns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/screen_metrics.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/pixel_buffer.h"

class BasicObject;
class DisplayPicture;
class SceneWindow;

// A rectangle of view pixels, counted from the top.
struct RenderRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Pixels of a 24-bit picture (blue, green, red): rows counted from the
// bottom, stored bottom row first unless topDown.
struct PictureBits {
  std::uint8_t* bits = nullptr;
  std::int32_t width = 0, height = 0, stride = 0;
  bool topDown = false;
  static PictureBits Of(const PixelBuffer24& picture) {
    return {picture.bits, picture.width, picture.height, picture.RowSize(), false};
  }
  // Row r counted from the bottom.
  std::uint8_t* Row(std::int32_t r) const {
    return bits + static_cast<std::ptrdiff_t>(topDown ? height - 1 - r : r) * stride;
  }
};

// The scene's picture output, as the save dialog edits it.
struct RenderPictureOutput {
  std::string path;
  std::int32_t format = 0, depth = 24, quality = 80;
  bool dither = true;
};

// Takes the rows of a render to disk, bottom row first.
class RenderRowWriter {
 public:
  virtual ~RenderRowWriter() = default;
  // Rows at or above it are not written.
  virtual std::int32_t Height() const = 0;
  // width pixels from the picture's first column.
  virtual void WriteRow(const CLR* pixels, std::int32_t index) = 0;
  // Completes the picture: false when it could not be written. Called once,
  // at the render's end.
  virtual bool Close() { return true; }
};

struct RowWriterRequest {
  std::int32_t width = 0, height = 0;
  RenderPictureOutput output;
  bool resume = false, reopen = false;
};

// The dialog frame around the display window's client area.
struct WindowFrame {
  std::int32_t frameWidth = 0, frameHeight = 0, captionHeight = 0;
};

class RenderHost {
 public:
  virtual ~RenderHost() = default;

  // The pilot dialog and the status bar.
  virtual void SetControlText(int /*id*/, const std::string& /*text*/) {}
  virtual void SetStatusText(const std::string& /*text*/) {}
  virtual void ShowPilot(bool /*shown*/) {}
  virtual bool PilotVisible() const { return false; }
  virtual void UpdatePilot() {}
  // Ends the pilot's modal run with code (once the render returns).
  virtual void ClosePilot(int /*code*/) {}
  virtual void CaptureMouse(bool /*captured*/) {}
  virtual void SetWaitCursor(bool /*waiting*/) {}
  // THidePalettes: the frame's floating tool windows.
  virtual void HidePalettes(bool /*hidden*/) {}

  // Keys and messages: the platform's key state and event pump.
  virtual bool KeyDown(Key key);
  virtual void PumpMessages();
  virtual void WaitForEscapeRelease();

  // The drawing thread: the idle handshake and the suspension for the render.
  virtual bool MainViewHasContext() { return false; }
  virtual void WaitDrawThreadIdle() {}
  virtual void SuspendDrawThread() {}
  virtual void ResumeDrawThread() {}

  // The main view: its drawing rectangle, its off-screen picture (null bits
  // when it has none) and its drawing.
  virtual RenderRect MainViewRect() { return {}; }
  virtual PictureBits MainViewPicture() { return {}; }
  // Ends the view's pending drawing and draws it once, synchronously.
  virtual void PrepareMainView() {}
  // Rows low..high (from the bottom) of the display picture changed.
  virtual void DrawMainViewRows(std::int32_t /*low*/, std::int32_t /*high*/) {}
  // The render is in the view's picture: drop any pending drawing, repaint.
  virtual void EndMainViewDrawing() {}

  // The display window ("Last render") and its picture.
  virtual DisplayPicture& Display() = 0;
  // SetPictureSize; the window also resizes unless keepWindowSize.
  virtual void SizeDisplayPicture(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize);
  virtual WindowFrame DisplayFrame() { return {}; }
  virtual void MoveDisplay(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void ShowDisplay(bool /*shown*/) {}
  virtual void InvalidateDisplay() {}
  // Display rows low..high changed.
  virtual void DrawDisplayRows(std::int32_t /*low*/, std::int32_t /*high*/) {}

  // The screen and the clock.
  virtual ScreenMetrics Screen();
  virtual std::int64_t NowMs();

  // The scene window: the engine's view of it, its selection, its refresh.
  virtual SceneWindow* EngineWindow() { return nullptr; }
  virtual std::vector<BasicObject*> Selection() { return {}; }
  // Both lists take the objects, each selected again.
  virtual void RestoreSelection(const std::vector<BasicObject*>& /*objects*/) {}
  virtual void UpdateSceneWindow() {}
  virtual void InvalidateAll() {}
  // NotifyChange 20, RefreshToolWindows, 19, RefreshToolWindows.
  virtual void NotifyRenderEnded() {}
  // The command 0 to the attributes panel when it is open.
  virtual void NotifyAttributesPanel() {}
  // The program renders in batch (to resume or not): no one is there to
  // answer, and the pilot closes when the render ends.
  virtual bool BatchResume() { return false; }

  // Files: whether a path exists, the "Save picture as" dialog on the
  // output's path and options (false when cancelled; headless, always) and
  // the disk path's row writer (null: it cannot be had).
  virtual bool FileExists(const std::string& path);
  virtual bool SavePictureAs(RenderPictureOutput& output);
  virtual std::unique_ptr<RenderRowWriter> OpenRowWriter(const RowWriterRequest& /*request*/) { return nullptr; }

  // A resumed animation's output set up again on the path (AVI continued
  // after frame previous, or the picture sequence), filling the animation
  // slots; false when it cannot be (the render then ends).
  virtual bool ReinstallAnimationOutput(const std::string& /*path*/, std::int32_t /*previous*/, std::int32_t /*last*/) {
    return false;
  }
};
