/*
 * Runs a terrain's altitudes through a filter curve, keeping three more terrains: a full backup, a
 * reduced copy for the dialog's map, and that copy's unfiltered state. The constructor makes them,
 * Execute opens the dialog only if they all exist, and SetupWindow builds the controls and resets
 * the shared curve. From then on a change signalled through EvCommand reworks only the reduced
 * copy, while Preview, OK and Cancel go through Restore and act on the editor's terrain.
 */
#include "app/editors/terrain/altitude_filter_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_map.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/message_box.h"
#include "engine/geometry/terrain.h"

// Each early return leaves at least one of the three copies null, and that is the whole failure
// signal: Execute tests just these pointers.
TFilterAltitudes::TFilterAltitudes(TDialogPrinc* editor)
    : TDialogKor(editor, "FilterAltitudes", kHelpContext), editor_(editor), edited_(editor->Working()) {
  if (!edited_) return;
  backup_ = TakeTerrainSnapshot(*edited_);
  if (!backup_) return;
  const FilterPreviewSize size = FilterPreviewSizeOf(edited_->width, edited_->height);
  preview_ = std::make_unique<Terrain>(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 0u);
  if (!SampleFilterPreview(*edited_, *preview_, size.scale)) {
    preview_.reset();
    return;
  }
  // Taken after the sampling and before any filtering, so raw_ holds the reduced altitudes as they
  // were.
  raw_ = TakeTerrainSnapshot(*preview_);
  // Its own view: the editor's scroll would hide a small preview.
  view_.Zoom = 1;
  // 134 - 6 = 128: the scrolls are clamped against the picture, not against the control with its
  // frame.
  const int picture = kMapSize - 6;
  view_.ScrollX = ClampMapScroll(0, preview_->width, picture, 1);
  view_.ScrollY = ClampMapScroll(0, preview_->height, picture, 1);
}

// Defined here because deleting through the unique_ptr members needs the complete Terrain, which
// the header only declares.
TFilterAltitudes::~TFilterAltitudes() = default;

int TFilterAltitudes::Execute() {
  if (!backup_ || !preview_ || !raw_) return kIdCancel;
  return TDialogKor::Execute();
}

CommandCall TFilterAltitudes::Find(int id, int code) {
  if (id == 1) return [this] { CmOk(); };
  if (id == 2) return [this] { CmCancel(); };
  if (id == kIdPreview) return [this] { CmPreview(); };
  return TDialogKor::Find(id, code);
}

void TFilterAltitudes::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Altitude filtering");
  auto* top = new QVBoxLayout(w);
  auto* row = new QHBoxLayout;
  top->addLayout(row);
  auto* group = new QGroupBox("Altitudes filter", w);
  Bind(group, 101);
  auto* groupLayout = new QVBoxLayout(group);
  row->addWidget(group);
  auto* mapGroup = new QGroupBox(w);
  auto* mapLayout = new QVBoxLayout(mapGroup);
  // The map gets plain pointers to preview_ and view_, so later steps overwrite the terrain's
  // contents and never replace the object.
  map_ = new TAffichageCarte(preview_.get(), nullptr, &view_, kIdMap, this, kMapSize);
  mapLayout->addWidget(map_);
  row->addWidget(mapGroup);
  auto* preview = new QPushButton("Preview", w);
  preview->setAutoDefault(false);
  Bind(preview, kIdPreview);
  top->addWidget(preview, 0, Qt::AlignLeft);
  AddOkCancelHelp(*this, top);
  filter_ = PlaceFilterButton(*this, groupLayout, &LastAltitudeFilter(), kIdFilter, "Altitude distribution",
                              QSize(150, 100));

  // Each opening starts from the identity.
  LastAltitudeFilter() = FiltreNumerique();
  Ready = 0;
  // The button was placed before the curve was reset, so it has to be refreshed to match the
  // identity.
  filter_->Refresh();
  Ready = 1;
}

void TFilterAltitudes::EvCommand(int id, int code, QWidget* control) {
  if (id == 0 && code == 0 && !control) {
    if (preview_ && raw_) {
      *preview_ = *raw_;
      FilterTerrainAltitudes(preview_.get(), &LastAltitudeFilter());
    }
    if (map_) map_->RedrawAll();
    return;
  }
  TDialogKor::EvCommand(id, code, control);
}

// Copying the backup first makes the result independent of earlier calls: with a curve that
// halves, altitude 1000 gives 500 after any number of previews, where filtering in place would
// give 250 the second time.
void TFilterAltitudes::Restore(bool filtered) {
  if (!edited_ || !backup_) return;
  *edited_ = *backup_;
  if (filtered) FilterTerrainAltitudes(edited_, &LastAltitudeFilter());
}

void TFilterAltitudes::CmPreview() {
  Restore(true);
  if (editor_->Map()) editor_->Map()->RedrawAll();
}

// Filters again even after a Preview, since the curve may have changed since then or never have
// been previewed.
void TFilterAltitudes::CmOk() {
  Restore(true);
  TDialogKor::CmOk();
}

// The editor's map may still show a previewed result, hence the redraw once the altitudes are
// back.
void TFilterAltitudes::CmCancel() {
  Restore(false);
  if (editor_->Map()) editor_->Map()->RedrawAll();
  TDialogKor::CmCancel();
}
