/*
 * Shows the terrain export options, gathers them into a request and runs the export once the user
 * confirms. The constructor works out default paths, SetupWindow builds the controls and fills
 * them in, and the choosers write accepted paths back into the edits. On OK the dialog passes
 * itself to ExportTerrain, so the export can come back to it. Picture options outlive the dialog
 * in a shared record, and the scene's picture format is saved at setup and put back on OK or
 * close.
 */
#include "app/editors/terrain/terrain_export_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/platform/dialog_buttons.h"
#include "app/editors/terrain/dxf_export_dialog.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/render/save_picture_dialog.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"
#include "engine/geometry/terrain.h"

namespace {

constexpr int kPathLength = 259;

// Qt's form of the export file's filters.
constexpr const char* kExportFilters =
    "Autocad DXF export  (*.dxf);;PoV script  (*.pov);;BMP  (*.bmp);;Compuserve Gif  (*.gif);;JPEG  (*.jpg);;"
    "Targa  (*.tga);;All files  (*.*)";

// Looks at position 0 only, so a longer extension that begins with the prefix matches too, while
// an empty one never does.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsPovPath(const std::string& path) { return StartsWith(ExtensionOf(path), "pov"); }

bool IsPicturePath(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  return StartsWith(ext, "bmp") || StartsWith(ext, "gif") || StartsWith(ext, "jpg") || StartsWith(ext, "tga");
}

// Ties each file to the edit that shows its path; 0 is returned for a value outside the
// enumeration.
int EditOf(ExportFile which) {
  switch (which) {
    case ExportFile::kExport: return TKorToPOV::kIdExportFile;
    case ExportFile::kHeightField: return TKorToPOV::kIdHeightField;
    case ExportFile::kColourMap: return TKorToPOV::kIdColourMap;
    case ExportFile::kBumpMap: return TKorToPOV::kIdBumpMap;
  }
  return 0;
}

// The export file and the height field share one record, so picture options chosen for either
// apply to both. The pointer leads into the caller's records and lives as long as they do.
PictureOptions* RecordOf(ExportPictureRecords& records, ExportFile which) {
  switch (which) {
    case ExportFile::kExport:
    case ExportFile::kHeightField: return &records.heightField;
    case ExportFile::kColourMap: return &records.colourMap;
    case ExportFile::kBumpMap: return &records.bumpMap;
  }
  return nullptr;
}

// The export file's chooser: a save dialog that leaves the overwrite
// question to the export. A picture name then takes its options; Cancel
// there keeps the former path.
bool ChooseExportFile(TWindow* owner, std::string& path, PictureOptions* options) {
  FileDialogRequest request;
  request.save = true;
  request.title = "Select terrain export file";
  request.folder = ProgramFolder();
  request.file = path;
  request.filters = kExportFilters;
  request.defaultSuffix = "dxf";
  request.confirmOverwrite = false;
  const std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return false;
  // Other names, such as a .dxf or .pov file, skip the picture options, and so does a call without
  // a record. The path is assigned only after this step.
  if (IsPicturePath(*chosen) && options &&
      !SavePictureOptions(owner, *chosen, &options->format, &options->depth, &options->quality, &options->dither))
    return false;
  path = *chosen;
  return true;
}

// A labelled path edit with its "File" button, on one row of grid.
void AddPathRow(TWindow& dialog, QGridLayout* grid, int row, const char* label, int edit, int button) {
  grid->addWidget(new QLabel(label), row, 0);
  auto* path = new QLineEdit;
  path->setMaxLength(kPathLength);
  path->setMinimumWidth(path->fontMetrics().averageCharWidth() * 44);
  grid->addWidget(path, row, 1);
  // The binding is what lets Control, Text and SetText find the edit by its id later.
  dialog.Bind(path, edit);
  auto* choose = new QPushButton("File");
  grid->addWidget(choose, row, 2);
  dialog.Bind(choose, button);
}

}  // namespace

// Both the terrain and the scene may be null here, and later methods check for that. Only the
// default paths are worked out now; they reach the edits in SetupWindow.
TKorToPOV::TKorToPOV(TWindow* parent, Terrain* terrain)
    : TDialogKor(parent, "TerrainExport", 1092),
      terrain_(terrain),
      scene_(ConnectedSceneWindow() ? ConnectedSceneWindow()->GetScene() : nullptr) {
  // The name is a fixed array, so its length is bounded by the array's size in case no terminator
  // is found.
  const std::string name = terrain ? std::string(terrain->name, strnlen(terrain->name, sizeof terrain->name)) : "";
  defaults_ = DefaultExportPaths(name, ProgramFolder());
}

