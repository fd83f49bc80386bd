/*
 * Reads and writes filter files through the shared element dialogs, which run the browsing and
 * asking while the lambdas here supply the preview, the decoding and the encoding. Previewed and
 * confirmed files both go through ReadFilterPath, which decodes into a local curve and copies it
 * out only on success. The dialogs are described by kFilters, whose kind also ties the open dialog
 * to the browser.
 */
#include "app/editors/functions/filter_files.h"

#include "app/browser/browser.h"
#include "app/editors/functions/element_file_dialogs.h"
#include "app/editors/functions/filter_picture.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/filter.h"

namespace {
const ElementFileKind kFilters{4, "flt", 15002, 1, "Filter preview",
                               QSize(TImageFiltreNumerique::kPreviewWidth, TImageFiltreNumerique::kPreviewHeight)};
}  // namespace

bool ReadFilterPath(const std::string& path, FiltreNumerique& filter, std::string* description, std::string* title) {
  FiltreNumerique read;
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadFilterFile(read, stream, description, title); }))
    return false;
  filter = read;
  return true;
}

bool OpenFilterDialog(TWindow* window, FiltreNumerique& filter, std::string* path) {
  // Browsing reads into this, never into the caller's curve.
  FiltreNumerique browsed;
  // Null until the dialog asks for its preview control, so the read callback tests it before
  // drawing.
  TImageFiltreNumerique* shown = nullptr;
  return OpenElementDialog(
      window, kFilters, "Open a filter",
      [&](QWidget* place) {
        shown = new TImageFiltreNumerique(&browsed, 0, 0, place->width(), place->height(), nullptr, 0);
        shown->setParent(place);
        shown->move(0, 0);
        shown->DrawCurve();
        return shown;
      },
      [&](const std::string& file, std::string& description, std::string& title) {
        if (!ReadFilterPath(file, browsed, &description, &title)) return false;
        if (shown) shown->DrawCurve();
        return true;
      },
      [&](const std::string& file) { return ReadFilterPath(file, filter); }, path);
}

void RegisterFilterOpenDialog() {
  SetKindOpenDialog(kFilters.kind, [](TWindow* owner, std::string& path) {
    // The browser wants just the path: the curve read here is dropped when the lambda returns.
    FiltreNumerique filter;
    return OpenFilterDialog(owner, filter, &path);
  });
}

bool SaveFilterDialog(TWindow* window, const FiltreNumerique& filter) {
  return SaveElementDialog(window, kFilters, "Save filter",
                           [&](TDataStream& stream, std::string* description, std::string* title) {
                             return WriteFilterFile(filter, stream, description, title);
                           });
}
