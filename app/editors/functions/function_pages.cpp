// The two layer pages of the function editor.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/browser/open_picture_dialog.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_editor.h"
#include "app/editors/functions/function_lists.h"
#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/functions/layer_rules.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/control_values.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/screen_metrics.h"
#include "app/render/load_picture.h"
#include "app/scene/picture_by_path.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/raster_surface.h"

namespace {

// The length limit handed to ShortenPathForDisplay for the file name beside the Picture button.
constexpr int kLabelPathSize = 22;

// Exactly 96 dpi still counts as the small scale; only a higher value selects the other one.
ResourceUnits Units() { return ResourceUnits::ForScreen(CurrentScreenMetrics().logicalDpi > 96); }

// A page's controls at their resource places.
struct PageLayout {
  // Controls that send commands are bound to the page under their id, while w is the widget that
  // becomes their Qt parent.
  TWindow& page;
  QWidget* w;
  ResourceUnits u = Units();

  void Group(const char* text, int x, int y, int width, int height) const {
    auto* g = new QGroupBox(text, w);
    g->setGeometry(u(x, y, width, height));
    // Sent behind its siblings, so that the frame does not cover controls that lie inside it but
    // are children of the page.
    g->lower();
  }
  void Line(int x, int y, int width) const {
    auto* f = new QFrame(w);
    f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // One unit high plus one extra pixel at the bottom, so the sunken line has room for both of
    // its shades.
    f->setGeometry(u(x, y, width, 1).adjusted(0, 0, 0, 1));
  }
  QLabel* Label(const char* text, int x, int y, int width, int id = 0, bool centred = false) const {
    auto* l = new QLabel(text, w);
    l->setGeometry(u(x, y, width, 8));
    if (centred) l->setAlignment(Qt::AlignCenter);
    // Only labels whose text is replaced later get an id. It is kept as the object name, without a
    // Bind, because a label sends no commands.
    if (id) l->setObjectName(QString::number(id));
    return l;
  }
  QLineEdit* Edit(int id, int x, int y, int width) const {
    auto* e = new QLineEdit(w);
    e->setGeometry(u(x, y, width, 12));
    page.Bind(e, id);
    return e;
  }
  void Check(int id, const char* text, int x, int y, int width, int height = 10) const {
    auto* c = new QCheckBox(text, w);
    c->setGeometry(u(x, y, width, height));
    page.Bind(c, id);
  }
  // Takes page coordinates like the other helpers, but the button is a child of its group box, so
  // the box's position is subtracted. A button at x 200 in a box at x 192 ends up about 8 units
  // inside it. Sharing that parent also makes the buttons of one box exclude each other.
  void Radio(int id, const char* text, int x, int y, int width, QWidget* group) const {
    auto* r = new QRadioButton(text, group);
    r->setGeometry(u(x, y, width, 10).translated(-group->pos()));
    page.Bind(r, id);
  }
  void Button(int id, const char* text, int x, int y, int width, int height) const {
    auto* b = new QPushButton(text, w);
    b->setGeometry(u(x, y, width, height));
    // Keeps Enter in an edit field from pressing this button.
    b->setAutoDefault(false);
    page.Bind(b, id);
  }
  // The place a picture control takes.
  void Place(int id, int x, int y, int width, int height) const {
    auto* p = new QWidget(w);
    p->setGeometry(u(x, y, width, height));
    // The control created later with the same id finds its place by this name, so Place has to run
    // before that control is constructed.
    p->setObjectName(QString::number(id));
  }
};

// A page's window of the resource's 407 x height units, under its etched line.
PageLayout StartPage(TDialogKor& page, int height) {
  // Stays 0 while the controls are built, so PageCommand ignores their early notices. The first
  // RefreshControls that finds a layer raises it to 1.
  page.Ready = 0;
  PageLayout l{page, page.Widget()};
  l.w->setFixedSize(l.u(0, 0, 407, height).size());
  l.Line(-4, 8, 396);
  return l;
}

// current counts from 0 and the text from 1: current 0 with count 5 gives "Details of layer 1 of
// 5".
std::string Details(int current, int count) { return CText("Details of layer %d of %d", current + 1, count); }

// Tells for which noise codes the fractal controls are enabled. Code 0 is excluded here as it is
// for the other fields, and so are 8, 9 and 10, the codes that switch turbulence on when chosen.
bool Fractable(std::uint8_t code) { return code != 0 && code != 8 && code != 9 && code != 10 && code != 13 && code != 21; }

}  // namespace

