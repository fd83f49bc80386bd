#pragma once
// "Time Line": the floating tool window through which the user plays,
// scrubs and keys the active camera's animation. Ten fly-over buttons, the
// current time, the ruler and the property bar (time_bars.h) beside a list
// of the animated objects with their animated properties. Made once by the
// scene window's Display timeline and kept by the application; it starts
// animation renders through the render-animation options and the scene
// window's animation pilot.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/animation/time_bar_math.h"
#include "app/panels/tree_rows.h"
#include "app/platform/dialog_kor.h"

class QLineEdit;
class QPushButton;
class TAnimPropertyTimeBar;
class TFlyOverButton;
class TKorChild;
class TOwnerDrawList;
class TTimeBar;
class TTimeBarBase;
struct TPaysage;

class TTimeLine : public TDialogKorChildAModal {
 public:
  enum : int {
    kIdRuler = 21000, kIdPlay = 21001, kIdStop = 21002, kIdEnd = 21003, kIdStart = 21004, kIdNext = 21005,
    kIdPrevious = 21006, kIdRender = 21008, kIdUnfold = 21011, kIdTime = 21012, kIdList = 21013,
    kIdPropertyBar = 21014, kIdHelp = 21015, kIdOptions = 21023, kIdFold = 21026,
  };
  static constexpr int kPlayTimer = 100;
  static constexpr int kRowHeight = 14;
  static constexpr int kHelpContext = 10001;
  // The list box's "layers changed" notification.
  static constexpr int kLayersChanged = 6025;

  explicit TTimeLine(TKorChild* sceneWindow);
  ~TTimeLine() override;

  TKorChild& SceneWindow() const { return window_; }
  TPaysage& Scene() const;
  TTimeBar* Ruler() const { return ruler_; }
  TAnimPropertyTimeBar* PropertyBar() const { return propertyBar_; }
  TOwnerDrawList* List() const { return list_; }
  const TreeRows& Rows() const { return rows_; }

  // The shown part of the time, shared by both bars.
  double ViewStart = -0.3;
  double ViewSpan = 10;
  bool Unfolded() const { return unfolded_; }
  bool Playing() const;
  // Every key time of the active camera, ascending.
  const std::vector<float>& KeyTimes() const { return keyTimes_; }
  float AnimationEnd() const;

  // The list again, the key times, both bars, the buttons' states.
  virtual void Refresh();
  void UpdateKeyTimes();
  void UpdatePropertyList();
  // The camera at the current time, and the bar other than id repainted.
  void CurrentTimeChanged(int id);
  void InvalidateOtherBar(int id);
  void RepaintBars();
  // Both bars take the key at the current time as their key index again.
  void ForgetKeys();
  void ShowCurrentTime(float t);
  // The layer of the row under the list's last menu becomes normal and active
  // ("Hide all but this layer" from that menu).
  void ShowLayerUnderCursor();
  int PopupRow() const { return popupRow_; }
  // The tooltip of a control, as it reads now (empty: none).
  std::string TipText(int id) const;
  // The outer height of the state (the client has the caption and frame less).
  int OuterHeight() const;

  // The animation tool box of Options (21023), run modally (replaceable).
  static std::function<void(TTimeLine&)>& ToolBoxDialog();

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void EvMeasureItem(int id, MeasureItemStruct& measure) override;
  void EvDrawItem(int id, DrawItemStruct& draw) override;
  void EvTimer(int id) override;
  void CmOk() override {}

  // The buttons' handlers.
  void CmPlay();
  void CmStop();
  void CmStart();
  void CmEnd();
  void CmNextKey();
  void CmPreviousKey();
  void CmRender();
  void CmOptions();
  void CmFold(bool unfold);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  HelpBook Book() const override { return HelpBook::Animation; }
  void PaintHook(QPainter& painter) override;

 private:
  class TipFilter;
  void MakeControls();
  void ApplyHeight();
  // The time stepped to by a button, into view, and the panel told.
  void GoTo(float t);
  void TypedTime();

  TKorChild& window_;
  TTimeBar* ruler_ = nullptr;
  TAnimPropertyTimeBar* propertyBar_ = nullptr;
  TOwnerDrawList* list_ = nullptr;
  QLineEdit* time_ = nullptr;
  TreeRows rows_{true};
  std::vector<float> keyTimes_;
  bool unfolded_ = false;
  int popupRow_ = -1;
  std::int64_t playStartTicks_ = 0;
  float timeAtPlayStart_ = 0;
  std::vector<std::unique_ptr<TFlyOverButton>> buttons_;
  std::unique_ptr<TipFilter> tips_;
};

// The time line's pictures, drawn in code: the ten buttons by their names,
// the "Travo" strip of twelve 15 x 10 marks and the "TimelineBack" ground.
QPixmap TimelinePicture(const std::string& name);
const std::vector<QPixmap>& TravoMarks();
