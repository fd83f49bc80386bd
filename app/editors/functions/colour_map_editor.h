#pragma once
// The colour-map editor: a modeless dialog that edits its button's map in
// place, by key markers dragged on a strip under the band, the colour
// chooser and its buttons. Every change goes to the button as it happens;
// Cancel restores the map as it was bound.
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/functions/colour_map_edit.h"
#include "app/editors/functions/filter_editor.h"
#include "app/platform/dialog_kor.h"
#include "engine/foundation/colour_map.h"

class TAffichageCouleur;
class TBoutonTableDeCouleurs;

// The colour-map editor's strip of key markers.
class TStaticCurseur : public TStaticCurseurF {
 public:
  using TStaticCurseurF::TStaticCurseurF;
};

class TTableCouleur : public TDialogKorAModal, public KeyMarkerHost {
 public:
  enum : int {
    kIdRuler = 10068,
    kIdBand = 10069,
    kIdSwatch = 10070,
    kIdStrip = 10310,
    kIdPosition = 10317,
    kIdNewKeyColor = 10280,
    kIdDeleteKeyColor = 10381,
    kIdNew = 10282,
    kIdLoad = 10262,
    kIdSave = 10154,
  };
  static constexpr int kHelpContext = 1184;

  // map is the button's; title captions the window.
  TTableCouleur(TableDeCouleurs* map, const char* title, TWindow* dialog, TBoutonTableDeCouleurs* button);
  ~TTableCouleur() override;

  TableDeCouleurs* Map() const { return map_; }
  // The button is going: nothing more is told to it.
  void ForgetButton() { button_ = nullptr; }
  // Bound to another map, which becomes the one Cancel restores.
  void RefreshAll(TableDeCouleurs* map);
  void DrawColorMap();
  void PlaceKeyMarkers();
  const MarkerGeometry& Geometry() const { return geometry_; }
  const std::vector<int>& Markers() const { return markers_; }
  int Dragged() const { return dragged_; }
  bool ChooserOpen() const { return chooserOpen_; }
  CLR CurrentColour() const { return current_; }
  void PaintMarkers(QPainter& painter, const TParentNotify& strip) const override;

  void EvCommand(int id, int code, QWidget* control) override;
  void CmCancel() override;
  void EvClose() override;
  void CmNew();
  void CmLoad();
  // The browser's chosen file; 50100 (nothing changed) when it does not read.
  bool LoadFile(const std::string& path);
  void CmSave();
  void CmNewKeyColor();
  void CmDeleteKeyColor();
  void EvPictureDoubleClick();
  // The mouse from the band, the ruler, the strip and the swatch (dialog coordinates).
  void EvMouse(int message, int id, QPoint point);

 protected:
  void SetupWindow() override;

 private:
  class SwatchMouse;
  void MakeControls();
  float ReadPosition() const;
  void SetField(const std::string& text, bool asTyped);
  void Enable(int id, bool on);
  void PositionEdited();
  void ShowSwatch(const CLR& colour);
  bool RunChooser(CLR& colour);
  void ReadOutAtPoint(QPoint point);
  void DragTo(int x);
  void LButtonDown(int id, QPoint point);
  void LButtonUp(int id, QPoint point);
  void Changed();

  TableDeCouleurs* map_;
  TableDeCouleurs backup_;
  TBoutonTableDeCouleurs* button_;
  std::string title_;
  bool big_ = false;
  MarkerGeometry geometry_;
  std::vector<int> markers_;
  int dragged_ = -1;
  bool pressed_ = false;
  bool chooserOpen_ = false;
  CLR current_;
  TAffichageImageNotify* band_ = nullptr;
  TStaticCurseur* strip_ = nullptr;
  TAffichageCouleur* swatch_ = nullptr;
  std::unique_ptr<SwatchMouse> swatchMouse_;
};
