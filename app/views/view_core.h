#pragma once
// The headless side of a wireframe view: its picture geometry, the countdown
// of the background drawing, the two drawing contexts, one background step,
// the synchronous picture and the orthographic pan. The widget sits on top.
//
// Threads: DrawStep and Rearm run on the drawing thread; everything else on
// the GUI thread, which changes the size, the qualities and scene data only
// with the drawing thread parked (TEnableDrawMainThread). The stale flag and
// the countdown are atomic: the GUI marks a view stale at any time, and reads
// the countdown to decide on a synchronous paint.
#include <atomic>
#include <memory>

#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/rect.h"

class RasterSurface;
class ViewCore;
struct SelectionMarks;
struct TrackBallPictures;

// Where the drawing thread hands its finished pictures: the widget posts them
// to the GUI thread, which gives each to ViewCore::TakePicture.
class PictureSink {
 public:
  virtual ~PictureSink();
  virtual void PictureFinished(ViewCore& view, std::unique_ptr<TDib24> picture) = 0;
};

class ViewCore {
 public:
  static constexpr int kCaptionHeight = 19;
  static constexpr int kFrameWidth = 3;
  // Draw qualities as the preferences hold them (0 draws boxes only).
  static constexpr int kDefaultInstantQuality = 4;
  static constexpr int kDefaultBackgroundQuality = 1;

  explicit ViewCore(EViewType kind);
  ~ViewCore();
  ViewCore(const ViewCore&) = delete;
  ViewCore& operator=(const ViewCore&) = delete;

  EViewType Kind() const { return kind_; }

  // The client size. An empty one keeps everything (minimised window);
  // otherwise the picture area follows and the GUI's shown picture, which no
  // longer fits, is freed. Thread parked.
  bool SetClientSize(int width, int height);
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // The picture area in client coordinates: (3, 19)-(W - 3, H - 3).
  TRect GetDrawRect() const;
  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return pictureHeight_; }

  // Thread parked.
  void SetQualities(int instant, int background);
  int InstantQuality() const { return instantQuality_; }
  int BackgroundQuality() const { return backgroundQuality_; }

  // GUI: the picture no longer shows the scene; the next reset re-arms it.
  void MarkStale() { stale_.store(true); }
  bool IsStale() const { return stale_.load(); }
  int Countdown() const { return countdown_.load(); }
  // Stale or still being drawn: the paint builds its own picture.
  bool NeedsSynchronousPaint() const { return stale_.load() || countdown_.load() != 0; }
  // Before the first drawing: every object of the scene to draw (at least
  // one step, so that an empty scene gets its picture). Thread parked.
  void ArmForObjects(int count);

  void SetPictureSink(PictureSink* sink) { sink_ = sink; }

  // Drawing thread: the reset's part for this view. A stale view, or one
  // whose drawing is unfinished, is armed with the scene's object count (at
  // least 1), and its interrupted picture freed.
  void Rearm(TPaysage& scene);
  // Drawing thread: one object into the thread's picture, from the end of
  // the list; the finished picture goes to the sink. True while there was
  // something to do.
  bool DrawStep(TPaysage& scene);
  // Any thread: a drawing is under way (the render's handshake asks).
  bool HasOpenPicture() const { return open_.load(); }

  // GUI: the whole picture now, steps 1 to 3 layer by layer (0 to 7) and the
  // render-area frame, at the instant quality. Null for an empty picture area
  // or when memory runs out.
  std::unique_ptr<TDib24> PaintPicture(TPaysage& scene) const;
  // GUI: the render-area frame of the main view, when the scene's is on,
  // then the selection's marks when given (the tools compute them), with
  // the trackballs' pictures when given.
  void DrawOverlays(TDib24& picture, const TPaysage& scene, const SelectionMarks* marks = nullptr,
                    const TrackBallPictures* balls = nullptr) const;
  // GUI: a finished picture from the sink. One whose size no longer fits the
  // picture area is dropped (freed, false).
  bool TakePicture(std::unique_ptr<TDib24> picture);
  const TDib24* ShownPicture() const { return shown_.get(); }
  // GUI, thread parked: the drawing under way, the countdown and the stale
  // mark go, so that the shown picture stays until the next change (a
  // render left its rows in it).
  void DropPendingDrawing();

  // GUI: recentres an orthographic view on (x, y) in client coordinates.
  void PanTo(TPaysage& scene, int x, int y) const;

  // The GUI thread's projection (picking, overlays); prepared by the widget.
  TDrawInfo& GuiInfo() { return guiInfo_; }
  // Prepares it as a paint does (the instant quality, the main view's zoom
  // between its bands), without drawing: every pick ray goes through it.
  TDrawInfo& PrepareGuiInfo(TPaysage& scene);

 private:
  void ReleaseDrawing();

  EViewType kind_;
  TDrawInfo guiInfo_;
  TDrawInfo threadInfo_;
  std::atomic<int> countdown_{0};
  std::atomic<bool> stale_{false};
  std::atomic<bool> open_{false};
  int clientWidth_ = 0, clientHeight_ = 0;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  int instantQuality_ = kDefaultInstantQuality;
  int backgroundQuality_ = kDefaultBackgroundQuality;
  PictureSink* sink_ = nullptr;
  // The thread's picture while it is being drawn, and the surface over it.
  std::unique_ptr<TDib24> drawing_;
  std::unique_ptr<AccesDib24> drawingAccess_;
  std::unique_ptr<RasterSurface> drawingSurface_;
  std::unique_ptr<TDib24> shown_;  // the GUI's
};