// One record for every dialog of this class, created on first use and kept until the program ends,
// so the next export starts with the last picture options.
ExportPictureRecords& TKorToPOV::PictureRecords() {
  static ExportPictureRecords records;
  return records;
}

CommandCall TKorToPOV::Find(int id, int code) {
  using Table = ResponseTable<TKorToPOV>;
  // Built once and searched before the base class, so OK reaches this class's CmOk first. The
  // export file's edit is listed for its change notification only.
  static const Table table = {
      Table::Command(1, &TKorToPOV::CmOk),
      Table::Command(kIdChooseExportFile, &TKorToPOV::CmChooseExportFile),
      Table::Command(kIdChooseHeightField, &TKorToPOV::CmChooseHeightField),
      Table::Command(kIdChooseColourMap, &TKorToPOV::CmChooseColourMap),
      Table::Command(kIdChooseBumpMap, &TKorToPOV::CmChooseBumpMap),
      Table::Command(kIdGenerateMaps, &TKorToPOV::EvGenerateMaps),
      Table::Command(kIdExportFile, &TKorToPOV::EvExportFileChanged, kEnChange),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TKorToPOV::SetupWindow() {
  // Filling the edits and setting the check box below can fire change notifications. While Ready
  // is 0 the handlers ignore them, so they never run on a half-built dialog.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Terrain export options");
  auto* layout = new QVBoxLayout(w);

  auto* files = new QGridLayout;
  AddPathRow(*this, files, 0, "Export file :", kIdExportFile, kIdChooseExportFile);
  AddPathRow(*this, files, 1, "Terrain file (PoV export) :", kIdHeightField, kIdChooseHeightField);
  // The rows were added to a grid without a parent; joining it to the window's layout is what
  // gives their widgets one.
  layout->addLayout(files);

  auto* maps = new QGroupBox("Material maps");
  auto* mapsLayout = new QGridLayout(maps);
  auto* generate = new QCheckBox("Generate material maps");
  mapsLayout->addWidget(generate, 0, 0, 1, 3, Qt::AlignLeft);
  Bind(generate, kIdGenerateMaps);
  AddPathRow(*this, mapsLayout, 1, "Color map :", kIdColourMap, kIdChooseColourMap);
  AddPathRow(*this, mapsLayout, 2, "Bump map :", kIdBumpMap, kIdChooseBumpMap);
  auto* resolution = new QHBoxLayout;
  resolution->addWidget(new QLabel("Resolution :"));
  for (auto [id, text] : {std::pair{kIdMapWidth, "X"}, std::pair{kIdMapHeight, "Y"}}) {
    resolution->addWidget(new QLabel(text));
    auto* size = new QLineEdit;
    size->setMaximumWidth(size->fontMetrics().averageCharWidth() * 8);
    resolution->addWidget(size);
    Bind(size, id);
  }
  resolution->addStretch();
  mapsLayout->addLayout(resolution, 3, 0, 1, 3);
  layout->addWidget(maps);

  AddOkCancelHelp(*this, layout);

  SetText(kIdExportFile, defaults_.exportFile);
  SetText(kIdHeightField, defaults_.heightField);
  SetText(kIdColourMap, defaults_.colourMap);
  SetText(kIdBumpMap, defaults_.bumpMap);
  // The maps default to one pixel per terrain cell, or to 1 x 1 without a terrain.
  SetText(kIdMapWidth, std::to_string(terrain_ ? terrain_->width : 1));
  SetText(kIdMapHeight, std::to_string(terrain_ ? terrain_->height : 1));
  generate->setChecked(EngineEnvironment().GenerateMaterialMaps != 0);
  // The handlers were muted during setup, so both groups are brought in line once by hand.
  EnableMapControls();
  EnableHeightFieldControls();
  // Kept from before any chooser can run, for PutBackPictureFormat.
  savedFormat_ = scene_ ? scene_->pictureFormat : 0;
  Ready = 1;
}

// Returns an empty string when the id has no line edit. The local 8-bit encoding matches SetText,
// so a path comes back as it was put in.
std::string TKorToPOV::Text(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  return edit ? edit->text().toLocal8Bit().toStdString() : std::string();
}

void TKorToPOV::SetText(int id, const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(QString::fromLocal8Bit(text.c_str()));
}

// A missing check box counts as unchecked, which disables the paths, their buttons and the
// resolution together.
void TKorToPOV::EnableMapControls() {
  auto* generate = qobject_cast<QCheckBox*>(Control(kIdGenerateMaps));
  const bool on = generate && generate->isChecked();
  for (int id : {kIdColourMap, kIdChooseColourMap, kIdBumpMap, kIdChooseBumpMap, kIdMapWidth, kIdMapHeight})
    if (QWidget* control = Control(id)) control->setEnabled(on);
}

// Only a PoV export writes to the separate terrain file, so its row follows the extension typed in
// the export edit.
void TKorToPOV::EnableHeightFieldControls() {
  const bool pov = IsPovPath(Text(kIdExportFile));
  for (int id : {kIdHeightField, kIdChooseHeightField})
    if (QWidget* control = Control(id)) control->setEnabled(pov);
}

void TKorToPOV::EvGenerateMaps() {
  if (Ready) EnableMapControls();
}

void TKorToPOV::EvExportFileChanged() {
  if (Ready) EnableHeightFieldControls();
}

// The edit's current text is the starting point. The local copy may be dropped afterwards, because
// Choose has already written an accepted path to the edit.
void TKorToPOV::ChooseInto(ExportFile which) {
  std::string path = Text(EditOf(which));
  Choose(which, path, RecordOf(PictureRecords(), which));
}

// Takes path as the starting value and returns the chosen one in it. On Cancel it returns false
// and leaves the edit alone.
bool TKorToPOV::Choose(ExportFile which, std::string& path, PictureOptions* options) {
  // Takes the picture dialog's answers when the caller passes no record; they are then dropped.
  PictureOptions unused;
  PictureOptions& o = options ? *options : unused;
  const bool chosen = which == ExportFile::kExport
                          ? ChooseExportFile(this, path, options)
                          : SavePictureAsDialog(this, path, &o.format, &o.depth, &o.quality, &o.dither);
  if (!chosen) return false;
  SetText(EditOf(which), path);
  // Qt sends no change signal when the text stays the same, so the height field row is updated
  // here in any case.
  if (which == ExportFile::kExport) EnableHeightFieldControls();
  return true;
}

// Returns true only when the DXF options dialog ends with OK; any other ending counts as a
// refusal.
bool TKorToPOV::ConfirmDxfOptions(Terrain& terrain) {
  TExporterDXF options(Parent(), &terrain);
  return options.Execute() == kIdOk;
}

void TKorToPOV::Repaint() {
  // In Qt repaint draws at once, where update would wait for the event loop.
  if (Parent() && Parent()->Widget()) Parent()->Widget()->repaint();
}

// Copies everything the export needs out of the controls and the shared record, so the request no
// longer depends on them. The resolution travels as text and is not checked here.
TerrainExportRequest TKorToPOV::Request() const {
  TerrainExportRequest r;
  r.terrain = terrain_;
  r.scene = scene_;
  if (scene_) r.sceneName = std::string(scene_->sceneFileName, strnlen(scene_->sceneFileName, sizeof scene_->sceneFileName));
  r.programFolder = ProgramFolder();
  r.paths = {Text(kIdExportFile), Text(kIdHeightField), Text(kIdColourMap), Text(kIdBumpMap)};
  r.xText = Text(kIdMapWidth);
  r.yText = Text(kIdMapHeight);
  auto* generate = qobject_cast<QCheckBox*>(Control(kIdGenerateMaps));
  r.generateMaps = generate && generate->isChecked();
  const ExportPictureRecords& records = PictureRecords();
  r.heightField = records.heightField;
  r.colourMap = records.colourMap;
  r.bumpMap = records.bumpMap;
  return r;
}

void TKorToPOV::PutBackPictureFormat() {
  if (scene_) scene_->pictureFormat = savedFormat_;
}

void TKorToPOV::CmOk() {
  // Read before the base class handles OK, so the export does not rely on the controls after that.
  TerrainExportRequest request = Request();
  TDialogKor::CmOk();
  // The script names our materials' include; it is written once, when missing.
  if (IsPovPath(request.paths.exportFile)) EnsurePovMaterials(request.programFolder);
  const bool exported = ExportTerrain(request, *this);
  // What the choosers changed during the export stays for the next one.
  ExportPictureRecords& records = PictureRecords();
  // Stored whether or not the export succeeded, so a failed run keeps the picture options too.
  records.heightField = request.heightField;
  records.colourMap = request.colourMap;
  records.bumpMap = request.bumpMap;
  if (!exported) MessageBoxRes(50019, kMbOk | kMbIconWarning);
  // The check box is remembered only on this path; closing the dialog leaves the setting as it
  // was.
  EngineEnvironment().GenerateMaterialMaps = request.generateMaps ? 1 : 0;
  // Comes after the export, so a format changed while it ran is undone as well.
  PutBackPictureFormat();
}

void TKorToPOV::EvClose() {
  PutBackPictureFormat();
  TDialogKor::EvClose();
}
