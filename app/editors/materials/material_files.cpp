/*
 * Opens and saves material files through the shared dialogs and leaves the caller's material alone
 * until an operation has succeeded. Opening previews each file in a scratch material, then reads
 * the chosen one again into a fresh one and assigns that. Saving writes a copy and passes a new
 * title on to the caller only after the write. Failures to read or write the chosen file are
 * reported in a message box and return false.
 */
#include "app/editors/materials/material_files.h"

#include <filesystem>
#include <string>

#include "app/browser/browser.h"
#include "app/browser/browser_kinds.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/materials/material_picture.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/texture.h"

namespace {
constexpr int kMaterialKind = 2;
constexpr int kMaterialFilter = 15000;
constexpr int kMaterialPreviewFlag = 3;
constexpr int kPreviewSide = Texture::kPreviewSize;

std::string MaterialsFolder() { return ProgramFolder() + "/" + DefaultFolderName(kMaterialKind); }

// The description and title may be null, as they are when the chosen file is read for real.
bool ReadMaterialPath(const std::string& path, Texture& material, std::string* description, std::string* title) {
  return ReadKindFile(path,
                      [&](TDataStream& stream) { return ReadMaterialFile(material, stream, description, title); });
}
}  // namespace

bool OpenMaterialDialog(TWindow* window, Texture& material, std::string* path) {
  // Browsing reads into this, never into the caller's material.
  Texture browsed;
  browsed.previewRows = 0;
  TImageTexture* shown = nullptr;
  LoadPreviewForm form;
  form.folder = MaterialsFolder();
  form.groupTitle = "Material preview";
  form.place = QSize(kPreviewSide + 6, kPreviewSide + 6);
  form.flag = &EngineEnvironment().BrowsePreview[kMaterialPreviewFlag];
  form.make = [&](QWidget* place) {
    shown = new TImageTexture(&browsed, 0, nullptr, nullptr, TImageTexture::kButton);
    shown->setParent(place);
    shown->move(0, 0);
    return shown;
  };
  form.read = [&](const std::string& file, std::string& description, std::string& title) {
    // Read into a local first, so a file that fails leaves the preview on the last good one.
    Texture read;
    if (!ReadMaterialPath(file, read, &description, &title)) return false;
    // The picture is detached while the material it points to is overwritten, and attached again
    // afterwards.
    if (shown) shown->SetTexture(nullptr);
    browsed = read;
    // The file's own preview is shown as stored.
    browsed.previewRows = 0;
    if (shown) {
      shown->SetTexture(&browsed);
      shown->PaintPreview();
    }
    return true;
  };
  std::string chosen;
  if (!OpenFileWithPreview(window, "Open a material", "mat", kMaterialFilter, chosen, form)) return false;
  Texture read;
  if (!ReadMaterialPath(chosen, read, nullptr, nullptr)) {
    MessageBoxResArg(50100, chosen.c_str(), kMbOk | kMbIconError);
    return false;
  }
  material = read;
  if (path) *path = chosen;
  return true;
}

void RegisterMaterialOpenDialog() {
  // The callback hands back only the path; the material read here serves to check that the file
  // loads.
  SetKindOpenDialog(kMaterialKind, [](TWindow* owner, std::string& path) {
    Texture material;
    return OpenMaterialDialog(owner, material, &path);
  });
}

bool SaveMaterialDialog(TWindow* window, Texture& material) {
  std::string file = material.name;
  std::string description, title;
  if (!SaveFileWithDescription(window, "Save material", "mat", kMaterialFilter, file, &description, &title,
                               material.name, MaterialsFolder()))
    return false;
  std::error_code error;
  // With the error code, exists reports a failure as false and does not throw.
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  // The new title goes into a copy, so a failed write leaves the caller's name as it was.
  Texture saved = material;
  if (!title.empty()) saved.SetName(title.c_str());
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) { return WriteMaterialFile(saved, stream, &description); }) !=
      SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  if (!title.empty()) material.SetName(title.c_str());
  InvalidateCollections(kMaterialKind);
  return true;
}
