#include "app/browser/save_object_dialog.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "app/browser/description_dialogs.h"
#include "app/platform/message_box.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/basic_object.h"

namespace {
constexpr int kObjectKind = 6;
}

bool SaveObjectDialog(TWindow* window, TPaysage& scene, BasicObject& object) {
  const std::string name(object.name, strnlen(object.name, sizeof object.name));
  std::string file = name + ".vob";
  std::string description, title;
  if (!SaveFileWithDescription(window, "Save object", "vob", 15007, file, &description, &title, name)) return false;
  if (!title.empty()) object.SetName(title.c_str());
  // Refusing to overwrite saves nothing; the dialog itself was confirmed.
  std::error_code error;
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return true;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) { return WriteObjectFile(scene, object, stream, &description); }) !=
      SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  InvalidateCollections(kObjectKind);
  return true;
}
