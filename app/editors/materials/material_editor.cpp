/*
 * Runs the material editor's window: a strip with name, effects and previews, and under it the
 * page for a simple or a mixed material. Strip and pages edit one Texture object in place; after a
 * change in the effects the page is chosen again, the button is told and a new version reported.
 * Changing the whole material, as New, Load, Cancel and restoring a trial do, goes through
 * ReplaceEdited, which first makes the nested material buttons let go of their sub-materials. On
 * closing, the pages' windows go before the editor's own.
 */
#include "app/editors/materials/material_editor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/browser/browser.h"
#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/preview_options_dialog.h"
#include "app/editors/materials/material_bumps_page.h"
#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_colour_page.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_files.h"
#include "app/editors/materials/material_highlights_page.h"
#include "app/editors/materials/material_mix_pages.h"
#include "app/editors/materials/material_reflections_page.h"
#include "app/editors/materials/material_zoom.h"
#include "app/platform/control_values.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/tab_control.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/engine_link.h"
#include "app/shell/kind_table.h"

namespace {

constexpr int kMaterialKind = 2;
constexpr const char* kTabNames[TTextureMaterial::kTabs] = {"Colors",       "Bumps",       "Highlights",
                                                            "Transparency", "Reflections", "Effects"};
ResourceUnits Units() { return ResourceUnits::ForScreen(CurrentScreenMetrics().logicalDpi > 96); }

// The page of a tab not built yet: nothing to show, nothing to edit.
class EmptyTabPage final : public TMaterialPage {
 public:
  EmptyTabPage(TTextureMaterial* parent, TTexture* editor, Texture* material)
      : TMaterialPage(parent, "TextureEmpty", 0, editor, material) {}

 protected:
  void MakeControls() override { SizeToUnits(400, 140); }
};

}  // namespace

std::unique_ptr<TMaterialPage> MakeMaterialTabPage(int tab, TTextureMaterial* parent, TTexture* editor,
                                                   Texture* material) {
  // No case gives null: tabs without a page of their own get the empty one, so the loops over
  // pages_ can call each page unchecked.
  switch (tab) {
    case 0: return std::make_unique<TTextureCouleur>(material, parent, editor);
    case 1: return std::make_unique<TTextureBosses>(material, parent, editor);
    case 2: return std::make_unique<TSpeculaire>(material, parent, editor);
    case 4: return std::make_unique<TReflexion>(material, parent, editor);
    // 1 bumps, 2 highlights, 4 reflections; 3 transparency, 5 lighting.
    default: return std::make_unique<EmptyTabPage>(parent, editor, material);
  }
}

bool BrowseMaterialFile(TWindow* owner, Texture& read, std::string& chosen) {
  bool ok = false;
  {
    // The block closes the browser before the file is read or a message shown. chosen is handed to
    // it and holds the picked path afterwards; OK with an empty path counts as cancelling.
    TBrowser browser(KindTable()[kMaterialKind], 100, 100, chosen, owner);
    ok = browser.Execute() == kIdOk && !chosen.empty();
  }
  if (!ok) return false;
  if (ReadKindFile(chosen, [&](TDataStream& stream) { return ReadMaterialFile(read, stream, nullptr, nullptr); }))
    return true;
  MessageBoxResArg(kUnreadableMaterialFile, chosen.c_str(), kMbOk | kMbIconError);
  return false;
}

// The simple page.

TTextureMaterial::TTextureMaterial(Texture* material, TTexture* editor)
    : TMaterialPage(editor, "TextureMaterial", 0, editor, material) {
  for (int tab = 0; tab < kTabs; ++tab) pages_[static_cast<std::size_t>(tab)] = MakeMaterialTabPage(tab, this, editor, material);
}

TTextureMaterial::~TTextureMaterial() = default;

void TTextureMaterial::MakeControls() {
  SizeToUnits(407, 162);
  tabs_ = new TTabControl(*this, kIdTabs);
  tabs_->setGeometry(QRect(QPoint(0, 0), Widget()->size()));
  for (const char* name : kTabNames) tabs_->Add(name);
  // current_ outlives the window, so an editor opened again comes back to the tab last shown.
  tabs_->SetSel(current_);
}

void TTextureMaterial::SetMaterial(Texture* material) {
  if (!material) return;
  TMaterialPage::SetMaterial(material);
  for (auto& page : pages_) page->SetMaterial(material);
}

