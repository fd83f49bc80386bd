#pragma once
// "Terrain editor": the modal dialog that edits a working copy of one
// terrain on its map. Its commands change the copy as a whole (Reset,
// Invert, Lower edges, the fractal options and the altitude filter), each
// undoable one level deep; the tool pages under the tab control 10103 paint,
// erode and add effects. OK puts the copy into the scene in place of the
// terrain (or into the caller's terrain when the scene does not hold it
// yet); Cancel throws it away.
#include <memory>

#include "app/editors/terrain/terrain_map.h"

class SceneDocument;
class TAjouterFonctionRelief;
enum class SizeCommand;
enum class TerrainPreset;
class TBoutonTableDeCouleurs;
class TRegleHorizontale;
class TTabControl;
class TTerrainEditorPage;

class TDialogPrinc : public TDialogAvecCarte {
 public:
  static constexpr int kHelpContext = 1187;
  static constexpr int kIdUndo = 108, kIdInvert = 10234, kIdReset = 10489, kIdOptions = 10089;
  static constexpr int kIdMapAltitude = 10435, kIdMapShaded = 10436;
  static constexpr int kIdTabs = 10103, kIdRuler = 10387, kIdMapColours = 10040;
  static constexpr int kIdRulerLow = 10037, kIdRulerHigh = 10036;
  static constexpr int kIdFilterAltitudes = 1112, kIdAddFunction = 10003, kIdLowerEdges = 10342;
  static constexpr int kIdExportTerrain = 10479;
  static constexpr int kIdPicture = 10005, kIdHalve = 121, kIdDouble = 126, kIdResize = 105;
  static constexpr int kIdCopyPicture = 10481, kIdPastePicture = 10480;
  static constexpr int kPageCount = 3;

  // Both callers pass map 10388 and "TerrainEditor"; owner is the scene
  // window's own window (null in tests), document its scene.
  TDialogPrinc(Terrain* terrain, int mapId, SceneDocument& document, TWindow* owner, const char* resourceName);
  ~TDialogPrinc() override;

  // kIdOk or kIdCancel; kIdCancel at once, the working copy's box shown,
  // when memory refused the copies.
  int Execute();

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  int EvNotify(int id, int code, NotifyHeader& data) override;
  void CmOk() override;
  void CmCancel() override;
  void RefreshMap() override;

  void CmMapType();
  void CmFractalOptions();
  void CmFilterAltitudes();
  void CmLowerEdges();
  void CmExportTerrain();
  // Presets, sizes, pictures and the added function (terrain_editor_presets.cpp).
  void CmPreset(TerrainPreset preset);
  void CmSize(SizeCommand command);
  void CmCopyBitmap();
  void CmPasteBitmap();
  void CmConvertPicture();
  void CmAddFunction();
  TAjouterFonctionRelief* AddFunctionDialog() const { return addFunction_.get(); }
  void PaintAltitudeBar();
  void ShowSelectedPage();

  // The tool pages (page form, made at their first showing).
  TTerrainEditorPage* Page(int index) const;
  TTabControl* Tabs() const { return tabs_; }
  TRegleHorizontale* Ruler() const { return ruler_; }

 protected:
  void SetupWindow() override;

 private:
  void BuildControls();
  void ClipFromSlider();
  void ClipFromEdit();

  SceneDocument& document_;
  std::unique_ptr<TTerrainEditorPage> pages_[kPageCount];
  TRegleHorizontale* ruler_ = nullptr;
  TBoutonTableDeCouleurs* colours_ = nullptr;
  TTabControl* tabs_ = nullptr;
  std::unique_ptr<TAjouterFonctionRelief> addFunction_;
};
