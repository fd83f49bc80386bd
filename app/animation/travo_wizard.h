#pragma once
// The camera-path wizard: seven modal pages that set up the animation of the
// scene window's active camera (its vehicle, repeat and speed modes, the
// path drawn on a top-view map, the processing of that path, the duration, a
// wireframe preview). Every page edits the camera directly; the scene's view
// settings, times and directional lights come back when the wizard ends,
// and Cancel gives the whole camera back.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/animation/path_steps.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/dialog.h"
#include "engine/foundation/draw_info.h"

class QLabel;
class QProgressBar;
class TCamera;
class TKorChild;
struct TPaysage;

// What the pages share for one run: the scene window and the active camera.
struct WizardRun {
  TKorChild& window;
  TCamera& camera;
  TPaysage& scene;
};

// Pages of 381 x 306 dialog units at the base units 6 x 13 (less the frame).
inline constexpr int kWizardPageWidth = 571, kWizardPageHeight = 497;
inline constexpr int kWizardPages = 7;

// The speed mode chosen on page 2, kept from one run to the next: false
// constant velocity, true ease in - ease out.
bool& WizardSpeedMode();

// A page: Back (101, greyed on the first page), Next or Finish (1), Cancel
// (2). Next and Back apply the page's settings first; Cancel and the close
// box do not.
class TWizardPage : public TDialog {
 public:
  static constexpr int kIdNext = 1, kIdBack = 101, kIdCancel = 2;
  TWizardPage(TWindow* parent, WizardRun& run, int index);

  CommandCall Find(int id, int code) override;
  WizardRun& Run() const { return run_; }
  int Index() const { return index_; }

 protected:
  void SetupWindow() override;
  // The page's own controls, in the body between the caption and the buttons.
  virtual void MakeBody(class QVBoxLayout* body) = 0;
  virtual const char* Caption() const = 0;
  // Next and Back.
  virtual void Apply() {}
  // Every close: Next, Back and Cancel.
  virtual void Closing() {}
  // A fresh drawing context on the scene, as the camera's operations take.
  TDrawInfo& Context();
  // Binds control id and adds it to layout.
  void Add(QBoxLayout* layout, QWidget* control, int id);
  // A titled group of radios, each with its description beside it.
  struct Choice {
    int id;
    const char* name;
    const char* description;
  };
  void AddChoices(QVBoxLayout* body, const char* title, std::initializer_list<Choice> choices);

 private:
  void CmNext();
  void CmBack();
  void CmCancel();

  WizardRun& run_;
  int index_;
  std::unique_ptr<TDrawInfo> info_;
};

class TWizard0 : public TWizardPage {
 public:
  static constexpr int kIdShowOnNew = 152;
  TWizard0(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 0) {}

 protected:
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Introduction"; }
  void Closing() override;
};

class TWizard1 : public TWizardPage {
 public:
  static constexpr int kIdAirplane = 104, kIdHelicopter = 105, kIdMissile = 106, kIdDirection = 153;
  static constexpr int kIdAutomobile = 107, kIdMotorbike = 108, kIdPedestrian = 109, kIdSpeedboat = 110;
  static constexpr int kIdOptions = 124;
  TWizard1(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 1) {}
  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  float RollGain() const { return rollGain_; }

 protected:
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Selecting a vehicle"; }
  void Apply() override;

 private:
  void CmOptions();
  float rollGain_ = 1, accelerationGain_ = 1;
};

class TWizard2 : public TWizardPage {
 public:
  static constexpr int kIdOnce = 119, kIdLoop = 120, kIdPendular = 121;
  static constexpr int kIdConstant = 122, kIdEased = 123;
  TWizard2(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 2) {}

 protected:
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Global animation settings"; }
  void Apply() override;
};

class TTravoWireframe;

class TWizard3 : public TWizardPage {
 public:
  static constexpr int kIdMap = 111, kIdAdd = 112, kIdEdit = 113, kIdInsert = 115, kIdDelete = 114;
  // The map's modes in order: add, edit, insert, delete.
  static constexpr int kModeIds[4] = {kIdAdd, kIdEdit, kIdInsert, kIdDelete};
  TWizard3(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 3) {}
  void EvCommand(int id, int code, QWidget* control) override;
  TTravoWireframe* Map() const { return map_; }
  // Checks the radio of a mode and clears the other three.
  void CheckMode(int mode);
  int CheckedMode() const;

 protected:
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Camera path"; }

 private:
  TTravoWireframe* map_ = nullptr;
};

class TWizard4 : public TWizardPage, public CameraPathProcessingPage {
 public:
  static constexpr int kIdDuration = 116;
  TWizard4(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 4) {}
  void EvTimer(int id) override;

  void StopProcessingTimer() override;
  QProgressBar* ProgressBar() override;
  TAffichageImage* Plot() override { return plot_; }
  QWidget* FinishedText() override;
  TPaysage& Scene() override;
  TCamera* Camera() override;

 protected:
  void SetupWindow() override;
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Animation setup"; }
  void Apply() override;

 private:
  TAffichageImage* plot_ = nullptr;
};

class TWizard5 : public TWizardPage, public AnimationPreviewPage {
 public:
  TWizard5(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 5) {}
  void EvTimer(int id) override;

  std::int64_t& StartTick() override { return startTick_; }
  TAffichageImage* Preview() override { return preview_; }
  TPaysage& Scene() override;
  TCamera* Camera() override;
  int DrawQuality() const override;

 protected:
  void SetupWindow() override;
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Animation preview"; }

 private:
  TAffichageImage* preview_ = nullptr;
  std::int64_t startTick_ = 0;
};

class TWizard6 : public TWizardPage {
 public:
  TWizard6(TWindow* parent, WizardRun& run) : TWizardPage(parent, run, 6) {}

 protected:
  void MakeBody(QVBoxLayout* body) override;
  const char* Caption() const override { return "Travo Animation Setup Wizard - Conclusion"; }
};

// The top view of the path page: the scene from above, the camera's path in
// red and its waypoints, edited with the mouse in the page's mode; the
// right button pans (with Control it zooms), as does the left with Space.
class TTravoWireframe : public TAffichageImage {
 public:
  static constexpr int kWidth = 540, kHeight = 330;
  TTravoWireframe(TWizard3& page, WizardRun& run, int x, int y);

  int mode = 0;
  int Mode() const { return mode; }
  float NextKeyTime() const { return nextKeyTime_; }
  // The time under a point of the map, or -1.
  float FindWaypointAtPoint(QPoint p);
  // Draws the picture again and shows it.
  void Repaint();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void LeftDown(QPoint p);
  void LeftUp();
  void RightDown(QPoint p);
  void Move(QPoint p);
  void ClickAtPointer(int mode);
  void Zoom(double factor);
  void UpdateCursor(QPoint p);
  void Prepare();

  TWizard3& page_;
  WizardRun& run_;
  TDrawInfo info_;
  int savedMode_ = -1;
  float nextKeyTime_;
  bool firstAdd_ = true;
  bool left_ = false, right_ = false, moved_ = false;
  QPoint click_, panStart_;
  double lastX_ = 0, lastY_ = 0;
  float zoomStart_ = 0;
  float grabbed_ = -1;
};

// The wizard on the scene window's active camera; TKorApp installs it as the
// scene window's RunTravoWizard.
void RunCameraPathWizard(TKorChild& sceneWindow);
// One page, by number, built and run modally: its end (1, 101, 2, or -1
// when no window can be made).
int RunWizardPage(int index, WizardRun& run);

// The program's export, for outside callers.
extern "C" void RunTravoWizard(TKorChild* sceneWindow);
