/*
 * Edits the shared added function, its filter and the two numbers kept in the engine environment,
 * then applies them to the terrain. Run executes the dialog and calls AddFunctionToTerrain only
 * after an OK. While the window is up, EvCommand carries each edit straight into the environment
 * and keeps the amplitude's text and slider in step. The Ready flag separates the user's edits
 * from the dialog's own writes, so code that writes to the controls has to clear it first and set
 * it afterwards.
 */
#include "app/editors/terrain/terrain_add_function_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/terrain/terrain_add_function.h"
#include "app/editors/terrain/terrain_map.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/ui_context.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {
constexpr int kTypedLength = 20;
const QSize kButtonSize(106, 106);
}  // namespace

TAjouterFonctionRelief::TAjouterFonctionRelief(Terrain* terrain, TWindow* parent)
    : TDialogKor(parent, "AJOUTERFONCTIONRELIEF", kHelpContext), terrain_(terrain), before_(AddedFunction()) {
  // The initializer has copied the function before this line, so before_ holds it as it was before
  // the dialog touched it.
  AddedFunction().previewRows = 100;
}

TAjouterFonctionRelief::~TAjouterFonctionRelief() {
  // The current handle is cleared only if it is still this window's; another dialog may have taken
  // its place.
  if (handle_ != kNoWindow && CurrentModelessDialog() == handle_) SetCurrentModelessDialog(kNoWindow);
}

CommandCall TAjouterFonctionRelief::Find(int id, int code) {
  if (id == 1) return [this] { CmOk(); };
  if (id == 2) return [this] { CmCancel(); };
  return TDialogKor::Find(id, code);
}

