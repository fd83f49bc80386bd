/*
 * Builds and runs the window in which one layered function is edited in place. EvCommand takes
 * what the controls and the layer dialogs report, changes the function, marks its preview stale
 * with previewRows = 100, redraws the list, profiles and pages, and passes the news on through
 * TellParent. The pages and the turbulence and transformation dialogs work on the layer that
 * current_ selects, so after layers are replaced or moved RefreshPages must run to point them at
 * the right one. Ready is 0 while code fills controls, which keeps their notices from being taken
 * for the user's. SetupWindow ends by copying the function to backup_, which CmCancel puts back.
 */
#include "app/editors/functions/function_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/browser/browser.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/functions/function_files.h"
#include "app/editors/functions/function_list_boxes.h"
#include "app/editors/functions/function_lists.h"
#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/function_zoom.h"
#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/functions/layer_rules.h"
#include "app/editors/functions/preview_object.h"
#include "app/editors/functions/preview_options_dialog.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "app/platform/ui_context.h"
#include "app/scene/kind_files.h"
#include "app/scene/kind_file_paths.h"
#include "app/shell/kind_table.h"

namespace {

// The place of functions in KindTable, from which CmLoad opens the browser.
constexpr int kFunctionKind = 3;
constexpr char kNullPictureLayer[] =
    "The function currently includes a Null layer. Select the picture to map in that layer.";
constexpr char kNullProceduralLayer[] =
    "The function currently includes a Null layer. Select a procedural \"Type\" for that layer.";

// Clears a Ready flag for a scope and puts back what it was.
class NotReady {
 public:
  // Restoring the former value, and not simply 1, lets these nest: RefreshPages called from
  // SetupWindow leaves Ready at 0, as it found it. The flag must outlive this object.
  explicit NotReady(std::uint8_t& flag) : flag_(flag), saved_(flag) { flag_ = 0; }
  ~NotReady() { flag_ = saved_; }
  NotReady(const NotReady&) = delete;
  NotReady& operator=(const NotReady&) = delete;

 private:
  std::uint8_t& flag_;
  std::uint8_t saved_;
};

// A layer dialog on record: the open one rebound (and enabled), else a new one.
template <class Dialog, class Record>
void OpenOrRebind(std::unique_ptr<Dialog>& dialog, Record* record, const std::string& caption, TWindow* parent) {
  // A second request reuses the open window, so there is never more than one dialog of a kind. A
  // dialog whose window has been closed is replaced by a new one.
  if (dialog && dialog->HasWindow()) {
    dialog->SetData(record, caption.c_str(), true);
    return;
  }
  dialog = std::make_unique<Dialog>(record, caption.c_str(), parent);
  dialog->Create();
}

// An open layer dialog follows record; one without a window (or a record) goes.
template <class Dialog, class Record>
void Rebind(std::unique_ptr<Dialog>& dialog, Record* record, const std::string& caption, bool enabled) {
  if (!dialog) return;
  if (dialog->HasWindow() && record) dialog->SetData(record, caption.c_str(), enabled);
  else dialog.reset();
}

}  // namespace

// The pages get the address of current_ and so follow the selected layer without being told. A
// null title falls back to the default one. callerPicture_ fills the main picture when the window
// opens.
TFonction::TFonction(TWindow* parent, Fonction3D* function, const char* title, const TDib24& picture,
                     TBoutonFonction3D* button)
    : MultiplesEssais(parent, function, TImageFonction3D::kMainPictureId, {10166, 10167, 10168, 10169}, "Fonction",
                      kHelpContext),
      callerPicture_(picture), button_(button), title_(title ? title : "Function editor"),
      computed_(std::make_unique<TFonctionComputed>(this, function, &current_)),
      bitmapped_(std::make_unique<TFonctionBitmapped>(this, function, &current_)) {}

// Members would otherwise be destroyed in the reverse order of their declaration, so the order
// that matters is spelled out here.
TFonction::~TFonction() {
  // The layer dialogs first: they point into the function and report to us.
  turbulence_.reset();
  transformation_.reset();
  options_.reset();
  zoom_.reset();
  computed_.reset();
  bitmapped_.reset();
}

