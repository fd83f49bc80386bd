#include "app/editors/functions/function_files.h"

#include <filesystem>
#include <string>

#include "app/browser/description_dialogs.h"
#include "app/platform/message_box.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"

namespace {
constexpr int kFunctionKind = 3;
constexpr int kFunctionFilter = 15001;
}  // namespace

bool SaveFunctionDialog(TWindow* window, Fonction3D& function, const TDib24& picture) {
  std::string file;
  std::string description;
  if (!SaveFileWithDescription(window, "Save function", "fnc", kFunctionFilter, file, &description, nullptr))
    return false;
  std::error_code error;
  if (std::filesystem::exists(file, error) &&
      MessageBoxResArg(50104, file.c_str(), kMbOkCancel | kMbIconQuestion) != kIdOk)
    return false;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (SaveKindFile(file, [&](TDataStream& stream) {
        return WriteFunctionFile(function, stream, picture, &description, nullptr);
      }) != SaveResult::kSaved) {
    MessageBoxResArg(50101, file.c_str(), kMbOk | kMbIconError);
    return false;
  }
  InvalidateCollections(kFunctionKind);
  return true;
}
