#pragma once
// The material editor: a modeless window on one material that a material
// button opened, edited live. Above, the material's general settings, its
// preview, four stored trials and New, Load, Save, Store, Options and Zoom;
// below, the simple page (tabs Colors .. Effects) or the mixed page, the
// editor taking the page's height. Every change climbs to the button as
// the refresh command; OK keeps the edits, Cancel (or Escape on the
// editor's own controls) restores the material as it was at the opening.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/functions/trials.h"
#include "app/editors/materials/material_page.h"
#include "app/editors/materials/material_picture.h"
#include "engine/materials/texture.h"

class TAgrandiTexture;
class TBoutonTexture;
class TOptionsAffichage;
class TTabControl;
class TTextureMap;

// The simple-material page: the tab control 10103 over the six tab pages.
class TTextureMaterial : public TMaterialPage {
 public:
  static constexpr int kIdTabs = 10103, kTabs = 6;
  TTextureMaterial(Texture* material, TTexture* editor);
  ~TTextureMaterial() override;

  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  std::vector<TBoutonTexture*> MaterialButtons() const override;
  int CurrentTab() const { return current_; }
  TMaterialPage* TabPage(int tab) const { return pages_[static_cast<std::size_t>(tab)].get(); }
  TTabControl* Tabs() const { return tabs_; }
  // The tab pages' windows go; they are made again when next shown.
  void DestroyTabWindows();
  int EvNotify(int id, int code, NotifyHeader& data) override;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  int current_ = 0;
  TTabControl* tabs_ = nullptr;
  std::array<std::unique_ptr<TMaterialPage>, kTabs> pages_;
};

// The tab page of tab (0 Colors, 1 Bumps, 2 Highlights, 3 Transparency,
// 4 Reflections, 5 Effects) on the simple page. A tab whose page does not
// exist yet gets an empty one.
std::unique_ptr<TMaterialPage> MakeMaterialTabPage(int tab, TTextureMaterial* parent, TTexture* editor,
                                                   Texture* material);

class TTexture : public MultiplesEssais<TImageTexture, Texture>, public MaterialReplacer {
 public:
  enum : int {
    kIdNew = 10281, kIdLoad = 10092, kIdSave = 10160, kIdName = 10199, kIdMix = 10256, kIdObjectSpace = 10096,
    kIdOneSided = 10093, kIdCastShadows = 10094, kIdOptions = 10290, kIdZoom = 10454, kIdMainPreview = 10237,
    kIdFirstTrial = 10166, kIdSimple = 10255, kIdWorld = 10095,
  };
  static constexpr int kHelpContext = 1188, kWidthUnits = 407, kHeightUnits = 102;
  static constexpr int kNameLength = 23;

  // button: the material button that opened it, told of changes and of the
  // end; the editor's window is owned by the button's window.
  TTexture(Texture* material, const char* title, TBoutonTexture* button);
  ~TTexture() override;

  TBoutonTexture* Button() const { return button_; }
  // Re-points the editor (pages, buttons, previews) without filling; an
  // open editor takes a new backup.
  void SetMaterial(Texture* material);
  // Fills the whole editor from the edited material.
  void UpdateControls();
  void RefreshAll() override { UpdateControls(); }
  // Any change: the outlines go, Store is enabled.
  void VersionChanged() {
    if (HasWindow()) ClearHighlights();
  }
  // A whole assignment into the edited material: the nested buttons let go
  // of the old sub-materials, then follow the new ones.
  void ReplaceEdited(const Texture& source) override;
  bool Detaching() const { return detaching_; }
  std::vector<TBoutonTexture*> NestedMaterialButtons() const;
  // The editor's windows and its nested editors'.
  bool OwnsWindow(const QWidget* widget) const;

  TTextureMaterial* SimplePage() const { return simple_.get(); }
  TTextureMap* MixedPage() const { return mixed_.get(); }
  const Texture& Backup() const { return backup_; }
  TAgrandiTexture* Zoom() const { return zoom_.get(); }
  TOptionsAffichage* OptionsWindow() const { return options_.get(); }

  void RestoreVersion(int trial) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void EvClose() override;
  void CmCancel() override;
  CommandCall Find(int id, int code) override;

 protected:
  void SetupWindow() override;
  void TakeStoredPicture(TImageTexture& thumbnail) override;
  void TakeRestoredPicture(TImageTexture& thumbnail) override;

 private:
  void MakeControls();
  void TellButton();
  void ChangedGeneral(int id);
  void CmNew();
  void CmLoad();
  void CmSave();
  void CmZoom();
  void CmOptions();
  void PrepareRestore(const Texture& version);
  void ReplaceEdited(const Texture& source, const std::function<void()>& beforeAssign);
  void ShowKindPage();
  void SetCaption();

  TBoutonTexture* button_;
  std::string title_;  // the caption until the first fill
  std::unique_ptr<TTextureMaterial> simple_;
  std::unique_ptr<TTextureMap> mixed_;
  std::unique_ptr<TAgrandiTexture> zoom_;
  std::unique_ptr<TOptionsAffichage> options_;
  QRect base_;
  Texture backup_;
  bool detaching_ = false;
};

// A material that a page loads from a file through the browser: read into a
// temporary first; 50100 with the path when it does not read, nothing
// changed. True when read; chosen gets the path.
bool BrowseMaterialFile(TWindow* owner, Texture& read, std::string& chosen);
