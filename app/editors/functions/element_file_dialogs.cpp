/*
 * Runs the open and save dialogs for the element kinds described by an ElementFileKind. Opening
 * fills a preview form with the kind's folder, size and the caller's callbacks, lets the user
 * browse through make and read, and calls commit only for the file that was confirmed. Saving asks
 * for a name, a description and a title, confirms a replacement, and hands the caller's writer to
 * SaveKindFile.
 */
#include "app/editors/functions/element_file_dialogs.h"

#include <filesystem>

#include "app/browser/browser_kinds.h"
#include "app/browser/description_dialogs.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/scene/kind_file_paths.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

std::string ElementFolder(const ElementFileKind& kind) { return ProgramFolder() + "/" + DefaultFolderName(kind.kind); }

bool OpenElementDialog(TWindow* window, const ElementFileKind& kind, const char* caption,
                       const std::function<QWidget*(QWidget* place)>& make,
                       const std::function<bool(const std::string&, std::string&, std::string&)>& read,
                       const std::function<bool(const std::string&)>& commit, std::string* path) {
  LoadPreviewForm form;
  form.folder = ElementFolder(kind);
  form.groupTitle = kind.groupTitle;
  form.place = kind.preview;
  form.flag = &EngineEnvironment().BrowsePreview[kind.previewFlag];
  form.make = make;
  form.read = read;
  std::string chosen;
  if (!OpenFileWithPreview(window, caption, kind.suffix, kind.filterId, chosen, form)) return false;
  if (!commit(chosen)) {
    MessageBoxResArg(50100, chosen.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // Set only after commit succeeded, so a cancelled or unreadable choice leaves the caller's path
  // as it was.
  if (path) *path = chosen;
  return true;
}

bool SaveElementDialog(TWindow* window, const ElementFileKind& kind, const char* caption,
                       const std::function<bool(TDataStream&, std::string*, std::string*)>& write) {
  std::string file, description, title;
  if (!SaveFileWithDescription(window, caption, kind.suffix, kind.filterId, file, &description, &title, {},
                               ElementFolder(kind)))
    return false;
  // With an error_code, exists() answers false on a failed check instead of throwing.
  std::error_code error;
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) { return write(stream, &description, &title); }) !=
      SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // Reached only after a completed save: a cancelled or failed one leaves the collections of this
  // kind as they are.
  InvalidateCollections(kind.kind);
  return true;
}
