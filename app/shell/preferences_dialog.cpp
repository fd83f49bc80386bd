/*
 * Shows the preferences in check boxes, sliders and buttons and stores them when OK is pressed.
 * SetupWindow fills the controls from the engine's environment, the caller's two qualities and the
 * override flag; CmOk reads the same controls and writes the values back. The kBoxes table drives
 * both directions, so the two cannot disagree about which box belongs to which flag. The preview
 * options take another path: the constructor copies the defaults, the child dialogs edit those
 * copies in place, and CmOk hands them back to the engine.
 */
#include "app/shell/preferences_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/editors/functions/preview_options_dialog.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_buttons.h"
#include "app/scene/saved_options.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/material_options.h"

namespace {

// The pointer to member lets one loop read or write whichever flag a row names.
struct Box {
  int id;
  std::uint8_t TEnvironment::*flag;
  const char* text;
};
// In the dialog's order, which is not the settings' order.
constexpr Box kBoxes[] = {
    {TPreferences::kIdShowHelpAtLaunch, &TEnvironment::ShowHelpAtLaunch, "Show help screen upon launch"},
    {10155, &TEnvironment::SaveConfigurationOnExit, "Save configuration upon exit"},
    {10387, &TEnvironment::SaveRenderPreview, "Save landscapes with small picture of last render"},
    {10388, &TEnvironment::RenderObjectPreviews, "Render small pictures of objects before saving"},
    {10389, &TEnvironment::ClipUnderFirstPlane, "Clip objects under first horizontal plane (ground / water)"},
    {10023, &TEnvironment::ClipMainViewOnly, "Clip objects under first horizontal plane in main view only"},
    {10390, &TEnvironment::StopCameraAtClipPlane, "Stop camera going below clipping plane (ground / water)"},
    {10394, &TEnvironment::CenterOnBrowserSelection, "Center views on objects selected in world browser"},
    {10024, &TEnvironment::CenterZoomOnCursor, "Center zoom on mouse cursor if above wireframe views"},
    {10395, &TEnvironment::SelectByMaterial, "Select all objects using material selected in summary"},
    {10019, &TEnvironment::ResetRenderOnNew, "Reset render settings when creating a new landscape"},
    {10020, &TEnvironment::AutoNumberPrimitives, "Enable automatic primitive numbering"},
    {10021, &TEnvironment::FlashOnColorChange, "Flash views when changing object wireframe color"},
    {10022, &TEnvironment::OffsetDuplicates, "Offset duplicated objects"},
    {10025, &TEnvironment::LockInfoPalettes, "Lock object information palettes to the right of wireframes"},
    {10026, &TEnvironment::BackupOnSave, "Make backup copies (.bak) when saving landscapes"},
};

// A missing control, or one that is no check box, counts as unchecked, so CmOk would store 0 for
// its flag.
bool IsChecked(const TWindow& dialog, int id) {
  auto* box = qobject_cast<QCheckBox*>(dialog.Control(id));
  return box && box->isChecked();
}

}  // namespace

// Both qualities are kept as references, so the caller's variables must outlive the dialog.
TPreferences::TPreferences(TWindow* parent, std::int32_t& instantQuality, std::int32_t& backgroundQuality)
    : TDialogKor(parent, "Preferences", 1151), instantQuality_(instantQuality), backgroundQuality_(backgroundQuality) {
  GetDefaultOptions(functionOptions_, materialOptions_);
}

// Defined here, where TOptionsAffichage is complete: the header only declares it, and the
// unique_ptr members need the full type to delete it.
TPreferences::~TPreferences() = default;

