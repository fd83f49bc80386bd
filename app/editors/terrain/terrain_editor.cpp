/*
 * Builds the terrain editor's window, routes its commands and keeps the clip, the ruler and the
 * map in step with the working copy. Execute() goes on to the base only when the copies exist;
 * SetupWindow() then builds the controls, fits the view to the terrain and shows a page. The Ready
 * flag is the shared gate: while it is 0, EvCommand() drops what the controls send, so code that
 * sets controls itself does not call itself back. A command that changes altitudes calls
 * EnableUndo(true) first, edits Working(), then calls RefreshMap(). OK and Cancel both detach the
 * map before the copy leaves the editor.
 */
#include "app/editors/terrain/terrain_editor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/terrain/altitude_filter_dialog.h"
#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/fractal_options_dialog.h"
#include "app/editors/terrain/terrain_add_function_dialog.h"
#include "app/editors/terrain/terrain_editor_pages.h"
#include "app/editors/terrain/terrain_presets.h"
#include "app/editors/terrain/terrain_resize.h"
#include "app/editors/terrain/terrain_export_dialog.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/message_box.h"
#include "app/platform/tab_control.h"
#include "app/platform/text_to_float.h"
#include "app/scenewindow/scene_document.h"
#include "app/scenewindow/terrain_creation.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {

constexpr int kRulerWidth = 256, kRulerHeight = 18;
constexpr int kPageWidth = 240, kPageHeight = 300;

// One button of the preset grid. Its id serves both as the control id and as the command that
// Find() looks up, so a new entry also needs a case there.
struct PictureButton {
  int id;
  const char* label;
  // The relief of its picture: heights 0..1 across it.
  float heights[9];
};

// The order is the layout: five to a row, so entry 6, Iceberg, lands in row 1, column 1. The
// heights only draw the icon and have no part in the terrain a preset makes.
constexpr PictureButton kPictureButtons[] = {
    {10489, "Reset", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}},
    {112, "Mountain", {0.1f, 0.3f, 0.5f, 0.8f, 0.95f, 0.7f, 0.45f, 0.25f, 0.1f}},
    {101, "Eroded", {0.15f, 0.35f, 0.3f, 0.6f, 0.55f, 0.75f, 0.4f, 0.3f, 0.15f}},
    {111, "Canyon", {0.7f, 0.7f, 0.68f, 0.1f, 0.1f, 0.68f, 0.7f, 0.72f, 0.7f}},
    {2100, "Mounds", {0.1f, 0.4f, 0.1f, 0.5f, 0.15f, 0.45f, 0.1f, 0.35f, 0.1f}},
    {2101, "Dunes", {0.2f, 0.35f, 0.5f, 0.3f, 0.45f, 0.6f, 0.35f, 0.5f, 0.3f}},
    {2102, "Iceberg", {0.1f, 0.1f, 0.6f, 0.9f, 0.9f, 0.85f, 0.55f, 0.1f, 0.1f}},
    {2106, "Lunar", {0.3f, 0.25f, 0.35f, 0.2f, 0.3f, 0.35f, 0.2f, 0.3f, 0.3f}},
    {10005, "Picture", {0.2f, 0.4f, 0.3f, 0.5f, 0.4f, 0.6f, 0.5f, 0.7f, 0.6f}},
    {10089, "Options", {0.2f, 0.45f, 0.3f, 0.7f, 0.4f, 0.55f, 0.35f, 0.5f, 0.2f}},
};

// A little landscape: sky, ground of the button's relief.
QIcon ReliefIcon(const float (&heights)[9]) {
  // The same size as the icon size set in BuildControls(), so the drawing is shown unscaled.
  constexpr int w = 40, h = 26;
  QPixmap pixmap(w, h);
  QPainter p(&pixmap);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(80, 100, 165));
  sky.setColorAt(1, QColor(135, 133, 165));
  p.fillRect(0, 0, w, h, sky);
  QPolygonF ground;
  // The outline starts with the bottom corners, right then left; the relief points then run left
  // to right and close it without crossing.
  ground << QPointF(w, h) << QPointF(0, h);
  // Nine points span x 0..39. Height 0 falls on y 25 and height 1 on y 3, which leaves some sky
  // above the highest peak; 0.5 gives 25 - 0.5 x 22 = 14.
  for (int i = 0; i < 9; ++i) ground << QPointF(i * (w - 1) / 8.0, h - 1 - heights[i] * (h - 4));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(96, 112, 56));
  p.drawPolygon(ground);
  return QIcon(pixmap);
}

