/*
 * Offers the DXF grouping steps as radio buttons and shows the file size and polygon count of the
 * checked one. A single table ties control ids to steps and captions, for building the buttons and
 * for reading the choice back. Clicks only recompute the figures from the terrain's dimensions;
 * the setting is written on OK alone, after UsableDxfStep has replaced an unusable step.
 */
#include "app/editors/terrain/dxf_export_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "app/platform/dialog_buttons.h"
#include "app/scene/dxf_export_options.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {

// step is the side of a block and the caption gives its area: step 2 groups 2 x 2 = 4, step 4
// groups 4 x 4 = 16.
struct StepButton {
  int id;
  int step;
  const char* text;
};
// A new row also needs its own entry in the table of Find, which is written out by hand.
constexpr StepButton kSteps[] = {
    {TExporterDXF::kIdAllPolygons, 1, "Export all polygons"},
    {TExporterDXF::kIdGroupBy4, 2, "Group polygons by 4"},
    {TExporterDXF::kIdGroupBy16, 4, "Group polygons by 16"},
};

}  // namespace

TExporterDXF::TExporterDXF(TWindow* parent, Terrain* terrain)
    : TDialogKor(parent, "ExporterDXF", 1092), terrain_(terrain) {}

CommandCall TExporterDXF::Find(int id, int code) {
  using Table = ResponseTable<TExporterDXF>;
  static const Table table = {
      Table::Command(1, &TExporterDXF::CmOk),
      Table::Command(kIdAllPolygons, &TExporterDXF::EvStepClicked),
      Table::Command(kIdGroupBy4, &TExporterDXF::EvStepClicked),
      Table::Command(kIdGroupBy16, &TExporterDXF::EvStepClicked),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TExporterDXF::SetupWindow() {
  // Held at 0 until the labels exist and are filled, so that EvStepClicked does nothing during the
  // construction.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("DXF export options");
  auto* layout = new QVBoxLayout(w);
  const int stored = EngineEnvironment().DxfExportStep;
  for (const StepButton& s : kSteps) {
    auto* radio = new QRadioButton(s.text);
    // A stored step of 3 equals no row's step and leaves every button unchecked.
    radio->setChecked(s.step == stored);
    layout->addWidget(radio, 0, Qt::AlignLeft);
    Bind(radio, s.id);
  }
  auto* figures = new QGridLayout;
  figures->addWidget(new QLabel("Generated file size :"), 0, 0);
  figures->addWidget(new QLabel("Number of exported polygons :"), 1, 0);
  for (int row : {0, 1}) {
    auto* value = new QLabel;
    value->setMinimumWidth(value->fontMetrics().averageCharWidth() * 12);
    figures->addWidget(value, row, 1);
    Bind(value, row == 0 ? kIdFileSize : kIdPolygonCount);
  }
  layout->addLayout(figures);
  AddOkCancelHelp(*this, layout);
  ShowEstimate();
  Ready = 1;
}

int TExporterDXF::CheckedStep() const {
  for (const StepButton& s : kSteps)
    if (auto* radio = qobject_cast<QRadioButton*>(Control(s.id)); radio && radio->isChecked()) return s.step;
  return 0;
}

void TExporterDXF::ShowEstimate() {
  // Damaged settings may hold any step: the estimate then takes step 1.
  const int step = UsableDxfStep(CheckedStep());
  // Without a terrain the estimate is made for 0 x 0.
  const unsigned width = terrain_ ? terrain_->width : 0, height = terrain_ ? terrain_->height : 0;
  if (auto* size = qobject_cast<QLabel*>(Control(kIdFileSize)))
    size->setText(QString::fromStdString(DxfSizeText(width, height, step)));
  if (auto* count = qobject_cast<QLabel*>(Control(kIdPolygonCount)))
    count->setText(QString::number(DxfPolygonCount(width, height, step)));
}

// Opened on a stored 3 and confirmed without a click, CheckedStep gives 0 and the setting becomes
// 1.
void TExporterDXF::CmOk() {
  EngineEnvironment().DxfExportStep = UsableDxfStep(CheckedStep());
  TDialogKor::CmOk();
}