// Gives null without a function or when current_ is out of range, such as -1 with no row chosen.
// The pointer is good only until layers are added, deleted or replaced.
FNCT* TFonction::Layer() const {
  Fonction3D* f = Edited();
  if (!f || current_ < 0 || current_ >= f->GetItemsInContainer()) return nullptr;
  return &(*f)[current_];
}

// Users count layers from 1: current_ 0 gives "Layer 1".
std::string TFonction::LayerCaption(const char* format) const { return CText(format, current_ + 1); }

// Creates the controls at positions in dialog units, which u turns into pixels for the screen's
// resolution. Runs before the base class's set-up, which needs the places for the pictures.
void TFonction::MakeControls() {
  QWidget* w = Widget();
  const ResourceUnits u = ResourceUnits::ForScreen(CurrentScreenMetrics().logicalDpi > 96);
  SetUpEditorWindow(w, title_, u, 426, 161, u.bx > 6);
  auto group = [&](const char* text, int x, int y, int width, int height) {
    auto* g = new QGroupBox(text, w);
    g->setGeometry(u(x, y, width, height));
    // The boxes are siblings of the controls they surround, so they are sent to the back to keep
    // from covering them.
    g->lower();
    return g;
  };
  group("Summary of layers", 4, 72, 250, 44);
  group("Combination mode", 258, 88, 90, 28);
  group("Extension", 352, 88, 40, 28);
  group("Kind of layer", 4, 120, 88, 40);
  auto button = [&](int id, const char* text, int x, int y, int width, int height, bool isDefault = false) {
    auto* b = new QPushButton(text, w);
    b->setGeometry(u(x, y, width, height));
    // Qt would otherwise let a focused button in a dialog take the Enter key; with this off, Enter
    // stays with OK, the one default button.
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    Bind(b, id);
  };
  button(1, "OK", 394, 4, 30, 14, true);
  button(2, "Cancel", 394, 22, 30, 14);
  button(kIdHelp, "Help", 394, 41, 30, 14);
  button(kIdStore, "Store", 74, 9, 30, 14);
  button(kIdOptions, "Options", 74, 29, 30, 14);
  button(kIdZoom, "Zoom", 74, 49, 30, 14);
  button(kIdAdd, "Add", 220, 85, 29, 12);
  button(kIdDelete, "Delete", 220, 100, 29, 12);
  button(kIdNew, "New", 263, 72, 36, 12);
  button(kIdLoad, "Load", 307, 72, 36, 12);
  button(kIdSave, "Save", 351, 72, 36, 12);
  // Makes a bare widget that carries only an id and a position for a picture.
  auto place = [&](int id, int x, int y, int width, int height) {
    auto* p = new QWidget(w);
    p->setGeometry(u(x, y, width, height));
    p->setObjectName(QString::number(id));
  };
  place(TImageFonction3D::kMainPictureId, 4, 4, 68, 63);
  // The places start at 107, 179, 251 and 323 under ids 10166 to 10169. The last ends at 391, just
  // left of the OK column at 394.
  for (int k = 0; k < kTrials; ++k) place(10166 + k, 107 + 72 * k, 4, 68, 63);
  auto* layers = new TListBox(w);
  layers->setGeometry(u(8, 84, 209, 28));
  Bind(layers, kIdLayers);
  auto* combination = new QComboBox(w);
  combination->setGeometry(u(262, 100, 82, 12));
  Bind(combination, kIdCombination);
  auto* extension = new QLineEdit(w);
  extension->setGeometry(u(356, 100, 32, 12));
  Bind(extension, kIdExtension);
  extensionSpin_ = new TKorUpDown(this, kIdExtensionSpin, extension, "%.2f", 0.05f, 0.05f, 5);
  for (auto [id, text, y, width] : {std::tuple{kIdMapped, "Mapped values", 132, 77},
                                    std::tuple{kIdProcedural, "Procedural values", 144, 69}}) {
    auto* r = new QRadioButton(text, w);
    r->setGeometry(u(12, y, width, 10));
    Bind(r, id);
  }
  for (int k = 0; k < 3; ++k) {
    const QRect r = u(96 + 100 * k, 120, 96, 40);
    // The index is the axis that DrawProfiles draws here. The three lie side by side from x 96,
    // 196 and 296, each 96 wide.
    profiles_[static_cast<std::size_t>(k)] = new TAffichageImage(
        r.x(), r.y(), r.width(), r.height(), kIdProfileX + k, this,
        TAffichageImage::StyleSunken | TAffichageImage::StyleInnerMargin);
  }
}