std::vector<TBoutonTexture*> TTextureMaterial::MaterialButtons() const {
  std::vector<TBoutonTexture*> buttons;
  for (const auto& page : pages_)
    for (TBoutonTexture* b : page->MaterialButtons()) buttons.push_back(b);
  return buttons;
}

void TTextureMaterial::DestroyTabWindows() {
  for (auto& page : pages_) page->DestroyWindow();
}

void TTextureMaterial::UpdateControls() {
  Texture* m = Material();
  if (!m || m->kind != Texture::KindSimple || !HasWindow()) return;
  Ready = 0;
  if (m->material1 || m->material2) {
    // A simple material holds no sub-materials: what is left goes, with
    // the nested buttons let go of first.
    Texture simple = *m;
    ReleaseMaterial(simple.material1);
    ReleaseMaterial(simple.material2);
    simple.material1 = simple.material2 = nullptr;
    Editor()->ReplaceEdited(simple);
  }
  const QRect area = tabs_->AdjustRect(false, tabs_->geometry());
  const int selected = std::max(tabs_->GetSel(), 0);
  // Asked before pages are shown and hidden, which can move the focus. If the tabs had it, the
  // shown page gets it at the end.
  const bool hadFocus = tabs_->hasFocus();
  TMaterialPage* page = pages_[static_cast<std::size_t>(selected)].get();
  if (page->ShowPageIn(area)) page->UpdateControls();
  for (int tab = 0; tab < kTabs; ++tab)
    if (tab != selected) pages_[static_cast<std::size_t>(tab)]->HidePage();
  if (hadFocus && page->HasWindow()) page->Widget()->setFocus();
  current_ = selected;
  Ready = 1;
}

int TTextureMaterial::EvNotify(int id, int code, NotifyHeader& data) {
  return id == kIdTabs ? TabNotify(code) : TMaterialPage::EvNotify(id, code, data);
}

void TTextureMaterial::Transfer(int, int, QWidget*) {
  // A change of the page's own: the preview is redone, the version changed.
  Material()->previewRows = Texture::kPreviewSize;
  Editor()->VersionChanged();
}

// The editor.

TTexture::TTexture(Texture* material, const char* title, TBoutonTexture* button)
    : MultiplesEssais(button->ParentWindow(), material, kIdMainPreview,
                      {kIdFirstTrial, kIdFirstTrial + 1, kIdFirstTrial + 2, kIdFirstTrial + 3}, "Texture", kHelpContext),
      button_(button), title_(title ? title : "Material editor"), backup_(*material) {
  // Both pages are made whatever the material's kind, since a click on Mix can swap them at any
  // time; ShowKindPage picks the one to show.
  simple_ = std::make_unique<TTextureMaterial>(material, this);
  mixed_ = std::make_unique<TTextureMap>(material, this);
}

TTexture::~TTexture() {
  // The pages' windows first: their buttons and editors before the editor's.
  simple_->DestroyTabWindows();
  mixed_->DestroySubWindows();
}