// ---- the shared part ----

TFonctionPage::TFonctionPage(TFonction* editor, const char* resourceName, Fonction3D* function, const int* current)
    : TDialogKor(editor, resourceName, 0), editor_(editor), function_(function), current_(current) {}

// current_ points at an index kept outside the page, so the answer follows the selection without a
// call to the page. It is null without a function or with an index outside the container. Callers
// fetch it afresh on each entry instead of storing it, because both the index and the layers can
// change between commands.
FNCT* TFonctionPage::Layer() const {
  if (!function_ || *current_ < 0 || *current_ >= function_->GetItemsInContainer()) return nullptr;
  return &(*function_)[*current_];
}

// Answers 0 until the window exists, so it can be asked at any time.
int TFonctionPage::PageHeight() const { return HasWindow() ? Widget()->height() : 0; }

// Input is shut off first, so field notices raised while the editor handles the command are not
// read into the layer. The editor then gets the same command as a click on its own control 1.
void TFonctionPage::CmOk() {
  Ready = 0;
  editor_->SendCommand(1, kBnClicked, editor_->Control(1));
}

void TFonctionPage::SetText(int id, const std::string& text) { SetControlText(Control(id), text); }
// Only the first 20 bytes of a field are used; the parsing functions see nothing beyond them.
std::string TFonctionPage::Text(int id) const { return ControlText(Control(id)).substr(0, 20); }
void TFonctionPage::Enable(int id, bool on) { EnableControl(Control(id), on); }
void TFonctionPage::Check(int id, bool on) { CheckControl(Control(id), on); }
bool TFonctionPage::Checked(int id) const { return ControlChecked(Control(id)); }

// Fills the fields both pages have. The caller has already obtained a layer, so function_ is not
// null here. With noise code 0 everything is disabled and the two boxes show no tick, yet the
// layer's turbulenceOn and rotationOn keep their values and show again once a noise is chosen.
void TFonctionPage::RefreshCommon(const FNCT& layer) {
  const bool noise = layer.noiseCode != 0;
  SetText(kIdAmplitude, CText("%.3f", layer.amplitude));
  SetText(kIdOffset, CText("%.3f", layer.offset));
  SetText(kIdDetails, Details(*current_, function_->GetItemsInContainer()));
  for (int id : {kIdAmplitude, kIdAmplitudeSpin, kIdOffset, kIdOffsetSpin, kIdTurbulence, kIdRotation}) Enable(id, noise);
  // The Edit buttons need both a noise and a ticked box.
  Enable(kIdTurbulenceEdit, noise && layer.turbulenceOn);
  Enable(kIdRotationEdit, noise && layer.rotationOn);
  Check(kIdTurbulence, noise && layer.turbulenceOn);
  Check(kIdRotation, noise && layer.rotationOn);
}

// The row count is set before the editor is told, so that the editor already finds it when it
// reacts.
void TFonctionPage::Changed() {
  if (function_) function_->previewRows = 100;
  editor_->PageChanged();
}

