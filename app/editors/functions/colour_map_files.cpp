/*
 * Opens, previews and saves colour-map files by giving the shared element-file dialogs what is
 * particular to colour maps: the kind, the preview picture and the read and write calls.
 * ReadColorMapPath serves both browsing and confirming; browsing passes it a scratch map,
 * confirming passes the caller's. RegisterColorMapOpenDialog installs the same open dialog for the
 * kind held in kColourMaps.
 */
#include "app/editors/functions/colour_map_files.h"

#include "app/browser/browser.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/element_file_dialogs.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/colour_map.h"

namespace {
const ElementFileKind kColourMaps{5, "clr", 15003, 0, "Color map preview",
                                  QSize(TImageTableDeCouleurs::kPreviewWidth, TImageTableDeCouleurs::kPreviewHeight)};
}  // namespace

bool ReadColorMapPath(const std::string& path, TableDeCouleurs& map, std::string* description, std::string* title) {
  TableDeCouleurs read;
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadColorMapFile(read, stream, description, title); }))
    return false;
  map = read;
  return true;
}

bool OpenColorMapDialog(TWindow* window, TableDeCouleurs& map, std::string* path) {
  // Browsing reads into this, never into the caller's map.
  TableDeCouleurs browsed;
  // Null until the preview is built; a file browsed without one is still read for its description
  // and title. The callbacks hold references to these locals, so they must not be kept beyond this
  // call.
  TImageTableDeCouleurs* shown = nullptr;
  return OpenElementDialog(
      window, kColourMaps, "Open a color map",
      [&](QWidget* place) {
        shown = new TImageTableDeCouleurs(&browsed, 0, 0, place->width(), place->height(), nullptr, 0);
        shown->setParent(place);
        shown->move(0, 0);
        shown->DrawColorMap();
        return shown;
      },
      [&](const std::string& file, std::string& description, std::string& title) {
        if (!ReadColorMapPath(file, browsed, &description, &title)) return false;
        if (shown) shown->DrawColorMap();
        return true;
      },
      [&](const std::string& file) { return ReadColorMapPath(file, map); }, path);
}

void RegisterColorMapOpenDialog() {
  SetKindOpenDialog(kColourMaps.kind, [](TWindow* owner, std::string& path) {
    // The map read on confirming is dropped; the browser gets the path.
    TableDeCouleurs map;
    return OpenColorMapDialog(owner, map, &path);
  });
}

bool SaveColorMapDialog(TWindow* window, const TableDeCouleurs& map) {
  return SaveElementDialog(window, kColourMaps, "Save color map",
                           [&](TDataStream& stream, std::string* description, std::string* title) {
                             return WriteColorMapFile(map, stream, description, title);
                           });
}