void TFonction::SetupWindow() {
  Ready = 0;
  MakeControls();
  MultiplesEssais::SetupWindow();
  // The size without a page. RefreshPages adds the height of the page shown to it each time, so
  // the window does not grow with every refresh.
  recorded_ = Widget()->size();
  {
    const NotReady a(computed_->Ready), b(bitmapped_->Ready);
    for (TFonctionPage* page : {static_cast<TFonctionPage*>(computed_.get()), static_cast<TFonctionPage*>(bitmapped_.get())}) {
      page->SetFunction(Edited());
      page->CreatePage();
      // Both pages lie at the same spot, right below the fixed part; RefreshPages shows one and
      // hides the other.
      if (page->HasWindow()) page->Widget()->move(0, recorded_.height());
    }
    EnableControl(computed_->Control(TFonctionComputed::kIdNoise), true);
    // The lists are filled before RefreshAll, which selects entries in them.
    FillNoiseTypeList(*computed_, true);
    FillCombinationModeList(*this);
    RefreshAll();
    MainPicture()->PictureDib() = callerPicture_;
    MainPicture()->PaintPreview();
  }
  // Set only after the scope above has put back the flags' earlier values, which would otherwise
  // overwrite these.
  computed_->Ready = 1;
  bitmapped_->Ready = 1;
  // Taken last, so it holds the function as the user first sees it.
  if (Edited()) backup_ = *Edited();
  Ready = 1;
}

void TFonction::CleanupWindow() {
  // The windows of the layer dialogs go with ours; their objects too.
  turbulence_.reset();
  transformation_.reset();
  MultiplesEssais::CleanupWindow();
}

// An editor opened from a button reports to it, and the button renders and relays the notice to
// its dialog. Without a button the parent gets the same (0, 0) command directly.
void TFonction::TellParent() {
  if (button_) button_->FunctionEdited();
  else if (Parent()) Parent()->SendCommand(0, 0, nullptr);
}

void TFonction::RefreshAll() {
  if (!HasWindow() || !Edited()) return;
  // A replaced function (New, Load, a restore, Cancel) may have fewer layers:
  // the pages never show one that is gone.
  current_ = std::clamp(current_, 0, std::max(0, Edited()->GetItemsInContainer() - 1));
  {
    const NotReady quiet(Ready);
    if (auto* box = qobject_cast<QComboBox*>(Control(kIdCombination)))
      box->setCurrentIndex(ListIndexFromCombinationMode(Edited()->combination));
  }
  RefreshLayerList();
  DrawProfiles();
  RefreshPages();
}

// Clearing and refilling the list changes its selection, which would come back as a choice by the
// user; Ready is held at 0 meanwhile.
void TFonction::RefreshLayerList() {
  auto* list = dynamic_cast<TListBox*>(Control(kIdLayers));
  if (!list || !Edited()) return;
  const NotReady quiet(Ready);
  list->clear();
  const Fonction3D& f = *Edited();
  for (int i = 0; i < f.GetItemsInContainer(); ++i) list->addItem(QString::fromLatin1(LayerSummary(f[i], i).c_str()));
  list->setCurrentRow(current_ < list->count() ? current_ : -1);
}

void TFonction::RefreshPages() {
  if (!HasWindow() || !Edited()) return;
  const NotReady quiet(Ready), a(computed_->Ready), b(bitmapped_->Ready);
  SetControlText(Control(kIdExtension), CText("%.3f", Edited()->amplitudeNorm));
  FNCT* layer = Layer();
  // Kind 1 shows the page for mapped values. Any other kind, or no layer at all, shows the
  // procedural page.
  const bool mapped = layer && layer->kind == 1;
  TFonctionPage& shown = mapped ? static_cast<TFonctionPage&>(*bitmapped_) : *computed_;
  TFonctionPage& hidden = mapped ? static_cast<TFonctionPage&>(*computed_) : *bitmapped_;
  shown.RefreshControls();
  // The window is fixed at the height of its upper part plus the page shown, so it changes size
  // when the kind of layer does.
  Widget()->setFixedSize(recorded_.width(), recorded_.height() + shown.PageHeight());
  CheckControl(Control(kIdMapped), mapped);
  CheckControl(Control(kIdProcedural), !mapped);
  if (shown.HasWindow()) shown.Widget()->show();
  if (hidden.HasWindow()) hidden.Widget()->hide();
  // What works on a procedural layer leaves a layer of another kind alone.
  if (mapped || !layer) computed_->CloseLayerDialogs();
  RebindLayerDialogs();
}