// Sorts each command between the editor and the page. Notices without a control and the cancel
// command go to the editor alone. Clicks on the turbulence and rotation controls go to the editor
// first, other commands to the base dialog first, and what is left reaches the page's own
// PageCommand.
void TFonctionPage::EvCommand(int id, int code, QWidget* control) {
  // The change notice of a child, passed upward in the same form.
  if (id == 0 && code == 0 && !control) {
    editor_->SendCommand(0, 0, nullptr);
    return;
  }
  if ((id == 0 || id == 1) && code == kEnChange && !control) {
    editor_->SendCommand(id, code, nullptr);
    return;
  }
  if (id == 2) {
    editor_->CmCancel();
    return;
  }
  if (code == kBnClicked &&
      (id == kIdTurbulenceEdit || id == kIdRotationEdit || id == kIdTurbulence || id == kIdRotation)) {
    editor_->PageCommand(id, *this);
    // An Edit button changes no field, so it ends here. The two check boxes go on to PageCommand,
    // which refreshes the controls and reports the change.
    if (id == kIdTurbulenceEdit || id == kIdRotationEdit) return;
  } else {
    TDialogKor::EvCommand(id, code, control);
  }
  PageCommand(id, code, control);
}

// ---- the procedural page ----

TFonctionComputed::TFonctionComputed(TFonction* editor, Fonction3D* function, const int* current)
    : TFonctionPage(editor, "FonctionComputed", function, current) {}

TFonctionComputed::~TFonctionComputed() = default;

void TFonctionComputed::SetupWindow() {
  PageLayout l = StartPage(*this, 81);
  QWidget* w = l.w;
  l.Group("Layer", 4, 16, 98, 60);
  l.Group("Scale", 106, 16, 116, 30);
  l.Group("Origin", 106, 48, 116, 28);
  l.Group("Transformation", 226, 16, 96, 60);
  l.Group("Filter", 326, 16, 66, 60);
  // A placeholder; RefreshCommon writes the real numbers.
  l.Label("Details of layer 1 of 5", 8, 4, 69, kIdDetails, true);
  l.Label("Amplitude", 8, 28, 54);
  l.Label("Offset", 8, 44, 54);
  l.Label("Type", 8, 60, 20);
  // The edit is made before its up-down control, which takes it as an argument.
  QLineEdit* amplitude = l.Edit(kIdAmplitude, 64, 26, 32);
  amplitudeSpin_ = new TKorUpDown(this, kIdAmplitudeSpin, amplitude, "%.2f", 0.05f, 0.05f, 5);
  QLineEdit* offset = l.Edit(kIdOffset, 64, 42, 32);
  offsetSpin_ = new TKorUpDown(this, kIdOffsetSpin, offset, "%.2f", 0.05f, -1, 1);
  auto* noise = new QComboBox(w);
  noise->setGeometry(l.u(30, 58, 68, 12));
  noise->setMaxVisibleItems(20);
  Bind(noise, kIdNoise);
  static constexpr const char* kAxes[3] = {"X", "Y", "Z"};
  static constexpr int kX[3] = {120, 156, 193};
  for (int k = 0; k < 3; ++k) {
    l.Label(kAxes[k], kX[k] - 6, 30, 6);
    l.Edit(kScaleIds[k], kX[k], 28, 24);
    l.Label(kAxes[k], kX[k] - 6, 61, 6);
    // The Y and Z origin fields sit one unit further right than the scale fields above them.
    l.Edit(kOriginIds[k], kX[k] + (k == 0 ? 0 : 1), 59, 24);
  }
  l.Check(kIdFractal, "Fractal layer", 234, 32, 54, 9);
  l.Button(kIdFractalEdit, "Edit", 290, 32, 23, 10);
  l.Check(kIdTurbulence, "Turbulence", 234, 44, 52);
  l.Button(kIdTurbulenceEdit, "Edit", 290, 44, 23, 10);
  l.Check(kIdRotation, "Rotation", 234, 56, 50);
  l.Button(kIdRotationEdit, "Edit", 290, 56, 23, 10);
  l.Place(kIdFilter, 330, 28, 58, 44);
  FNCT* layer = Layer();
  // Without a layer the button starts with a null filter, and RefreshControls points it at the
  // real one later. The pointer leads into the layer itself, so it has to be set again whenever
  // the current layer changes.
  filter_ = new TBoutonFiltreNumerique(layer ? &layer->filter : nullptr, kIdFilter, "Layer filter", this);
  filterAlive_ = filter_;
}

// Has to be asked before filter_ is used, because the button can be gone while the page object
// still exists.
bool TFonctionComputed::FilterButtonAlive() const { return HasWindow() && filterAlive_; }

