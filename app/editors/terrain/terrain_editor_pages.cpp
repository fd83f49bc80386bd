/*
 * Builds the controls of the three tool pages and carries their values to and from the shared
 * engine environment. Each SetupWindow lays out its page, and the brush and erosion pages take
 * their starting positions from the environment. Their EvCommand goes the other way, matching a
 * control id and storing the converted position. Tool buttons bypass that path, as each is bound
 * at creation to an action on the editor. The Ready flag is 0 while a page with settings is being
 * filled, so commands raised meanwhile are ignored.
 */
#include "app/editors/terrain/terrain_editor_pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/editors/terrain/auto_repeat_button.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/editors/terrain/terrain_tool_actions.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

namespace {

// One row of a tool table. AddTools derives the grid cell from the row's place in the table, so
// reordering rows moves buttons on the page.
struct ToolButton {
  int id;
  const char* caption;
  TerrainToolAction action;
};

constexpr ToolButton kErosionTools[] = {
    {TTerrainEditorErosion::kIdFluvial, "Fluvial...", ToolFluvial},
    {TTerrainEditorErosion::kIdThermal, "Thermal...", ToolThermal},
    {TTerrainEditorErosion::kIdDiffusive, "Diffusive...", ToolDiffusive},
    {TTerrainEditorErosion::kIdWind, "Wind...", ToolWind},
};

// Two columns, read across.
constexpr ToolButton kEffectTools[] = {
    {2112, "Grit...", ToolGrit},         {2110, "Plateaus...", ToolPlateaus}, {2113, "Gravel...", ToolGravel},
    {10033, "Terraces...", ToolTerraces}, {2114, "Pebbles...", ToolPebbles},   {2107, "Stairs...", ToolStairs},
    {2109, "Stones...", ToolStones},     {10330, "Craters...", ToolCraters},  {2116, "Peaks...", ToolPeaks},
    {2111, "Sharpen...", ToolSharpen},   {2108, "Fir trees...", ToolFirTrees}, {2115, "Cracks...", ToolCracks},
};

// The tools in a grid of columns, each bound to the editor.
void AddTools(TTerrainEditorPage& page, QGridLayout* grid, const ToolButton* tools, int count, int columns) {
  // Row by row: with 2 columns, i = 5 lands in row 2, column 1, which is Stairs in the effects
  // table.
  for (int i = 0; i < count; ++i) {
    auto* button = new TAutoRepeatButton(page, tools[i].id, tools[i].caption, &page.Editor(), tools[i].action,
                                         page.Widget());
    grid->addWidget(button, i / columns, i % columns);
  }
}

// For these three effects the brush value is captioned as an altitude, for the others as a
// strength.
bool ShowsAltitude(int effect) { return effect == kBrushAltitude || effect == kBrushMaximum || effect == kBrushMinimum; }

}  // namespace

// The editor is kept by reference, so it must outlive the page.
TTerrainEditorPage::TTerrainEditorPage(TDialogPrinc& editor, const char* resourceName)
    : TDialogKorAModal(&editor, resourceName, 0), editor_(editor) {}

void TTerrainEditorPage::CmOk() { editor_.SendCommand(1); }
void TTerrainEditorPage::CmCancel() { editor_.SendCommand(2); }
void TTerrainEditorPage::ForwardAccelerator(int, unsigned, int) {}

// The range comes before the value because Qt clamps a value to the range in force: a fresh slider
// stops at 99, so a position of 100 would be lost.
THSlider* TTerrainEditorPage::MakeSlider(int id, int position) {
  auto* slider = new THSlider(Widget());
  slider->setRange(0, 100);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setValue(position);
  Bind(slider, id);
  return slider;
}

// An id with no control, or one that is not a slider, gives 0, which a caller cannot tell from a
// slider at its left end.
int TTerrainEditorPage::SliderPosition(int id) const {
  const auto* slider = dynamic_cast<const THSlider*>(Control(id));
  return slider ? slider->Position() : 0;
}

TTerrainEditorBrush::TTerrainEditorBrush(TDialogPrinc& editor) : TTerrainEditorPage(editor, "TerrainEditorTab3") {}

void TTerrainEditorBrush::SetupWindow() {
  Ready = 0;
  const TEnvironment& env = EngineEnvironment();
  QWidget* w = Widget();
  auto* top = new QVBoxLayout(w);
  auto* settings = new QGroupBox("Brush settings", w);
  auto* grid = new QGridLayout(settings);
  // Positions are the inverse of the conversions in EvCommand, and the two must change together. A
  // radius of 5 shows as 2 * 5 - 2 = 8, and 8 * 0.5 + 1 stores 5 again.
  const struct {
    int id;
    const char* label;
    int position;
  } sliders[] = {
      {kIdSoftness, "Softness", static_cast<int>(env.BrushStrength * 100.0)},
      {kIdSize, "Size", 2 * env.BrushRadius - 2},
      {kIdStrength, "Strength", env.BrushValue},
  };
  int row = 0;
  for (const auto& s : sliders) {
    auto* label = new QLabel(s.label, settings);
    // This caption alone gets an id, because ShowStrengthLabel has to find it again.
    if (s.id == kIdStrength) Bind(label, kIdStrengthLabel);
    grid->addWidget(label, row, 0);
    THSlider* slider = MakeSlider(s.id, s.position);
    // MakeSlider parents the slider to the page, but this grid belongs to the group box.
    slider->setParent(settings);
    grid->addWidget(slider, row, 1);
    ++row;
  }
  top->addWidget(settings);
  auto* effect = new QGroupBox("Brush effect", w);
  auto* radios = new QGridLayout(effect);
  const char* names[6] = {"Raise", "Dig", "Altitude", "Undo", "Maximum", "Minimum"};
  // The index e is the stored BrushMode, so names and kIdEffects must keep the same order.
  for (int e = 0; e < 6; ++e) {
    auto* radio = new QRadioButton(names[e], effect);
    Bind(radio, kIdEffects[e]);
    radio->setChecked(e == env.BrushMode);
    radios->addWidget(radio, e / 2, e % 2);
  }
  top->addWidget(effect);
  top->addStretch();
  ShowStrengthLabel();
  Ready = 1;
}