// The dialogs are enabled only while the layer has a noise code and the matching switch is on.
// Without a layer the record is null, and Rebind then closes them.
void TFonction::RebindLayerDialogs() {
  FNCT* layer = Layer();
  const bool noise = layer && layer->noiseCode != 0;
  Rebind(turbulence_, layer ? &layer->turbulence : nullptr, LayerCaption("Turbulence - Layer %d"),
         noise && layer->turbulenceOn);
  Rebind(transformation_, layer ? &layer->rotation : nullptr, LayerCaption("Transformation - Layer %d"),
         noise && layer->rotationOn);
}

void TFonction::CloseLayerDialogWindows() {
  if (turbulence_ && turbulence_->HasWindow()) turbulence_->EvClose();
  if (transformation_ && transformation_->HasWindow()) transformation_->EvClose();
}

void TFonction::DrawProfiles() {
  Fonction3D* f = Edited();
  if (!HasWindow() || !f) return;
  PreviewShapeSet shapes = MakePreviewShapeSet();
  BasicObject* shape = SelectPreviewObject(f->previewOptions, shapes);
  const PreparedForSampling prepared(*f);
  for (int axis = 0; axis < 3; ++axis) {
    TAffichageImage* picture = profiles_[static_cast<std::size_t>(axis)];
    if (!picture) continue;
    picture->Clear();
    const QRect area = picture->GetPictureRect();
    // One height for each pixel column, so the value at index i is drawn at x = i.
    const std::vector<int> rows = ProfileRows(*f, shape, axis, area.width(), area.height());
    QPainter* painter = picture->BeginDraw();
    // The first line starts far to the left of the picture, so only its end in column 0 is seen.
    int x = -100, y = 50;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      GdiLine(*painter, x, y, i, rows[static_cast<std::size_t>(i)], Qt::black);
      x = i;
      y = rows[static_cast<std::size_t>(i)];
    }
    picture->EndDraw(painter);
  }
}

// Takes the extension and the kind of layer from the controls into the function. The controls must
// already show the current layer, or another layer's kind would be written into it.
void TFonction::ApplyKindAndExtension() {
  Fonction3D* f = Edited();
  if (!f) return;
  // At most 20 characters are read, and the conversion is given -1e9 and 1e9 as its limits.
  f->amplitudeNorm = TextToFloat(ControlText(Control(kIdExtension)).substr(0, 20), -1e9f, 1e9f);
  if (FNCT* layer = Layer()) layer->kind = ControlChecked(Control(kIdProcedural)) ? 0 : 1;
  RefreshLayerList();
  DrawProfiles();
}

void TFonction::SetFonction(Fonction3D* function) {
  // The dialogs on the old function go; those on its layers follow RefreshPages.
  options_.reset();
  zoom_.reset();
  SetEdited(function);
  computed_->SetFunction(function);
  bitmapped_->SetFunction(function);
  // current_ may still be an index into a longer function, so it is brought into range before the
  // pages use it.
  if (function) current_ = std::clamp(current_, 0, std::max(0, function->GetItemsInContainer() - 1));
  RefreshPages();
}

// Called once a page has changed the layer. The pages themselves are not refreshed, so the control
// the user is working in is not refilled.
void TFonction::PageChanged() {
  RefreshLayerList();
  DrawProfiles();
  ClearHighlights();
  TellParent();
}

// Climbs from the widget through its parents. The layer dialogs are windows of their own and are
// compared separately; the procedural page is asked last.
bool TFonction::BelongsToEditor(const QWidget* widget) const {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (HasWindow() && w == Widget()) return true;
    if (turbulence_ && turbulence_->HasWindow() && w == turbulence_->Widget()) return true;
    if (transformation_ && transformation_->HasWindow() && w == transformation_->Widget()) return true;
  }
  return computed_->BelongsToEditor(widget);
}

// ---- commands ----