// Points an open fractal window at the current layer. A closed window is left alone; CmFractalEdit
// calls this again after creating one. Its controls are active only when the layer has a noise and
// its fractal flag is set.
void TFonctionComputed::RebindFractal() {
  FNCT* layer = Layer();
  if (!fractal_ || !fractal_->HasWindow() || !layer) return;
  const std::string caption = CText("Fractal layer - Layer %d", *current_ + 1);
  fractal_->SetData(layer, caption.c_str(), layer->noiseCode != 0 && layer->fractalOn);
}

// Copies the layer into the controls, the opposite direction of PageCommand. Nothing happens
// without a window or a layer.
void TFonctionComputed::RefreshControls() {
  FNCT* layer = Layer();
  if (!HasWindow() || !layer) return;
  const std::uint8_t previous = Ready;
  // Writing to the controls raises change notices. With Ready at 0 PageCommand drops them;
  // otherwise it would read half-filled fields back into the layer.
  Ready = 0;
  const bool noise = layer->noiseCode != 0;
  for (int k = 0; k < 3; ++k) {
    const float origin[3] = {layer->origin.x, layer->origin.y, layer->origin.z};
    const float scale[3] = {layer->scale.x, layer->scale.y, layer->scale.z};
    SetText(kOriginIds[k], CText("%.3f", origin[k]));
    SetText(kScaleIds[k], ScaleText(scale[k]));
    Enable(kOriginIds[k], noise);
    Enable(kScaleIds[k], noise);
  }
  RefreshCommon(*layer);
  // The list stays enabled even with code 0, since choosing another entry is how the layer gets a
  // noise again.
  Enable(kIdNoise, true);
  if (auto* box = qobject_cast<QComboBox*>(Control(kIdNoise))) box->setCurrentIndex(ListIndexFromNoiseType(layer->noiseCode));
  const bool fractable = Fractable(layer->noiseCode);
  Enable(kIdFractal, fractable);
  Enable(kIdFractalEdit, fractable && layer->fractalOn);
  Check(kIdFractal, noise && layer->fractalOn);
  RebindFractal();
  if (FilterButtonAlive()) {
    // The button is redrawn only after it has the current layer's filter, or it would show the
    // previous one.
    filter_->SetFiltre(&layer->filter);
    filter_->Refresh();
  }
  // A nonzero earlier value is put back, and 0 becomes 1, so the first refresh after SetupWindow
  // opens the page for input.
  Ready = previous ? previous : 1;
}

void TFonctionComputed::CloseLayerDialogs() {
  if (fractal_ && fractal_->HasWindow()) fractal_->EvClose();
  if (!FilterButtonAlive()) return;
  // Pointed at a layer that exists before its editor closes and redraws.
  FNCT* layer = Layer();
  // With no layer left the button gets null, so it does not keep a pointer to a filter that is
  // gone.
  filter_->SetFiltre(layer ? &layer->filter : nullptr);
  if (filter_->EditorOpen() && filter_->Editor()) filter_->Editor()->EvClose();
}

// Walks up the parents of widget until it meets the page or the open fractal window. If neither is
// found, the filter button decides for its own editor.
bool TFonctionComputed::BelongsToEditor(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (HasWindow() && w == Widget()) return true;
    if (fractal_ && fractal_->HasWindow() && w == fractal_->Widget()) return true;
  }
  return FilterButtonAlive() && filter_->BelongsToEditor(widget);
}

// Stores the tick and lets the Edit button and an open fractal window follow it at once.
void TFonctionComputed::CmFractal() {
  FNCT* layer = Layer();
  if (!layer) return;
  layer->fractalOn = Checked(kIdFractal) ? 1 : 0;
  Enable(kIdFractalEdit, layer->fractalOn);
  RebindFractal();
}

void TFonctionComputed::CmFractalEdit() {
  FNCT* layer = Layer();
  if (!layer) return;
  // The dialog object is made on first use and then kept; only its window is created again after a
  // close. It starts with an empty caption, which RebindFractal replaces with the layer's number.
  if (!fractal_) fractal_ = std::make_unique<TFractalLayer>(layer, "", this);
  if (!fractal_->HasWindow()) fractal_->Create();
  RebindFractal();
}