void TTexture::MakeControls() {
  QWidget* w = Widget();
  const ResourceUnits u = Units();
  SetUpEditorWindow(w, title_, u, kWidthUnits, kHeightUnits, CurrentScreenMetrics().logicalDpi > 96);
  w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto button = [&](int id, const char* text, QRect r, bool isDefault = false) {
    auto* b = new QPushButton(QString::fromLatin1(text), w);
    b->setGeometry(r);
    b->setDefault(isDefault);
    // In a dialog Qt would otherwise make the focused button the default one, and Enter would no
    // longer mean OK.
    b->setAutoDefault(false);
    Bind(b, id);
  };
  auto check = [&](int id, const char* text, QRect r) {
    auto* c = new QCheckBox(QString::fromLatin1(text), w);
    c->setGeometry(r);
    Bind(c, id);
  };
  material_page::Label(w, "Name :", u(4, 6, 24, 8));
  auto* name = new QLineEdit(w);
  name->setGeometry(u(30, 4, 92, 12));
  name->setMaxLength(kNameLength);
  Bind(name, kIdName);
  material_page::Group(w, "Effects", u(126, 0, 160, 31));
  check(kIdMix, "Mix materials", u(132, 9, 70, 10));
  check(kIdObjectSpace, "Object space", u(208, 9, 70, 10));
  check(kIdOneSided, "One sided", u(132, 19, 70, 10));
  check(kIdCastShadows, "Cast shadows", u(208, 19, 70, 10));
  button(1, "OK", u(290, 4, 36, 14), true);
  button(2, "Cancel", u(329, 4, 36, 14));
  button(kIdNew, "New", u(368, 4, 36, 14));
  button(kIdLoad, "Load", u(368, 34, 36, 12));
  button(kIdSave, "Save", u(368, 47, 36, 12));
  button(kIdStore, "Store", u(368, 60, 36, 12));
  button(kIdOptions, "Options", u(368, 73, 36, 12));
  button(kIdZoom, "Zoom", u(368, 86, 36, 12));
  // Made, never shown: above the top edge.
  for (auto [id, text] : {std::pair{kIdSimple, "Simple"}, std::pair{kIdWorld, "World"}}) {
    auto* r = new QRadioButton(QString::fromLatin1(text), w);
    // Qt would otherwise let these two, children of one window, uncheck each other, though kind
    // and world coordinates are separate settings.
    r->setAutoExclusive(false);
    r->setGeometry(u(4, -20, 40, 10));
    r->hide();
    Bind(r, id);
  }
  // The pictures' places: 100 x 100 in their frames.
  const int side = 106;
  auto place = [&](int id, int x) {
    auto* p = new QWidget(w);
    p->setGeometry(x, u(0, 34, 1, 1).y(), side, side);
    Bind(p, id);
  };
  place(kIdMainPreview, u(4, 0, 1, 1).x());
  // The trials stand 72 units apart, at 78, 150, 222 and 294, under consecutive ids that EvCommand
  // turns back into trial numbers.
  for (int k = 0; k < kTrials; ++k) place(kIdFirstTrial + k, u(78 + 72 * k, 0, 1, 1).x());
  // The strip alone, without a page: ShowKindPage puts the page at its lower edge and adds the
  // page's height to it.
  base_ = QRect(0, 0, w->width(), u(0, 0, 1, kHeightUnits).height());
}

void TTexture::SetupWindow() {
  MakeControls();
  MultiplesEssais::SetupWindow();
  zoom_.reset();
  options_.reset();
  UpdateControls();
  MainPicture()->PaintPreview();
  // Taken last, because UpdateControls itself may change the material, forcing one-sided on a
  // fuzzy one for instance; taken earlier, Cancel would see a change the user never made.
  backup_ = *Edited();
}

void TTexture::SetCaption() {
  Widget()->setWindowTitle(QString::fromLatin1("Material editor : ") + QString::fromLatin1(Edited()->name));
}

void TTexture::UpdateControls() {
  if (!HasWindow()) return;
  Ready = 0;
  MainPicture()->PaintPreview();
  Texture* m = Edited();
  // A sub-material follows its owner: sides and shadows are copied from it and their boxes
  // disabled.
  const bool sub = m->owner != nullptr;
  if (sub) {
    m->oneSided = m->owner->oneSided;
    m->castShadows = m->owner->castShadows;
  }
  EnableControl(Control(kIdOneSided), !sub);
  EnableControl(Control(kIdCastShadows), !sub);
  // A fuzzy or additive material is one-sided whatever was stored: 0 becomes 1 and the box is
  // disabled. This has to follow the enabling above, which would otherwise undo it.
  if (m->fuzzy || m->additive) {
    m->oneSided = 1;
    EnableControl(Control(kIdOneSided), false);
  }
  CheckControl(Control(kIdSimple), m->kind == Texture::KindSimple);
  CheckControl(Control(kIdMix), m->kind == Texture::KindMixed);
  CheckControl(Control(kIdOneSided), m->oneSided != 0);
  CheckControl(Control(kIdCastShadows), m->castShadows != 0);
  CheckControl(Control(kIdWorld), m->worldCoordinates != 0);
  CheckControl(Control(kIdObjectSpace), m->worldCoordinates == 0);
  material_page::SetLatin1Text(Control(kIdName), m->name);
  SetCaption();
  ShowKindPage();
  if (options_ && options_->HasWindow()) options_->Refresh();
  Ready = 1;
}

void TTexture::ShowKindPage() {
  const bool mixed = Edited()->kind == Texture::KindMixed;
  TMaterialPage* page = mixed ? static_cast<TMaterialPage*>(mixed_.get()) : simple_.get();
  TMaterialPage* other = mixed ? static_cast<TMaterialPage*>(simple_.get()) : mixed_.get();
  if (!page->ShowPageAt(0, base_.height())) return;
  page->UpdateControls();
  // The two pages may differ in height, so the window is fixed anew at each showing: a strip of
  // 200 with a page of 300 gives 500.
  Widget()->setFixedSize(base_.width(), base_.height() + page->Widget()->height());
  other->HidePage();
}