void TFonction::EvCommand(int id, int code, QWidget* control) {
  Fonction3D* f = Edited();
  if (!f) return;
  // A dialog that changed the function in place reports like this, without a control. The preview
  // is marked stale before the parent hears of it, or it would take the function as up to date.
  if (id == 0 && code == 0 && !control) {
    f->previewRows = 100;
    DrawProfiles();
    SetStoreEnabled(true);
    TellParent();
    return;
  }
  // Here 0 stands for the turbulence dialog and 1 for the transformation dialog. Id 1 is also the
  // OK button, so the code and the missing control are what tell them apart.
  if ((id == 0 || id == 1) && code == kEnChange && !control) {
    // A layer dialog closed itself.
    if (id == 0) turbulence_.reset();
    else transformation_.reset();
    TellParent();
    return;
  }
  MultiplesEssais::EvCommand(id, code, control);
  if (code == kBnClicked) {
    switch (id) {
      case kIdAdd: CmAdd(); return;
      case kIdNew: CmNew(); return;
      case kIdLoad: CmLoad(); return;
      case kIdSave: CmSave(); return;
      case kIdZoom: CmZoom(); return;
      case kIdOptions: CmOptions(); return;
      // Unlike the others, Delete goes on to the general branch for clicks at the end.
      case kIdDelete: CmDelete(); break;
      default: break;
    }
  }
  if (id == kIdLayers && code == kLbnSelChange && Ready) {
    // The row is -1 when nothing is chosen; RefreshAll brings that back to 0.
    if (auto* list = dynamic_cast<TListBox*>(Control(kIdLayers))) current_ = list->currentRow();
    RefreshAll();
  }
  // These need nothing more after the base class and the cases above have had them, and must not
  // mark the preview as stale.
  if (id == 1 || id == 2 || id == kIdHelp || id == kIdStore || id == TImageFonction3D::kMainPictureId ||
      (id >= 10166 && id <= 10169) || id == kIdExtensionSpin)
    return;
  // Notices caused by our own filling of the controls stop here.
  if (!Ready || !HasWindow()) return;
  if (code == kEnChange || code == kCbnSelChange) {
    f->previewRows = 100;
    SetStoreEnabled(true);
    if (auto* box = qobject_cast<QComboBox*>(Control(kIdCombination)))
      f->combination = CombinationModeFromListIndex(static_cast<std::uint8_t>(box->currentIndex()));
    // An index just past the end has no layer to take the entry, so it is refused with a beep and
    // the pages are shown afresh.
    if (current_ == f->GetItemsInContainer()) {
      CurrentUiContext().Beep();
      RefreshPages();
      return;
    }
    ApplyKindAndExtension();
    TellParent();
  } else if (code == kBnClicked && id != 0) {
    f->previewRows = 100;
    ApplyKindAndExtension();
    RefreshAll();
    TellParent();
  }
}

// Allows one null layer at a time: a new one is added only if the last has a noise code. Otherwise
// the last is selected and the user is asked to complete it.
void TFonction::CmAdd() {
  Fonction3D& f = *Edited();
  f.previewRows = 100;
  TellParent();
  current_ = f.GetItemsInContainer() - 1;
  FNCT* last = Layer();
  if (!last) return;
  if (last->noiseCode != 0) {
    f.Add(FNCT());
    // Of three layers the last was 2; after the new one it is 3. Adding may move the layers, so
    // last is not used again and RefreshAll rebinds the dialogs.
    current_ = f.GetItemsInContainer() - 1;
    SetStoreEnabled(true);
    RefreshAll();
  } else if (last->kind == 1) {
    ShowMessage(ProgramTitle(), kNullPictureLayer, kMbOk);
    RefreshAll();
    // After the message a mapped layer goes straight to the choice of its picture.
    bitmapped_->CmPicture();
  } else {
    ShowMessage(ProgramTitle(), kNullProceduralLayer, kMbOk);
    RefreshAll();
  }
}

void TFonction::CmDelete() {
  Fonction3D& f = *Edited();
  f.previewRows = 100;
  TellParent();
  if (current_ >= 0 && current_ < f.GetItemsInContainer()) f.Destroy(current_);
  // The function never stays empty: deleting its only layer leaves one new default layer.
  if (f.GetItemsInContainer() == 0) f.Add(FNCT());
  // Deleting the last of three leaves two, so current_ drops from 2 to 1. Deleting an earlier one
  // keeps the index, which now selects the layer that followed.
  if (current_ >= f.GetItemsInContainer()) current_ = f.GetItemsInContainer() - 1;
  SetStoreEnabled(true);
  RefreshAll();
}

