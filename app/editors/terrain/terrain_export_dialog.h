#pragma once
// "Terrain export options": where the terrain of the terrain editor goes and
// with which pictures. OK closes the dialog and runs the export from its
// controls; the dialog answers the export's questions (overwrite, choosers,
// DXF options) itself.
#include "app/platform/dialog_kor.h"
#include "app/scene/terrain_export.h"

class Terrain;
struct TPaysage;

// The option records of the three exported pictures: kept for the whole run
// of the program, changed only through the pictures' choosers.
struct ExportPictureRecords {
  PictureOptions heightField{0, 80, 24, 3};
  PictureOptions colourMap{0, 80, 24, 3};
  PictureOptions bumpMap{0, 80, 8, 1};
};

class TKorToPOV : public TDialogKor, public ExportAnswers {
 public:
  static constexpr int kIdExportFile = 10387;
  static constexpr int kIdChooseExportFile = 10166;
  static constexpr int kIdHeightField = 10388;
  static constexpr int kIdChooseHeightField = 10167;
  static constexpr int kIdGenerateMaps = 10255;
  static constexpr int kIdColourMap = 10389;
  static constexpr int kIdChooseColourMap = 10168;
  static constexpr int kIdBumpMap = 10390;
  static constexpr int kIdChooseBumpMap = 10169;
  static constexpr int kIdMapWidth = 10251;
  static constexpr int kIdMapHeight = 10252;

  // The scene is the scene window's current one (none without a window).
  TKorToPOV(TWindow* parent, Terrain* terrain);

  static ExportPictureRecords& PictureRecords();

  CommandCall Find(int id, int code) override;
  // Closes, exports (50019 when that fails), keeps the maps flag and puts
  // back the scene's picture format.
  void CmOk() override;
  void EvClose() override;

  // The export's questions.
  bool Choose(ExportFile which, std::string& path, PictureOptions* options) override;
  bool ConfirmDxfOptions(Terrain& terrain) override;
  void Repaint() override;

 protected:
  void SetupWindow() override;

 private:
  // The chooser of a file with the dialog's own record; the edit takes the
  // path when the user confirms.
  void ChooseInto(ExportFile which);
  void CmChooseExportFile() { ChooseInto(ExportFile::kExport); }
  void CmChooseHeightField() { ChooseInto(ExportFile::kHeightField); }
  void CmChooseColourMap() { ChooseInto(ExportFile::kColourMap); }
  void CmChooseBumpMap() { ChooseInto(ExportFile::kBumpMap); }
  void EvGenerateMaps();
  void EvExportFileChanged();
  void EnableMapControls();
  void EnableHeightFieldControls();
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  TerrainExportRequest Request() const;
  void PutBackPictureFormat();

  Terrain* terrain_;
  TPaysage* scene_;
  TerrainExportPaths defaults_;
  int savedFormat_ = 0;
};