void TTexture::SetMaterial(Texture* material) {
  if (!material) return;
  if (zoom_ && material != Edited()) zoom_.reset();  // it traces the material it was made on
  // The zoom is tested before this line, as it compares with the material edited until now.
  RepointEdited(material);
  simple_->SetMaterial(material);
  mixed_->SetMaterial(material);
  // Cancel restores what this material was at its re-pointing.
  if (HasWindow()) backup_ = *material;
}

void TTexture::ReplaceEdited(const Texture& source) { ReplaceEdited(source, nullptr); }

void TTexture::ReplaceEdited(const Texture& source, const std::function<void()>& beforeAssign) {
  detaching_ = true;
  // Nested buttons point at sub-materials of the edited material, and the assignment replaces
  // those; each button lets go first, and the pages are given the material again afterwards.
  const std::vector<TBoutonTexture*> buttons = NestedMaterialButtons();
  for (TBoutonTexture* b : buttons) b->SetTexture(nullptr);
  // Runs when the buttons are free but the old contents are still there, so PrepareRestore can
  // compare the old kind with the new.
  if (beforeAssign) beforeAssign();
  *Edited() = source;
  // The Texture object stays the same and only its contents have changed, so pointers to Edited()
  // held elsewhere still hold.
  simple_->SetMaterial(Edited());
  mixed_->SetMaterial(Edited());
  detaching_ = false;
}

std::vector<TBoutonTexture*> TTexture::NestedMaterialButtons() const {
  std::vector<TBoutonTexture*> buttons = mixed_->MaterialButtons();
  for (TBoutonTexture* b : simple_->MaterialButtons()) buttons.push_back(b);
  return buttons;
}

bool TTexture::OwnsWindow(const QWidget* widget) const {
  if (!widget || !HasWindow()) return false;
  if (widget == Widget() || Widget()->isAncestorOf(widget)) return true;
  for (TBoutonTexture* b : NestedMaterialButtons())
    if (b->OwnsWindow(widget)) return true;
  return false;
}

void TTexture::TellButton() { button_->EditorChanged(); }

