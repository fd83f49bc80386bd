/*
 * Runs the open and save dialogs for function files and passes what was read or chosen between
 * them and the caller. While the user browses, each file is read into a local function whose
 * stored picture feeds the preview control. The confirmed path is then read again into fresh
 * locals, which reach the caller only if that read succeeds. Saving gathers a path, description
 * and title, asks before replacing a file, writes, and then invalidates the browser's collections
 * of this kind.
 */
#include "app/editors/functions/function_files.h"

#include <filesystem>
#include <string>

#include "app/browser/browser.h"
#include "app/browser/browser_kinds.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/functions/function_picture.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/fonction3d.h"

namespace {
constexpr int kFunctionKind = 3;
constexpr int kFunctionFilter = 15001;
// Index into BrowsePreview, a numbering separate from kFunctionKind: 2 here, 3 there.
constexpr int kFunctionPreviewFlag = 2;
constexpr int kPreviewSide = 100;

std::string FunctionsFolder() { return ProgramFolder() + "/" + DefaultFolderName(kFunctionKind); }

bool ReadFunctionPath(const std::string& path, Fonction3D& function, TDib24& picture, std::string* description,
                      std::string* title) {
  return ReadKindFile(path, [&](TDataStream& stream) {
    return ReadFunctionFile(function, stream, &picture, description, title);
  });
}
}  // namespace

bool OpenFunctionDialog(TWindow* window, Fonction3D& function, TDib24& picture, std::string* path) {
  // Browsing reads into these, never into the caller's function.
  Fonction3D browsed;
  TDib24 browsedPicture(kPreviewSide, kPreviewSide);
  // Stays null until the form calls make, so read tests it before painting. The parent set in make
  // owns the control.
  TImageFonction3D* shown = nullptr;
  LoadPreviewForm form;
  form.folder = FunctionsFolder();
  form.groupTitle = "Function preview";
  form.place = QSize(kPreviewSide + 6, kPreviewSide + 6);
  // The form holds a pointer into the environment, so a change to the flag outlasts the dialog.
  form.flag = &EngineEnvironment().BrowsePreview[kFunctionPreviewFlag];
  form.make = [&](QWidget* place) {
    shown = new TImageFonction3D(&browsed, 0, nullptr, nullptr, 0);
    shown->setParent(place);
    shown->move(0, 0);
    return shown;
  };
  form.read = [&](const std::string& file, std::string& description, std::string& title) {
    if (!ReadFunctionPath(file, browsed, browsedPicture, &description, &title)) return false;
    if (shown) {
      shown->PictureDib() = browsedPicture;
      shown->PaintPreview();
    }
    return true;
  };
  std::string chosen;
  if (!OpenFileWithPreview(window, "Open a function", "fnc", kFunctionFilter, chosen, form)) return false;
  // Read afresh, since browsed holds whatever was last tried under the cursor.
  Fonction3D read;
  TDib24 readPicture(kPreviewSide, kPreviewSide);
  if (!ReadFunctionPath(chosen, read, readPicture, nullptr, nullptr)) {
    MessageBoxResArg(50100, chosen.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // Reached only after a complete read, so the outputs change together or not at all.
  function = read;
  picture = readPicture;
  if (path) *path = chosen;
  return true;
}

void RegisterFunctionOpenDialog() {
  SetKindOpenDialog(kFunctionKind, [](TWindow* owner, std::string& path) {
    Fonction3D function;
    TDib24 picture(kPreviewSide, kPreviewSide);
    // Only the path is wanted; the function and picture just prove that the file reads.
    return OpenFunctionDialog(owner, function, picture, &path);
  });
}

bool SaveFunctionDialog(TWindow* window, Fonction3D& function, const TDib24& picture) {
  std::string file;
  std::string description, title;
  if (!SaveFileWithDescription(window, "Save function", "fnc", kFunctionFilter, file, &description, &title, {},
                               FunctionsFolder()))
    return false;
  std::error_code error;
  // With an error code, exists returns false instead of throwing, so no question is asked and the
  // write decides the outcome.
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) {
        return WriteFunctionFile(function, stream, picture, &description, &title);
      }) != SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  InvalidateCollections(kFunctionKind);
  return true;
}