void TAjouterFonctionRelief::SetupWindow() {
  // Stays 0 while the controls are built, so EvCommand ignores their notifications until
  // UpdateControls sets it to 1 at the end.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Add a function to terrain");
  auto* top = new QVBoxLayout(w);
  auto* function = new QGroupBox("Function", w);
  auto* functionLayout = new QHBoxLayout(function);
  // An empty widget of the button's size, bound to the function's id, reserves the place in the
  // layout until the real button can be created there.
  auto* functionPlace = new QWidget(function);
  functionPlace->setFixedSize(kButtonSize);
  Bind(functionPlace, kIdFunction);
  functionLayout->addWidget(functionPlace);
  auto* filterColumn = new QVBoxLayout;
  functionLayout->addLayout(filterColumn);
  auto* filterBox = new QVBoxLayout;
  filterColumn->addLayout(filterBox);
  auto* scaleRow = new QHBoxLayout;
  filterColumn->addLayout(scaleRow);
  scaleRow->addWidget(new QLabel("Scale :", function));
  auto* scale = new QLineEdit(function);
  scale->setMaxLength(kTypedLength);
  scale->setMaximumWidth(scale->fontMetrics().averageCharWidth() * 10);
  Bind(scale, kIdScale);
  scaleRow->addWidget(scale);
  filterColumn->addStretch();
  top->addWidget(function);
  auto* amplitude = new QGroupBox("Amplitude", w);
  auto* amplitudeLayout = new QHBoxLayout(amplitude);
  slider_ = new THSlider(amplitude);
  Bind(slider_, kIdSlider);
  amplitudeLayout->addWidget(slider_);
  auto* amplitudeEdit = new QLineEdit(amplitude);
  amplitudeEdit->setMaxLength(kTypedLength);
  amplitudeEdit->setMaximumWidth(amplitudeEdit->fontMetrics().averageCharWidth() * 10);
  Bind(amplitudeEdit, kIdAmplitude);
  amplitudeLayout->addWidget(amplitudeEdit);
  top->addWidget(amplitude);
  AddOkCancelHelp(*this, top);
  // The layout must be worked out now, since the buttons are placed from the geometry it yields.
  // It runs again once the filter button is in, because that can shift the function's place.
  top->activate();
  // The buttons take the places the layout gave them.
  filter_ = PlaceFilterButton(*this, filterBox, &AddedFunctionFilter(), kIdFilter, "Filter of function added to terrain",
                              QSize(120, 70));
  top->activate();
  function_ = new TBoutonFonction3D(&AddedFunction(), kIdFunction, "Function to be added to terrain", this);
  function_->setToolTip("Function to be added to terrain");
  // The place goes: the button holds it in the layout.
  function_->setFixedSize(function_->size());
  // replaceWidget hands the old layout item to the caller, who must delete it.
  delete functionLayout->replaceWidget(functionPlace, function_);
  top->activate();

  w->setFixedSize(top->sizeHint());
  // The range is set before UpdateControls, since a slider holds its value to its range and Qt's
  // default stops at 99.
  slider_->setRange(0, 100);
  slider_->setTickInterval(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  UpdateControls();
  handle_ = Handle();
  SetCurrentModelessDialog(handle_);
}

void TAjouterFonctionRelief::CleanupWindow() {
  // The window goes at its close: no handle of it stays current.
  if (CurrentModelessDialog() == handle_) SetCurrentModelessDialog(kNoWindow);
  // The members are cleared because the object outlives its window; UpdateControls and EvCommand
  // test them before use.
  function_ = nullptr;
  filter_ = nullptr;
  slider_ = nullptr;
  TDialogKor::CleanupWindow();
}

void TAjouterFonctionRelief::UpdateControls() {
  Ready = 0;
  const TEnvironment& env = EngineEnvironment();
  SetControlText(Control(kIdAmplitude), AddFunctionText(env.FunctionOnTerrainValue));
  SetControlText(Control(kIdScale), AddFunctionText(env.FunctionOnTerrainScale));
  if (function_) function_->update();
  if (filter_) filter_->Refresh();
  if (slider_) {
    // The slider holds whole numbers from 0 to 100 only. If its change were reported back, an
    // amplitude of 30.7 would be replaced by 30.
    QSignalBlocker quiet(slider_);
    slider_->setValue(AddFunctionSliderPosition(env.FunctionOnTerrainValue));
  }
  Ready = 1;
}

// The amplitude has two controls, and the one the user moves sets the other. Typing 250 stores 250
// and puts the slider at its end, 100, leaving the text alone; moving the slider to 40 stores 40
// and writes "40.00".
void TAjouterFonctionRelief::EvCommand(int id, int code, QWidget* control) {
  TDialogKor::EvCommand(id, code, control);
  // The base handler runs first and may have closed the window, so its presence is checked before
  // a control is read.
  if (!Ready || !HasWindow()) return;
  // SetControlText below can raise a change notification of its own; with Ready at 0 that nested
  // call returns at the test above.
  Ready = 0;
  TEnvironment& env = EngineEnvironment();
  if (id == kIdAmplitude && code == kEnChange) {
    env.FunctionOnTerrainValue = ReadAddFunctionNumber(ControlText(Control(kIdAmplitude)));
    if (slider_) {
      QSignalBlocker quiet(slider_);
      slider_->setValue(AddFunctionSliderPosition(env.FunctionOnTerrainValue));
    }
  } else if (id == kIdScale && code == kEnChange) {
    env.FunctionOnTerrainScale = ReadAddFunctionNumber(ControlText(Control(kIdScale)));
  } else if (id == kIdSlider && slider_) {
    env.FunctionOnTerrainValue = static_cast<float>(slider_->Position());
    SetControlText(Control(kIdAmplitude), AddFunctionText(env.FunctionOnTerrainValue));
  }
  Ready = 1;
}

void TAjouterFonctionRelief::CmCancel() {
  AddedFunction() = before_;
  TDialogKor::CmCancel();
}

void TAjouterFonctionRelief::CmOk() { TDialogKor::CmOk(); }

int TAjouterFonctionRelief::Run() {
  const int result = Execute();
  // The dialog also runs without a terrain; OK then adds nothing. columns_ changes only when an
  // addition takes place, so after a Cancel it still tells of the one before.
  if (result == kIdOk && terrain_) {
    const TEnvironment& env = EngineEnvironment();
    columns_ = AddFunctionToTerrain(*terrain_, AddedFunction(), AddedFunctionFilter(), env.FunctionOnTerrainValue,
                                    env.FunctionOnTerrainScale);
  }
  return result;
}