CommandCall TTexture::Find(int id, int code) {
  using Table = ResponseTable<TTexture>;
  static const Table table = {
      Table::Command(kIdNew, &TTexture::CmNew, kAnyCode),       Table::Command(kIdLoad, &TTexture::CmLoad, kAnyCode),
      Table::Command(kIdSave, &TTexture::CmSave, kAnyCode),     Table::Command(kIdZoom, &TTexture::CmZoom, kAnyCode),
      Table::Command(kIdOptions, &TTexture::CmOptions, kAnyCode),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return MultiplesEssais::Find(id, code);
}

void TTexture::EvCommand(int id, int code, QWidget* control) {
  // The refresh notice, sent when something below has changed the material: the main preview is to
  // be redone, and a new version is reported only while the window exists.
  if (id == 0 && code == 0 && !control) {
    Edited()->previewRows = Texture::kPreviewSize;
    TellButton();
    if (HasWindow()) VersionChanged();
    return;
  }
  if (HasWindow() && code == kNotifyChanged) {
    if (id == kIdMainPreview && control == MainPicture()) {
      // A material dropped on the main preview is now the edited one.
      TellButton();
      VersionChanged();
      UpdateControls();
      return;
    }
    // Trials count from 1, ids from kIdFirstTrial: trial 3 has kIdFirstTrial + 2. The control must
    // match too, not only the id.
    for (int k = 1; k <= kTrials; ++k) {
      if (id == kIdFirstTrial + k - 1 && control == Thumbnail(k)) {
        RestoreVersion(k);
        return;
      }
    }
  }
  // The base class may close the window in here, so HasWindow is asked again before any control is
  // read.
  MultiplesEssais::EvCommand(id, code, control);
  if (id == 2 || !Ready || !HasWindow()) return;
  if (code == kEnChange && id == kIdName) {
    Edited()->SetName(material_page::Latin1Text(Control(kIdName)).substr(0, kNameLength).c_str());
    SetCaption();
    return;
  }
  if (code == kBnClicked && (id == kIdOneSided || id == kIdCastShadows || id == kIdWorld || id == kIdObjectSpace ||
                             id == kIdSimple || id == kIdMix))
    ChangedGeneral(id);
}

void TTexture::ChangedGeneral(int) {
  Texture* m = Edited();
  m->oneSided = ControlChecked(Control(kIdOneSided)) ? 1 : 0;
  m->castShadows = ControlChecked(Control(kIdCastShadows)) ? 1 : 0;
  // Done before the kind is looked at: when mixing is switched off, the first sub-material takes
  // the whole material's place and must already carry the sides just set.
  CopySidesToChildren(*m);
  m->worldCoordinates = ControlChecked(Control(kIdObjectSpace)) ? 0 : 1;
  const bool mix = ControlChecked(Control(kIdMix));
  if (!mix && m->kind == Texture::KindMixed) {
    // A copy, because material1 belongs to the very material that ReplaceEdited overwrites.
    // Without a first sub-material a default material is taken.
    const Texture first = m->material1 ? *m->material1 : Texture();
    ReplaceEdited(first);
  } else if (mix && m->kind == Texture::KindSimple) {
    MixMaterial(*m);
    simple_->SetMaterial(m);
    mixed_->SetMaterial(m);
  }
  UpdateControls();
  TellButton();
  m->previewRows = Texture::kPreviewSize;
  VersionChanged();
}

void TTexture::PrepareRestore(const Texture& version) {
  Texture* m = Edited();
  // Only a change of kind takes windows down, those of the page that will no longer be shown;
  // between two mixed versions they stay.
  if (version.kind != Texture::KindMixed && m->kind == Texture::KindMixed) mixed_->DestroySubWindows();
  if (version.kind == Texture::KindMixed && m->kind != Texture::KindMixed) simple_->DestroyTabWindows();
}

void TTexture::RestoreVersion(int k) {
  // Trials are counted from 1; a place with no version stored yet is ignored.
  if (k < 1 || k > TrialCount() || !HasWindow()) return;
  Texture& version = Trial(k);
  // Set in the version before it is copied, so the copy arrives with its function pictures due to
  // be redone.
  for (Fonction3D* f : {&version.colourFunction, &version.bumpFunction, &version.specular.function,
                        &version.transparency.function, &version.reflection.function})
    f->previewRows = Texture::kPreviewSize;
  // The pages' windows go once their buttons have let go.
  ReplaceEdited(version, [&] { PrepareRestore(version); });
  UpdateControls();
  ClearHighlights();
  Thumbnail(k)->SetHighlight(true);
  MainPicture()->PaintPreview();
  // The edited material now comes from a stored version, so there is nothing new to store.
  SetStoreEnabled(false);
}

void TTexture::TakeStoredPicture(TImageTexture& thumbnail) {
  thumbnail.PaintPreview();
  thumbnail.StartPreview();
}

void TTexture::TakeRestoredPicture(TImageTexture&) { MainPicture()->PaintPreview(); }

void TTexture::CmNew() {
  // Stored first, while the edited material still has its old contents, which the next line
  // replaces by a default material.
  Store();
  ReplaceEdited(Texture());
  UpdateControls();
  Edited()->previewRows = Texture::kPreviewSize;
}

void TTexture::CmLoad() {
  // Read whole into a material of its own: a damaged file changes nothing.
  Texture read;
  std::string chosen;
  if (BrowseMaterialFile(this, read, chosen)) {
    ReplaceEdited(read);
    UpdateControls();
  }
  TellButton();
}

void TTexture::CmSave() { SaveMaterialDialog(this, *Edited()); }

void TTexture::CmOptions() {
  if (options_ && options_->HasWindow()) return;
  options_ = std::make_unique<TOptionsAffichage>(&Edited()->previewOptions, this);
  options_->Create();
}

void TTexture::CmZoom() {
  if (zoom_ && zoom_->HasWindow()) {
    zoom_->Widget()->raise();
    return;
  }
  // A zoom closed earlier is used again; it has to be made anew only after SetupWindow or
  // SetMaterial has dropped it.
  if (!zoom_) zoom_ = std::make_unique<TAgrandiTexture>(Edited(), this);
  zoom_->Create();
}

void TTexture::CmCancel() {
  // Compared before the backup goes in, for afterwards the two would be equal. The button is told
  // only if something is undone.
  const bool changed = !(*Edited() == backup_);
  ReplaceEdited(backup_);
  if (changed) TellButton();
  MultiplesEssais::CmCancel();
}

void TTexture::EvClose() {
  if (!HasWindow()) return;
  Widget()->setFocus();
  // The pages forget their windows now: a reopening in this same event
  // makes them afresh.
  simple_->DestroyTabWindows();
  simple_->DestroyWindow();
  mixed_->DestroySubWindows();
  mixed_->DestroyWindow();
  MultiplesEssais::EvClose();
  // Last, when the windows are gone: nothing of the editor is used after the button hears of it.
  button_->EditorClosed();
}