// Assigns into the same object, so pointers to the function stay good, while those to its layers
// are renewed by RefreshAll.
void TFonction::CmNew() {
  *Edited() = Fonction3D();
  RefreshAll();
  TellParent();
  Edited()->previewRows = 100;
  Store();
}

void TFonction::CmLoad() {
  std::string chosen;
  {
    TBrowser browser(KindTable()[kFunctionKind], 100, 100, chosen, this);
    if (browser.Execute() != kIdOk || chosen.empty()) return;
  }
  LoadFile(chosen);
}

bool TFonction::LoadFile(const std::string& path) {
  // The file is read into locals first, so one that fails halfway leaves the function and the
  // picture as they were.
  Fonction3D read;
  TDib24 picture(100, 100);
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadFunctionFile(read, stream, &picture, nullptr, nullptr); })) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  *Edited() = read;
  MainPicture()->PictureDib() = picture;
  MainPicture()->PaintPreview();
  RefreshAll();
  TellParent();
  return true;
}

void TFonction::CmSave() { SaveFunctionDialog(this, *Edited(), MainPicture()->PictureDib()); }

// One zoom window at a time. It holds the pointer to the function, which is why SetFonction drops
// it.
void TFonction::CmZoom() {
  if (zoom_ && zoom_->HasWindow()) return;
  zoom_ = std::make_unique<TAgrandiFonction>(Edited(), this);
  zoom_->Create();
}

void TFonction::CmOptions() {
  if (options_ && options_->HasWindow()) return;
  // The options belong to the function object itself, so this address survives New, Load and
  // Cancel, which assign into that object.
  options_ = std::make_unique<TOptionsAffichage>(&Edited()->previewOptions, this);
  options_->Create();
}

void TFonction::OpenTurbulence() {
  if (FNCT* layer = Layer()) OpenOrRebind(turbulence_, &layer->turbulence, LayerCaption("Turbulence - Layer %d"), this);
}

void TFonction::OpenTransformation() {
  if (FNCT* layer = Layer())
    OpenOrRebind(transformation_, &layer->rotation, LayerCaption("Transformation - Layer %d"), this);
}

// Handles the turbulence and rotation controls that both pages have; page is the one clicked and
// thus the one whose check box is read.
void TFonction::PageCommand(int id, TFonctionPage& page) {
  FNCT* layer = Layer();
  if (!layer) return;
  switch (id) {
    case TFonctionPage::kIdTurbulenceEdit: OpenTurbulence(); return;
    case TFonctionPage::kIdRotationEdit: OpenTransformation(); return;
    case TFonctionPage::kIdTurbulence:
    case TFonctionPage::kIdRotation: {
      const bool turbulence = id == TFonctionPage::kIdTurbulence;
      const bool on = ControlChecked(page.Control(id));
      (turbulence ? layer->turbulenceOn : layer->rotationOn) = on ? 1 : 0;
      // Switching an effect off also closes its dialog, which would otherwise go on editing it.
      if (!on && turbulence) turbulence_.reset();
      if (!on && !turbulence) transformation_.reset();
      const int edit = turbulence ? TFonctionPage::kIdTurbulenceEdit : TFonctionPage::kIdRotationEdit;
      // The Edit buttons are set on both pages, so they already agree if the kind of layer is
      // changed.
      EnableControl(computed_->Control(edit), on);
      EnableControl(bitmapped_->Control(edit), on);
      RebindLayerDialogs();
      return;
    }
    default: return;
  }
}

void TFonction::CmCancel() {
  if (Fonction3D* f = Edited()) {
    // Compared before the backup is put back, so that the parent is told only if cancelling really
    // changes something.
    const bool differed = !(*f == backup_);
    *f = backup_;
    // The layers moved: nothing may go on pointing into the old ones.
    RefreshPages();
    if (differed) TellParent();
  }
  MultiplesEssais::CmCancel();
}

void TFonction::EvClose() {
  // Whatever the controls report while the window closes is then ignored.
  Ready = 0;
  if (button_) button_->EditorClosed();
  MultiplesEssais::EvClose();
}