void TTerrainEditorBrush::ShowStrengthLabel() {
  SetControlText(Control(kIdStrengthLabel), ShowsAltitude(EngineEnvironment().BrushMode) ? "Altitude" : "Strength");
}

void TTerrainEditorBrush::EvCommand(int id, int code, QWidget* control) {
  if (!Ready) return;
  TEnvironment& env = EngineEnvironment();
  // The position of the id in kIdEffects is the mode: 10020 stands third and stores 2.
  const int* radio = std::find(std::begin(kIdEffects), std::end(kIdEffects), id);
  if (radio != std::end(kIdEffects)) {
    env.BrushMode = static_cast<int>(radio - std::begin(kIdEffects));
  } else if (id == kIdSoftness) {
    // Softness and size both shape the brush profile, so the setting is stored first and the
    // profile rebuilt after it. Without a map there is nothing to rebuild.
    env.BrushStrength = static_cast<float>(SliderPosition(id) * 0.01);
    if (TAffichageCarte* map = Editor().Map()) map->BuildBrushProfile();
  } else if (id == kIdSize) {
    // Two slider steps make one unit of radius and the half is cut: 0 gives 1, 9 gives 5, 100
    // gives 51.
    env.BrushRadius = static_cast<int>(SliderPosition(id) * 0.5 + 1);
    if (TAffichageCarte* map = Editor().Map()) map->BuildBrushProfile();
  } else if (id == kIdStrength) {
    env.BrushValue = SliderPosition(id);
  }
  ShowStrengthLabel();
  TTerrainEditorPage::EvCommand(id, code, control);
}

TTerrainEditorErosion::TTerrainEditorErosion(TDialogPrinc& editor)
    : TTerrainEditorPage(editor, "TerrainEditorTab1") {}

void TTerrainEditorErosion::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  auto* top = new QVBoxLayout(w);
  auto* tools = new QGridLayout;
  AddTools(*this, tools, kErosionTools, static_cast<int>(std::size(kErosionTools)), 2);
  top->addLayout(tools);
  auto* hardness = new QGroupBox("Rock hardness", w);
  auto* column = new QVBoxLayout(hardness);
  // The slider shows hardness while the setting holds softness: a softness of 0.25 stands at 75,
  // and EvCommand turns 75 back into 0.25.
  THSlider* slider = MakeSlider(kIdHardness, static_cast<int>((1 - EngineEnvironment().RockSoftness) * 100.0));
  slider->setParent(hardness);
  column->addWidget(slider);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel("Soft", hardness));
  ends->addStretch();
  ends->addWidget(new QLabel("Hard", hardness));
  column->addLayout(ends);
  top->addWidget(hardness);
  top->addStretch();
  Ready = 1;
}

void TTerrainEditorErosion::EvCommand(int id, int code, QWidget* control) {
  if (!Ready) return;
  if (id == kIdHardness) EngineEnvironment().RockSoftness = static_cast<float>(1 - SliderPosition(id) * 0.01);
  TTerrainEditorPage::EvCommand(id, code, control);
}

TTerrainEditorEffects::TTerrainEditorEffects(TDialogPrinc& editor)
    : TTerrainEditorPage(editor, "TerrainEditorTab2") {}

// With only buttons and no stored values, this page needs neither the Ready guard nor its own
// EvCommand.
void TTerrainEditorEffects::SetupWindow() {
  auto* top = new QVBoxLayout(Widget());
  auto* tools = new QGridLayout;
  AddTools(*this, tools, kEffectTools, static_cast<int>(std::size(kEffectTools)), 2);
  top->addLayout(tools);
  top->addStretch();
}

// The index is the tab's position, which the numbers in the resource names do not follow: index 0
// uses TerrainEditorTab3. Any other index gives null.
std::unique_ptr<TTerrainEditorPage> MakeTerrainEditorPage(TDialogPrinc& editor, int index) {
  switch (index) {
    case 0: return std::make_unique<TTerrainEditorBrush>(editor);
    case 1: return std::make_unique<TTerrainEditorErosion>(editor);
    case 2: return std::make_unique<TTerrainEditorEffects>(editor);
    default: return nullptr;
  }
}
