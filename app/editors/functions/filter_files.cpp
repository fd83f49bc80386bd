#include "app/editors/functions/filter_files.h"

#include <filesystem>

#include "app/browser/browser.h"
#include "app/browser/browser_kinds.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/functions/filter_picture.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/filter.h"

namespace {
constexpr int kFilterKind = 4;
constexpr int kFilterFilter = 15002;
constexpr int kFilterPreviewFlag = 1;

std::string FiltersFolder() { return ProgramFolder() + "/" + DefaultFolderName(kFilterKind); }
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
  TImageFiltreNumerique* shown = nullptr;
  LoadPreviewForm form;
  form.folder = FiltersFolder();
  form.groupTitle = "Filter preview";
  form.place = QSize(TImageFiltreNumerique::kPreviewWidth, TImageFiltreNumerique::kPreviewHeight);
  form.flag = &EngineEnvironment().BrowsePreview[kFilterPreviewFlag];
  form.make = [&](QWidget* place) {
    shown = new TImageFiltreNumerique(&browsed, 0, 0, place->width(), place->height(), nullptr, 0);
    shown->setParent(place);
    shown->move(0, 0);
    shown->DrawCurve();
    return shown;
  };
  form.read = [&](const std::string& file, std::string& description, std::string& title) {
    if (!ReadFilterPath(file, browsed, &description, &title)) return false;
    if (shown) shown->DrawCurve();
    return true;
  };
  std::string chosen;
  if (!OpenFileWithPreview(window, "Open a filter", "flt", kFilterFilter, chosen, form)) return false;
  if (!ReadFilterPath(chosen, filter)) {
    MessageBoxResArg(50100, chosen.c_str(), kMbOk | kMbIconError);
    return false;
  }
  if (path) *path = chosen;
  return true;
}

void RegisterFilterOpenDialog() {
  SetKindOpenDialog(kFilterKind, [](TWindow* owner, std::string& path) {
    FiltreNumerique filter;
    return OpenFilterDialog(owner, filter, &path);
  });
}

bool SaveFilterDialog(TWindow* window, const FiltreNumerique& filter) {
  std::string file, description, title;
  if (!SaveFileWithDescription(window, "Save filter", "flt", kFilterFilter, file, &description, &title, {},
                               FiltersFolder()))
    return false;
  std::error_code error;
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) { return WriteFilterFile(filter, stream, &description, &title); }) !=
      SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  InvalidateCollections(kFilterKind);
  return true;
}
