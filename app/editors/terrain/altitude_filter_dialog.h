#pragma once
// "Altitude filtering": a filter curve for the terrain editor's working
// terrain, its effect shown at once on a reduced copy in the dialog's own
// map. Preview filters the working terrain for the editor's map; OK filters
// it for good; Cancel puts it back as it was. Every filtering starts from
// the unfiltered altitudes, so previews never add up.
#include <memory>

#include "app/editors/terrain/terrain_map_core.h"
#include "app/platform/dialog_kor.h"

class TAffichageCarte;
class TBoutonFiltreNumerique;
class TDialogPrinc;
class Terrain;

class TFilterAltitudes : public TDialogKor {
 public:
  static constexpr int kHelpContext = 1096;
  static constexpr int kIdPreview = 10326, kIdFilter = 10190, kIdMap = 10388;
  static constexpr int kMapSize = 134;  // a 128 x 128 picture in the frame

  explicit TFilterAltitudes(TDialogPrinc* editor);
  ~TFilterAltitudes() override;

  // kIdCancel at once when memory refused the copies (their box shown).
  int Execute();

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmPreview();
  void CmOk() override;
  void CmCancel() override;

  Terrain* PreviewTerrain() const { return preview_.get(); }
  TAffichageCarte* Map() const { return map_; }
  const TerrainMapViewRecord& View() const { return view_; }

 protected:
  void SetupWindow() override;

 private:
  // edited = the backup, through the filter when filtered.
  void Restore(bool filtered);

  TDialogPrinc* editor_;
  Terrain* edited_;
  std::unique_ptr<Terrain> backup_, preview_, raw_;
  TerrainMapViewRecord view_;  // its own: zoom 1, centred
  TAffichageCarte* map_ = nullptr;
  TBoutonFiltreNumerique* filter_ = nullptr;
};