// Copies the controls into the layer. A click on the fractal box is handled first and then runs on
// through the general part, while its Edit button only opens the dialog and returns.
void TFonctionComputed::PageCommand(int id, int code, QWidget*) {
  if (code == kBnClicked && id == kIdFractal && Ready) CmFractal();
  if (code == kBnClicked && id == kIdFractalEdit) {
    CmFractalEdit();
    return;
  }
  FNCT* layer = Layer();
  // With Ready at 0 the notice comes from the page's own writing, not from the user.
  if (!layer || !Ready || !HasWindow() || id == kIdFractalEdit || id == kIdRotationEdit || id == kIdTurbulenceEdit)
    return;
  if (code != kBnClicked && code != kCbnSelChange && code != kEnChange) return;
  // Blocks nested notices while dialogs are closed and fields are read below.
  Ready = 0;
  auto* box = qobject_cast<QComboBox*>(Control(kIdNoise));
  // A missing box or an empty selection gives -1, which becomes 255 in the cast. That is out of
  // range for the list and yields code 0.
  const auto selected = [box] { return NoiseTypeFromListIndex(static_cast<std::uint8_t>(box ? box->currentIndex() : -1)); };
  if (code == kCbnSelChange && id == kIdNoise) {
    layer->noiseCode = selected();
    // Dialogs opened for the old noise are closed before the new settings are applied.
    if (fractal_ && fractal_->HasWindow()) fractal_->EvClose();
    editor_->CloseLayerDialogWindows();
    // A new noise overrides the earlier turbulence choice: codes 8, 9 and 10 switch it on, the
    // others switch it off.
    layer->turbulenceOn = layer->noiseCode == 8 || layer->noiseCode == 9 || layer->noiseCode == 10;
  }
  // The fields are read together, whichever control sent the command, so the layer matches the
  // whole page afterwards.
  layer->origin = {ReadField(Text(kOriginIds[0])), ReadField(Text(kOriginIds[1])), ReadField(Text(kOriginIds[2]))};
  layer->scale = {ReadScale(Text(kScaleIds[0])), ReadScale(Text(kScaleIds[1])), ReadScale(Text(kScaleIds[2]))};
  layer->amplitude = ReadAmplitude(Text(kIdAmplitude));
  layer->offset = ReadField(Text(kIdOffset));
  layer->noiseCode = selected();
  function_->previewRows = 100;
  Ready = 1;
  // Skipped while the user types, because a refresh rewrites the field: a half-typed 1 could
  // become 1.000 under the cursor.
  if (code != kEnChange) RefreshControls();
  Changed();
}

// ---- the mapped-picture page ----

TFonctionBitmapped::TFonctionBitmapped(TFonction* editor, Fonction3D* function, const int* current)
    : TFonctionPage(editor, "FonctionBitmapped", function, current) {}

