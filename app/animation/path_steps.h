#pragma once
// The timer steps of the wizard's processing page (page 4) and preview
// page (page 5), over what each page gives them. The pages start timer
// 100 and hand every WM_TIMER here; the steps act on timer 100 only.
#include <cstdint>

class QProgressBar;
class QWidget;
class TAffichageImage;
class TCamera;
struct TPaysage;

inline constexpr int kPathStepTimer = 100;

// Page 4: progress bar 118, the altitude plot 111, the text 160
// ("Finished processing camera path").
class CameraPathProcessingPage {
 public:
  static constexpr int kIdProgress = 118, kIdPlot = 111, kIdFinished = 160;
  virtual ~CameraPathProcessingPage() = default;
  // Stops timer 100: the processing runs once per visit of the page.
  virtual void StopProcessingTimer() = 0;
  virtual QProgressBar* ProgressBar() = 0;
  virtual TAffichageImage* Plot() = 0;
  virtual QWidget* FinishedText() = 0;
  virtual TPaysage& Scene() = 0;
  // The active camera; null leaves the page as it is, timer stopped.
  virtual TCamera* Camera() = 0;
};

// Page 5: the preview picture 111 and the page's start tick (the program
// clock's milliseconds, clock.h).
class AnimationPreviewPage {
 public:
  static constexpr int kIdPreview = 111;
  virtual ~AnimationPreviewPage() = default;
  virtual std::int64_t& StartTick() = 0;
  virtual TAffichageImage* Preview() = 0;
  virtual TPaysage& Scene() = 0;
  virtual TCamera* Camera() = 0;
  // The instant draw quality of the preferences.
  virtual int DrawQuality() const { return 4; }
};

// Constant velocity, grounding and lifting (path_processing.h), the plot
// drawn, the bar at 100 and hidden, the text shown.
void ProcessCameraPathStep(CameraPathProcessingPage& page, int timerId);
// The scene at the elapsed time, drawn through the camera as wireframes;
// past the camera's last position key one tick sets the time to 0 and
// starts over, drawing nothing.
void PreviewAnimationStep(AnimationPreviewPage& page, int timerId);
