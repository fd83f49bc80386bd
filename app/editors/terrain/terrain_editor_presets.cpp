// The terrain editor's presets, sizes, picture exchange and added function.
#include <QImage>
#include <string>

#include "app/editors/terrain/terrain_add_function_dialog.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/editors/terrain/terrain_presets.h"
#include "app/editors/terrain/terrain_resize.h"
#include "app/editors/terrain/terrain_resize_dialog.h"
#include "app/browser/open_picture_dialog.h"
#include "app/platform/clipboard.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/wait_cursor.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/geometry/terrain.h"

namespace {

std::string ShapeFile(const char* name) { return ProgramFolder() + "/Environment/" + name; }

// Each file into a fresh value: one that does not read whole leaves the default.
PresetShapes ReadPresetShapes(TerrainPreset preset) {
  // Only the files the preset uses are opened; the other shapes keep their defaults.
  PresetShapes shapes;
  const auto filter = [](const char* name, FiltreNumerique& into) {
    FiltreNumerique read;
    if (ReadKindFile(ShapeFile(name), [&](TDataStream& s) { return ReadFilterFile(read, s, nullptr, nullptr); }))
      into = read;
  };
  if (PresetUsesCanyon(preset)) filter("canyon.prv", shapes.canyon);
  if (PresetUsesIceberg(preset)) filter("iceberg.prv", shapes.iceberg);
  if (PresetUsesDune(preset)) {
    Fonction3D read;
    // The picture is passed to ReadFunctionFile and dropped with this block; only the function is
    // kept.
    TDib24 picture(100, 100);
    if (ReadKindFile(ShapeFile("dune.prv"),
                     [&](TDataStream& s) { return ReadFunctionFile(read, s, &picture, nullptr, nullptr); }))
      shapes.dune = read;
  }
  return shapes;
}

}  // namespace

void TDialogPrinc::CmPreset(TerrainPreset preset) {
  const PresetShapes shapes = ReadPresetShapes(preset);
  RunTerrainPreset(*this, preset, shapes, StatePresetTools(*this), document_.GetScene());
}

// Serves every size command. Resize first asks for the sides, while the others pass the current
// ones on to RunSizeCommand.
void TDialogPrinc::CmSize(SizeCommand command) {
  Terrain* t = Working();
  if (!t || !Map()) return;
  int width = t->width, height = t->height;
  // A reference into the settings, so the choice made in the dialog outlasts it. The value 1 means
  // resample.
  std::uint8_t& resample = EngineEnvironment().TerrainResampleOption;
  if (command == SizeCommand::Resize) {
    TResizeTerrain dialog(this, &width, &height, &resample);
    if (dialog.Execute() != kIdOk) return;
  }
  // Declared outside the block so that the wait cursor is gone before the map is redrawn.
  bool done;
  {
    WaitCursor wait;
    done = RunSizeCommand(*this, command, width, height, resample == 1, document_.GetScene(), Map()->PictureW(),
                          Map()->PictureH());
  }
  if (!done) return;
  // The terrain now has other sides, so the stored zoom is applied to the map again before it is
  // redrawn.
  Map()->SetZoom(TerrainMapView().Zoom);
  RefreshMap();
}

void TDialogPrinc::CmCopyBitmap() {
  Terrain* t = Working();
  if (!t || !t->HasGrid()) return;
  const GreyRows rows = TerrainToGreyRows(*t);
  // With this table a pixel's index equals its grey level, and the format is one that
  // CmPasteBitmap accepts, so a copy can be pasted straight back.
  QImage image(rows.width, rows.height, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.append(qRgb(i, i, i));
  image.setColorTable(grey);
  // Terrain row 0 is the picture's bottom row.
  for (int j = 0; j < rows.height; ++j) {
    // Lines are fetched one by one because QImage pads each to a multiple of four bytes: 33 pixels
    // occupy 36.
    uchar* line = image.scanLine(rows.height - 1 - j);
    for (int k = 0; k < rows.width; ++k) line[k] = rows.At(k, j);
  }
  PutImageOnClipboard(image);
}

void TDialogPrinc::CmPasteBitmap() {
  Terrain* t = Working();
  if (!t || !t->HasGrid()) return;
  const QImage image = ClipboardImage();
  const bool grey = !image.isNull() && image.depth() == 8 &&
                    (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Grayscale8);
  // The picture must match the terrain cell for cell, as nothing is scaled here. For an indexed
  // picture the raw index counts as the level, whatever its colour table says.
  if (grey && image.width() == t->width && image.height() == t->height) {
    GreyRows rows{image.width(), image.height(), {}};
    rows.levels.resize(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height));
    for (int j = 0; j < rows.height; ++j) {
      // The same flip as in CmCopyBitmap: the picture's bottom line becomes terrain row 0.
      const uchar* line = image.constScanLine(rows.height - 1 - j);
      for (int k = 0; k < rows.width; ++k) rows.levels[static_cast<std::size_t>(j) * rows.width + k] = line[k];
    }
    WaitCursor wait;
    PasteGreyRows(*this, rows);
    document_.Scene.modified = 1;
  } else {
    MessageBoxRes(50007, kMbOk | kMbIconWarning);
  }
  // Reached after a refused picture as well as after a paste.
  UpdateMaximumAltitude();
  RefreshMap();
}

void TDialogPrinc::CmConvertPicture() {
  Image picture;
  if (!OpenPictureDialog(this, picture, true)) return;
  {
    WaitCursor wait;
    // The picture's file name decides whether its pixels are read as DEM heights or as a plain
    // picture.
    ConvertPictureToTerrain(*this, picture, IsDemFileName(picture.name));
  }
  RefreshMap();
}

void TDialogPrinc::CmAddFunction() {
  // Undo is enabled before the dialog is given the terrain, and so also when the dialog ends in
  // Cancel.
  EnableUndo(true);
  // The previous dialog object goes now, its window long closed.
  addFunction_ = std::make_unique<TAjouterFonctionRelief>(Working(), this);
  if (addFunction_->Run() != kIdCancel) RefreshMap();
}