void TFonctionBitmapped::SetupWindow() {
  PageLayout l = StartPage(*this, 108);
  QWidget* w = l.w;
  l.Group("Layer", 8, 16, 96, 44);
  l.Group("Transformation", 8, 64, 96, 40);
  l.Group("Picture scale", 108, 16, 80, 28);
  l.Group("Picture offset", 108, 48, 80, 28);
  // Unlike PageLayout's Group, this returns the box, because the radio buttons need it as their
  // parent.
  auto group = [&](const char* text, int x, int y, int width, int height) {
    auto* g = new QGroupBox(text, w);
    g->setGeometry(l.u(x, y, width, height));
    return g;
  };
  QGroupBox* sampling = group("Over-sampling", 192, 16, 64, 60);
  l.Group("Tiling", 260, 16, 56, 40);
  QGroupBox* mapping = group("Mapping", 320, 16, 72, 88);
  l.Label("Details of layer 1 of 5", 8, 4, 69, kIdDetails, true);
  l.Label("Amplitude", 12, 30, 50);
  l.Label("Offset", 12, 46, 50);
  QLineEdit* amplitude = l.Edit(kIdAmplitude, 64, 28, 32);
  amplitudeSpin_ = new TKorUpDown(this, kIdAmplitudeSpin, amplitude, "%.2f", 0.05f, 0.05f, 5);
  QLineEdit* offset = l.Edit(kIdOffset, 64, 44, 32);
  offsetSpin_ = new TKorUpDown(this, kIdOffsetSpin, offset, "%.2f", 0.05f, -1, 1);
  l.Check(kIdTurbulence, "Turbulence", 16, 76, 52);
  l.Button(kIdTurbulenceEdit, "Edit", 72, 76, 24, 10);
  l.Check(kIdRotation, "Rotation", 16, 88, 48);
  l.Button(kIdRotationEdit, "Edit", 72, 88, 24, 10);
  // The Y column lies 35 units right of X, so the scale fields start at 123 and 158.
  for (int k = 0; k < 2; ++k) {
    l.Label(k ? "Y" : "X", 114 + 35 * k, 30, 8);
    l.Edit(kScaleIds[k], 123 + 35 * k, 28, 24);
    l.Label(k ? "Y" : "X", 113 + 35 * k, 62, 8);
    l.Edit(kOffsetIds[k], 122 + 35 * k, 60, 24);
  }
  l.Button(kIdPicture, "Picture", 112, 88, 32, 12);
  l.Label("Filename (1x1)", 148, 90, 108, kIdFileName);
  static constexpr const char* kSampling[4] = {"None", "Bilinear", "Normalized", "Bicubic"};
  // The position k is itself the overSampling value that the page stores, so the order of these
  // names must not change.
  for (int k = 0; k < 4; ++k) l.Radio(kSamplingIds[k], kSampling[k], 200, 28 + 12 * k, 50, sampling);
  l.Check(kIdMirrorX, "Mirror X", 268, 28, 44);
  l.Check(kIdMirrorY, "Mirror Y", 268, 40, 44);
  // The thumbnail's place has to exist before the control that takes it.
  l.Place(kIdThumbnail, 260, 60, 56, 44);
  thumbnail_ = new TAffichageImage(kIdThumbnail, this, TAffichageImage::StyleSunken | TAffichageImage::StyleInnerMargin);
  thumbnailAlive_ = thumbnail_;
  static constexpr const char* kMapping[6] = {"Automatic", "Flat (vertical)", "Faces", "Cylindrical", "Spherical",
                                              "Torical"};
  // The names run parallel to kMappingModes, which supplies the stored value for each position;
  // the two must stay in the same order.
  for (int k = 0; k < 6; ++k) l.Radio(kMappingIds[k], kMapping[k], 328, 28 + 12 * k, 60, mapping);
}

void TFonctionBitmapped::RefreshControls() {
  FNCT* layer = Layer();
  if (!HasWindow() || !layer) return;
  const std::uint8_t previous = Ready;
  Ready = 0;
  const bool noise = layer->noiseCode != 0;
  const std::int32_t offsets[2] = {layer->pictureOffsetX, layer->pictureOffsetY};
  const float scales[2] = {layer->scale.x, layer->scale.y};
  for (int k = 0; k < 2; ++k) {
    SetText(kOffsetIds[k], CText("%d", offsets[k]));
    SetText(kScaleIds[k], ScaleText(scales[k]));
    Enable(kOffsetIds[k], noise);
    Enable(kScaleIds[k], noise);
  }
  RefreshCommon(*layer);
  const std::string name = ShortenPathForDisplay(layer->picture.name, kLabelPathSize);
  SetText(kIdFileName, CText("%s (%dx%d)", name.c_str(), layer->picture.width, layer->picture.height));
  // Mapping modes are compared through the table, sampling modes directly with their position.
  for (int k = 0; k < 6; ++k) Check(kMappingIds[k], layer->mappingMode == kMappingModes[k]);
  for (int k = 0; k < 4; ++k) Check(kSamplingIds[k], layer->overSampling == k);
  Check(kIdMirrorX, layer->mirrorX);
  Check(kIdMirrorY, layer->mirrorY);
  if (HasWindow() && thumbnailAlive_) {
    const QRect area = thumbnail_->GetPictureRect();
    // The bitmap has the size of the thumbnail's inner rectangle, and the picture is drawn to fill
    // it.
    TDib24 dib(area.width(), area.height());
    {
      AccesDib24 pixels(dib);
      RasterSurface surface(pixels.Buffer());
      layer->picture.Display(&surface, TRect{0, 0, area.width(), area.height()});
    }
    // The inner block has ended the pixel access by now, so the finished bitmap is handed over
    // with no surface still open on it.
    thumbnail_->ShowPicture(dib);
  }
  Ready = previous ? previous : 1;
}