QPushButton* AddButton(TWindow& dialog, QWidget* parent, int id, const char* text, bool enabled) {
  auto* button = new QPushButton(text, parent);
  // Qt makes push buttons in a dialog auto-default, and Enter in an edit field could then press
  // one of them.
  button->setAutoDefault(false);
  dialog.Bind(button, id);
  button->setEnabled(enabled);
  return button;
}

}  // namespace

TDialogPrinc::TDialogPrinc(Terrain* terrain, int mapId, SceneDocument& document, TWindow* owner,
                           const char* resourceName)
    : TDialogAvecCarte(terrain, mapId, owner, resourceName, kHelpContext), document_(document) {
  // Only the page objects are made here; their windows wait for ShowSelectedPage().
  for (int i = 0; i < kPageCount; ++i) pages_[i] = MakeTerrainEditorPage(*this, i);
}

TDialogPrinc::~TDialogPrinc() {
  addFunction_.reset();
  // The pages' windows are children of this one: they go first.
  for (auto& page : pages_) page.reset();
}

int TDialogPrinc::Execute() {
  // The copies that memory refused have shown their box: the caller's
  // terrain stays as it is.
  if (!Valid()) return kIdCancel;
  return TDialogAvecCarte::Execute();
}

// Null for an index out of range, so callers test the result. The page stays owned by the dialog.
TTerrainEditorPage* TDialogPrinc::Page(int index) const {
  return index >= 0 && index < kPageCount ? pages_[index].get() : nullptr;
}

// Returns the call to make and does not run it; an empty result means that nobody handles the id.
CommandCall TDialogPrinc::Find(int id, int code) {
  switch (id) {
    case 1: return [this] { CmOk(); };
    case 2: return [this] { CmCancel(); };
    case kIdReset: return [this] { Reset(); };
    case kIdUndo: return [this] { Undo(); };
    case kIdInvert: return [this] { Invert(); };
    // Both radio buttons share one handler, which reads from the controls which of them is
    // checked.
    case kIdMapAltitude:
    case kIdMapShaded: return [this] { CmMapType(); };
    case kIdOptions: return [this] { CmFractalOptions(); };
    case kIdFilterAltitudes: return [this] { CmFilterAltitudes(); };
    case kIdLowerEdges: return [this] { CmLowerEdges(); };
    case kIdExportTerrain: return [this] { CmExportTerrain(); };
    case 112: return [this] { CmPreset(TerrainPreset::Mountain); };
    case 101: return [this] { CmPreset(TerrainPreset::Eroded); };
    case 111: return [this] { CmPreset(TerrainPreset::Canyon); };
    case 2100: return [this] { CmPreset(TerrainPreset::Mounds); };
    case 2101: return [this] { CmPreset(TerrainPreset::Dunes); };
    case 2102: return [this] { CmPreset(TerrainPreset::Iceberg); };
    case 2106: return [this] { CmPreset(TerrainPreset::Lunar); };
    case kIdPicture: return [this] { CmConvertPicture(); };
    case kIdHalve: return [this] { CmSize(SizeCommand::Halve); };
    case kIdDouble: return [this] { CmSize(SizeCommand::Double); };
    case kIdResize: return [this] { CmSize(SizeCommand::Resize); };
    case kIdCopyPicture: return [this] { CmCopyBitmap(); };
    case kIdPastePicture: return [this] { CmPasteBitmap(); };
    case kIdAddFunction: return [this] { CmAddFunction(); };
    default: break;
  }
  // The map dialog is asked before TDialogKor, so its own handler wins when both know an id.
  if (CommandCall call = TDialogAvecCarte::Find(id, code)) return call;
  return TDialogKor::Find(id, code);
}