CommandCall TPreferences::Find(int id, int code) {
  using Table = ResponseTable<TPreferences>;
  // Built once and shared by all instances; the object a handler runs on is passed at each lookup.
  static const Table table = {
      Table::Command(1, &TPreferences::CmOk, kAnyCode),
      Table::Command(kIdFunctionOptions, &TPreferences::CmFunctionOptions, kAnyCode),
      Table::Command(kIdMaterialOptions, &TPreferences::CmMaterialOptions, kAnyCode),
      Table::Command(0, &TPreferences::EvPreviewOptionsChanged),
  };
  // This class's entries are tried first, and only an id they don't answer goes on to the base.
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TPreferences::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Options");
  auto* layout = new QVBoxLayout(w);
  const TEnvironment& environment = EngineEnvironment();

  auto* preferences = new QGroupBox("Preferences");
  auto* boxes = new QVBoxLayout(preferences);
  for (const Box& b : kBoxes) {
    auto* box = new QCheckBox(b.text);
    box->setChecked(environment.*b.flag != 0);
    // The hidden box must still exist and be bound: CmOk reads every row of kBoxes, and without
    // the control it would clear this setting.
    box->setVisible(b.id != kIdShowHelpAtLaunch);
    boxes->addWidget(box, 0, Qt::AlignLeft);
    Bind(box, b.id);
  }
  layout->addWidget(preferences);

  auto* quality = new QGroupBox("Wireframe drawing quality");
  auto* grid = new QGridLayout(quality);
  const struct {
    int id;
    const char* label;
    std::int32_t value;
  } sliders[] = {{kIdInstantSlider, "Instant draw", instantQuality_},
                 {kIdBackgroundSlider, "Background draw", backgroundQuality_}};
  for (int row = 0; row < 2; ++row) {
    // Each slider takes two grid rows, its own and one for the captions below, so the sliders lie
    // in rows 0 and 2 and the label spans both of its rows.
    grid->addWidget(new QLabel(sliders[row].label), row * 2, 0, 2, 1);
    auto* slider = new THSlider;
    slider->setRange(0, 10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setPageStep(3);
    slider->setSingleStep(1);
    // The range has to be set before this, because Qt clamps a value to the current range. Quality
    // 4 is shown at position 7, quality 1 at 10.
    slider->setValue(QualityPosition(sliders[row].value));
    Bind(slider, sliders[row].id);
    grid->addWidget(slider, row * 2, 1, 1, 2);
    grid->addWidget(new QLabel("Fast"), row * 2 + 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Best"), row * 2 + 1, 2, Qt::AlignRight);
  }
  layout->addWidget(quality);

  auto* previews = new QGroupBox("Default preview options");
  auto* previewRow = new QHBoxLayout(previews);
  auto* override = new QCheckBox("Override saved options");
  override->setChecked(OverrideSavedOptions() != 0);
  Bind(override, kIdOverrideSavedOptions);
  previewRow->addWidget(override);
  previewRow->addStretch();
  for (auto [id, text] : {std::pair{kIdFunctionOptions, "Functions"}, std::pair{kIdMaterialOptions, "Materials"}}) {
    auto* button = new QPushButton(text);
    // In a QDialog an auto-default button takes the Enter key while it has the focus; these two
    // leave it alone.
    button->setAutoDefault(false);
    previewRow->addWidget(button);
    Bind(button, id);
  }
  layout->addWidget(previews);
  AddOkCancelHelp(*this, layout);
}

void TPreferences::CleanupWindow() {
  // The child dialogs go first, while the window that is their parent is still there.
  functionDialog_.reset();
  materialDialog_.reset();
  TDialogKor::CleanupWindow();
}

void TPreferences::CmOk() {
  TEnvironment& environment = EngineEnvironment();
  // Any nonzero flag was shown as checked, but only 0 or 1 is written back.
  for (const Box& b : kBoxes) environment.*b.flag = IsChecked(*this, b.id) ? 1 : 0;
  const auto position = [this](int id) {
    auto* slider = dynamic_cast<THSlider*>(Control(id));
    return slider ? slider->Position() : 0;
  };
  // The map is its own inverse: position 7 gives 11 - 7 = 4 again, and position 0 gives 0.
  instantQuality_ = QualityPosition(position(kIdInstantSlider));
  backgroundQuality_ = QualityPosition(position(kIdBackgroundSlider));
  SetOverrideSavedOptions(IsChecked(*this, kIdOverrideSavedOptions) ? 1 : 0);
  SetDefaultOptions(functionOptions_, materialOptions_);
  // Comes last, so that everything is stored by the time the base class handles OK.
  TDialogKor::CmOk();
}

void TPreferences::CmFunctionOptions() { OpenPreviewOptions(functionDialog_, functionOptions_); }

void TPreferences::CmMaterialOptions() { OpenPreviewOptions(materialDialog_, materialOptions_); }

void TPreferences::OpenPreviewOptions(std::unique_ptr<TOptionsAffichage>& dialog, Options& options) {
  if (dialog && dialog->HasWindow()) return;
  // Replaces a closed dialog, deleting it, and passes the address of the working copy, so edits
  // land there directly. The copies are declared before the dialogs and are therefore destroyed
  // after them.
  dialog = std::make_unique<TOptionsAffichage>(&options, this);
  dialog->Create();
}