// Lets the user choose a picture for the layer and reports whether one was taken. Without a layer,
// or when the dialog returns false, nothing below runs.
bool TFonctionBitmapped::CmPicture() {
  FNCT* layer = Layer();
  if (!layer) return false;
  if (!OpenPictureDialog(this, layer->picture, false)) return false;
  // Both windows are painted at once, before the conversion to grey starts.
  if (HasWindow()) Widget()->repaint();
  if (editor_->HasWindow()) editor_->Widget()->repaint();
  ConvertPictureToGrey(layer->picture);
  // Code 0 would leave the fields disabled, so a layer that gets a picture also gets code 1. This
  // has to come before RefreshControls, which enables the fields by that code.
  if (layer->noiseCode == 0) layer->noiseCode = 1;
  RefreshControls();
  editor_->RefreshLayerList();
  editor_->DrawProfiles();
  function_->previewRows = 100;
  editor_->TellParent();
  return true;
}

void TFonctionBitmapped::PageCommand(int id, int code, QWidget*) {
  FNCT* layer = Layer();
  // Handled ahead of the checks below, so the button works even while Ready is 0; CmPicture tests
  // for a layer itself.
  if (id == kIdPicture && code == kBnClicked) {
    CmPicture();
    return;
  }
  if (!layer || !Ready || !HasWindow() || id == kIdTurbulenceEdit || id == kIdRotationEdit) return;
  if (code != kBnClicked && code != kCbnSelChange && code != kNotifyChanged && code != kEnChange) return;
  Ready = 0;
  layer->pictureOffsetX = ReadPictureOffset(Text(kOffsetIds[0]));
  layer->pictureOffsetY = ReadPictureOffset(Text(kOffsetIds[1]));
  layer->scale.x = ReadScale(Text(kScaleIds[0]));
  layer->scale.y = ReadScale(Text(kScaleIds[1]));
  layer->amplitude = ReadAmplitude(Text(kIdAmplitude));
  layer->offset = ReadField(Text(kIdOffset));
  // If no button of a group is checked, the layer keeps its earlier value.
  for (int k = 0; k < 6; ++k)
    if (Checked(kMappingIds[k])) layer->mappingMode = kMappingModes[k];
  for (int k = 0; k < 4; ++k)
    if (Checked(kSamplingIds[k])) layer->overSampling = k;
  layer->mirrorX = Checked(kIdMirrorX);
  layer->mirrorY = Checked(kIdMirrorY);
  const bool noise = layer->noiseCode != 0;
  // Set here as well as in RefreshCommon, because the path for typed text skips the refresh.
  Enable(kIdTurbulenceEdit, noise && layer->turbulenceOn);
  Enable(kIdRotationEdit, noise && layer->rotationOn);
  Check(kIdTurbulence, noise && layer->turbulenceOn);
  Check(kIdRotation, noise && layer->rotationOn);
  Ready = 1;
  // A change reported by the thumbnail opens the picture choice. The fields are already stored at
  // this point, so the refresh inside CmPicture does not lose them, and it tells the editor
  // itself.
  if (code == kNotifyChanged && id == kIdThumbnail) {
    CmPicture();
    return;
  }
  if (code != kEnChange) RefreshControls();
  Changed();
}