// Bind() ties each control to its id. SetupWindow() calls this before its first Control(id)
// lookup, which depends on those ids.
void TDialogPrinc::BuildControls() {
  QWidget* w = Widget();
  w->setWindowTitle("Terrain editor");
  auto* top = new QHBoxLayout(w);

  // Left: the map and what governs it.
  auto* left = new QVBoxLayout;
  top->addLayout(left);
  left->addWidget(MakeMapArea(), 0, Qt::AlignLeft | Qt::AlignTop);
  auto* under = new QHBoxLayout;
  left->addLayout(under);
  auto* type = new QGroupBox("Map type", w);
  auto* typeLayout = new QVBoxLayout(type);
  for (auto [id, text] : {std::pair{kIdMapAltitude, "Altitude"}, std::pair{kIdMapShaded, "Shaded"}}) {
    auto* radio = new QRadioButton(text, type);
    Bind(radio, id);
    AddControl(typeLayout, radio);
  }
  under->addWidget(type);
  auto* zoom = new QGroupBox("Zoom", w);
  (new QVBoxLayout(zoom))->addWidget(MakeZoomButtons());
  under->addWidget(zoom);
  auto* size = new QGroupBox("Terrain size", w);
  // Below the other two, so that the map's column stays narrow.
  auto* sizeLayout = new QGridLayout(size);
  auto* sizeLabel = new QLabel(size);
  Bind(sizeLabel, kIdSizeLabel);
  sizeLayout->addWidget(sizeLabel, 0, 0, 1, 3);
  int column = 0;
  for (auto [id, text] : {std::pair{kIdHalve, "/2"}, std::pair{kIdDouble, "x2"}, std::pair{kIdResize, "Resize"}})
    sizeLayout->addWidget(AddButton(*this, size, id, text, true), 1, column++);
  under->addStretch();
  left->addWidget(size);
  left->addStretch();

  // Right: presets, commands, tool pages, altitudes.
  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* presets = new QGridLayout;
  right->addLayout(presets);
  int k = 0;
  for (const PictureButton& b : kPictureButtons) {
    auto* button = new QToolButton(w);
    button->setText(b.label);
    button->setIcon(ReliefIcon(b.heights));
    button->setIconSize(QSize(40, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Bind(button, b.id);
    presets->addWidget(button, k / 5, k % 5);
    ++k;
  }
  auto* edits = new QHBoxLayout;
  right->addLayout(edits);
  // Disabled at first: there is no earlier state to return to until something calls
  // EnableUndo(true).
  edits->addWidget(AddButton(*this, w, kIdUndo, "Undo", false));
  edits->addWidget(AddButton(*this, w, kIdInvert, "Invert", true));
  edits->addWidget(AddButton(*this, w, kIdCopyPicture, "Copy", true));
  edits->addWidget(AddButton(*this, w, kIdPastePicture, "Paste", true));

  auto* middle = new QHBoxLayout;
  right->addLayout(middle);
  tabs_ = new TTabControl(*this, kIdTabs, w);
  tabs_->setFixedSize(kPageWidth, kPageHeight);
  // The order is that of the page indices, because ShowSelectedPage() uses the selected tab as the
  // index into pages_. The number of tabs must equal kPageCount.
  for (const char* text : {"Paint", "Erode", "Effects"}) tabs_->Add(text);
  middle->addWidget(tabs_, 0, Qt::AlignTop);

  auto* side = new QVBoxLayout;
  middle->addLayout(side);
  auto* altitudes = new QGroupBox("Altitudes", w);
  auto* altitudeLayout = new QVBoxLayout(altitudes);
  auto* clipRow = new QHBoxLayout;
  altitudeLayout->addLayout(clipRow);
  auto* clipLabel = new QLabel("Clip", altitudes);
  Bind(clipLabel, 110);
  clipRow->addWidget(clipLabel);
  auto* clipEdit = new QLineEdit(altitudes);
  // ClipFromEdit() reads the same 19 characters at most.
  clipEdit->setMaxLength(19);
  Bind(clipEdit, kIdClipEdit);
  clipRow->addWidget(clipEdit);
  THSlider* slider = MakeClipSlider();
  altitudeLayout->addWidget(slider);
  // The colour button sits above the ruler, never over it.
  colours_ = new TBoutonTableDeCouleurs(&MapAltitudeColors(), QRect(0, 0, kRulerWidth, 16), kIdMapColours,
                                        "Map altitude colors", this, 0);
  colours_->setFixedSize(kRulerWidth, 16);
  colours_->setToolTip("Map altitude colors");
  altitudeLayout->addWidget(colours_);
  ruler_ = new TRegleHorizontale(0, 0, kRulerWidth, kRulerHeight, kIdRuler, this, 0);
  ruler_->setFixedSize(kRulerWidth, kRulerHeight);
  altitudeLayout->addWidget(ruler_);
  auto* scale = new QHBoxLayout;
  altitudeLayout->addLayout(scale);
  auto* low = new QLabel(altitudes);
  Bind(low, kIdRulerLow);
  scale->addWidget(low);
  scale->addStretch();
  scale->addWidget(new QLabel("Scale", altitudes));
  scale->addStretch();
  auto* high = new QLabel(altitudes);
  Bind(high, kIdRulerHigh);
  scale->addWidget(high);
  side->addWidget(altitudes);
  side->addWidget(AddButton(*this, w, kIdFilterAltitudes, "Filter altitudes", true));
  side->addWidget(AddButton(*this, w, kIdAddFunction, "Add function", true));
  side->addWidget(AddButton(*this, w, kIdLowerEdges, "Lower edges", true));
  side->addWidget(AddButton(*this, w, kIdExportTerrain, "Export terrain", true));
  side->addStretch();
  AddOkCancelHelp(*this, right);
  // The layout must be computed once before its size hint can fix the window's size.
  top->activate();
  w->setFixedSize(top->sizeHint());
  // Places the children at the final size; ShowSelectedPage() reads the tab control's geometry
  // still within SetupWindow().
  top->activate();
}

void TDialogPrinc::SetupWindow() {
  // Filling the controls below sends change notices, which must not be taken for the user's input.
  Ready = 0;
  // Altitudes are stored as whole steps; labels and the clip edit multiply them by this unit, so
  // 50 steps read 2.00.
  SetTerrainAltitudeUnit(0.04f);
  BuildControls();
  Terrain* t = Working();
  TerrainMapViewRecord& view = TerrainMapView();
  const int w = Map()->PictureW(), h = Map()->PictureH();
  // The longer side of the terrain spans the picture, centred.
  view.Zoom = 1 / std::min(256.0f / std::max<int>(t->width, 1), 256.0f / std::max<int>(t->height, 1));
  Map()->SetZoom(view.Zoom);
  // Zoom counts terrain cells per picture pixel. A 512 x 256 terrain gets 1 / min(0.5, 1) = 2, and
  // the scroll becomes (512 - 512) / 2 = 0 and (256 - 512) / 2 = -128: a negative scroll leaves
  // equal margins on the shorter side.
  view.ScrollX = static_cast<int>((t->width - w * view.Zoom) * 0.5f);
  view.ScrollY = static_cast<int>((t->height - h * view.Zoom) * 0.5f);
  SetupMap();
  const bool shaded = EngineEnvironment().TerrainMapShaded != 0;
  CheckControl(Control(kIdMapShaded), shaded);
  CheckControl(Control(kIdMapAltitude), !shaded);
  const int m = t->maxAltitude;
  if (THSlider* clip = static_cast<THSlider*>(Control(kIdClipSlider))) {
    clip->setRange(0, std::max(m, 0));
    // The added 1 keeps both steps above 0 on a low terrain. A maximum of 262 gives a page step of
    // 27 and a single step of 3.
    clip->setPageStep(static_cast<int>(m * 0.1 + 1));
    clip->setSingleStep(static_cast<int>(m * 0.01 + 1));
    clip->setTickInterval(1);
    // Set after the range, since a slider cuts its value to the range it has at that moment.
    clip->setValue(t->clipAltitude);
  }
  RefreshMap();
  Map()->BuildBrushProfile();
  // The stored page index is clamped because it comes from the settings, not from the tab control.
  tabs_->SetSel(std::clamp<int>(EngineEnvironment().TerrainEditorPage, 0, kPageCount - 1));
  ShowSelectedPage();
  Ready = 1;
}

// The commands that change altitudes end here, so the labels, the ruler and the slider's range
// follow a new maximum.
void TDialogPrinc::RefreshMap() {
  TDialogAvecCarte::RefreshMap();
  PaintAltitudeBar();
}

void TDialogPrinc::PaintAltitudeBar() {
  Terrain* t = Working();
  if (!t || !ruler_) return;
  const int m = t->maxAltitude, c = t->clipAltitude;
  QPainter* painter = ruler_->BeginDraw();
  const QRect picture = ruler_->GetPictureRect();
  // A maximum of 1 is what Reset leaves: there is no scale to colour, so the whole bar is black
  // and the labels are fixed texts.
  if (m == 1) {
    painter->fillRect(picture, Qt::black);
    SetControlText(Control(kIdRulerLow), "-0.00");
    SetControlText(Control(kIdRulerHigh), "0.00");
  } else {
    SetControlText(Control(kIdRulerLow), MapText("%.2f", 0.0));
    SetControlText(Control(kIdRulerHigh), MapText("%.2f", m * static_cast<double>(TerrainAltitudeUnit())));
    for (const RulerColumn& column : AltitudeRulerColumns(picture.width(), m, c, MapAltitudeColors())) {
      const QColor colour = column.black ? QColor(Qt::black) : QColor(column.colour.r, column.colour.g, column.colour.b);
      GdiFillRect(*painter, column.x, 0, column.x + 3, picture.height(), colour);
    }
  }
  // Drawn after the colours, so that the ruler's marks lie on top of them.
  DrawHorizontalRuler(*painter, 1, picture.width(), picture.height());
  ruler_->EndDraw(painter);
  if (auto* clip = static_cast<THSlider*>(Control(kIdClipSlider))) {
    // A smaller range can pull the slider's value down. With signals blocked, that does not come
    // back as a move by the user and overwrite the clip.
    QSignalBlocker quiet(clip);
    clip->setRange(0, std::max(m, 0));
  }
}

void TDialogPrinc::EvCommand(int id, int code, QWidget* control) {
  // Returns before the base as well: during setup nobody sees the command.
  if (!Ready) return;
  // The notice the colour button sends when its table changes. The altitudes are the same, so only
  // the palette and the bar are redone.
  if (id == 0 && code == 0 && !control) {
    if (Map()) Map()->BuildPalette();
    PaintAltitudeBar();
  } else if (id == kIdClipSlider) {
    ClipFromSlider();
  } else if (id == kIdClipEdit && code == kEnChange) {
    ClipFromEdit();
  }
  TDialogAvecCarte::EvCommand(id, code, control);
}

void TDialogPrinc::ClipFromSlider() {
  Terrain* t = Working();
  auto* clip = static_cast<THSlider*>(Control(kIdClipSlider));
  if (!t || !clip) return;
  // Clamped first because clipAltitude has only 16 bits.
  t->clipAltitude = static_cast<std::int16_t>(std::clamp(clip->Position(), 0, 32767));
  // Writing the edit sends a change notice; without the gate ClipFromEdit() would set the clip
  // again from the rounded text.
  Ready = 0;
  SetControlText(Control(kIdClipEdit), MapText("%.02f", t->clipAltitude * static_cast<double>(TerrainAltitudeUnit())));
  PaintAltitudeBar();
  Map()->RedrawAll();
  Ready = 1;
}

void TDialogPrinc::ClipFromEdit() {
  Terrain* t = Working();
  if (!t) return;
  const float unit = TerrainAltitudeUnit();
  const float value = TextToFloat(ControlText(Control(kIdClipEdit)).substr(0, 19), -1e9f, 1e9f);
  // Held to what the slider can show: 0..maximum.
  const double steps = std::clamp(std::trunc(value / unit), 0.0f, static_cast<float>(std::max<int>(t->maxAltitude, 0)));
  // The clamp above also makes this cast fit: "2" gives 50 steps, but "2000" gives 50000, which
  // would wrap in 16 bits.
  t->clipAltitude = static_cast<std::int16_t>(steps);
  if (auto* clip = static_cast<THSlider*>(Control(kIdClipSlider))) {
    // Otherwise moving the slider would lead to ClipFromSlider(), which rewrites the text while
    // the user is typing it.
    QSignalBlocker quiet(clip);
    clip->setValue(t->clipAltitude);
  }
  PaintAltitudeBar();
  Map()->RedrawAll();
}

int TDialogPrinc::EvNotify(int id, int code, NotifyHeader& data) {
  if (id == kIdTabs) {
    // Keys can move the selection too. The current selection is read afresh, so a key that leaves
    // it alone shows the same page again.
    if (code == kTcnSelChange || code == kTcnKeyDown) ShowSelectedPage();
    return 0;  // the change is always allowed
  }
  return TDialogAvecCarte::EvNotify(id, code, data);
}

void TDialogPrinc::ShowSelectedPage() {
  if (!tabs_) return;
  Ready = 0;
  const QRect rect = tabs_->AdjustRect(false, tabs_->geometry());
  const int s = std::clamp(tabs_->GetSel(), 0, kPageCount - 1);
  // Noted before a page is created or shown, which could move the focus.
  const bool focused = tabs_->Bar() && tabs_->Bar()->hasFocus();
  // A page gets its window at its first showing, and its place only then, as the editor has a
  // fixed size. If creation fails, the loop below skips the page.
  if (TTerrainEditorPage* page = Page(s); page && !page->HasWindow() && page->CreatePage())
    page->Widget()->setGeometry(rect);
  for (int i = 0; i < kPageCount; ++i) {
    TTerrainEditorPage* page = Page(i);
    if (!page || !page->HasWindow()) continue;
    page->Widget()->setVisible(i == s);
    // The page lies over the tab control and not inside it, so it has to be brought to the front.
    if (i == s) page->Widget()->raise();
  }
  if (focused) Widget()->setFocus();
  // Remembered outside the dialog: SetupWindow() opens the next editor on this page.
  EngineEnvironment().TerrainEditorPage = s;
  Ready = 1;
}

void TDialogPrinc::CmMapType() {
  EngineEnvironment().TerrainMapShaded = ControlChecked(Control(kIdMapShaded)) ? 1 : 0;
  if (Map()) Map()->BuildPalette();
}

void TDialogPrinc::CmFractalOptions() {
  // Must come before the dialog, which generates into the working copy: the blend afterwards
  // averages the result with this snapshot.
  EnableUndo(true);
  TParametres options(this, Working());
  // Cancelled, the terrain stays as it was: nothing generated, nothing to
  // filter or average.
  if (options.Execute() == kIdOk) BlendGeneratedWithSnapshot();
  RefreshMap();
}

void TDialogPrinc::CmFilterAltitudes() {
  EnableUndo(true);
  TFilterAltitudes filter(this);
  // A cancelled filter dialog has put the altitudes back itself.
  if (filter.Execute() != kIdCancel) RefreshMap();
}

void TDialogPrinc::CmLowerEdges() {
  EnableUndo(true);
  LowerTerrainEdges(Working());
  RefreshMap();
}

void TDialogPrinc::CmExportTerrain() {
  TKorToPOV exporter(this, Working());
  // Exports the working copy, so edits not yet confirmed with OK are included.
  exporter.Execute();
}

void TDialogPrinc::CmOk() {
  ActiveRuissellement().reset();
  // The copy goes to the scene (or is deleted): the map forgets it first.
  if (Map()) Map()->SetTerrain(nullptr);
  // TakeWorking() gives up ownership of the copy. A terrain held by the scene is replaced by it,
  // so the caller's terrain must not be used after this line.
  if (Terrain* caller = Caller()) PutEditedTerrain(document_, *caller, TakeWorking());
  TDialogAvecCarte::CmOk();
}

void TDialogPrinc::CmCancel() {
  ActiveRuissellement().reset();
  if (Map()) Map()->SetTerrain(nullptr);
  // Deletes the edits; the caller's terrain was not touched while the editor was open.
  DropWorking();
  TDialogAvecCarte::CmCancel();
}
