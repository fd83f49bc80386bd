/*
 * Writes the scene to its file together with a small preview picture and, if the preference asks
 * for it, keeps the file it replaces as a backup. SaveScene runs the steps in a fixed order: the
 * preview is built first because it may be read from the old file, that file is then held under a
 * temporary name, and the new one is written. Only after a successful write does the held file
 * become the backup and do the scene's path, output names and modified flag change.
 */
#include "app/scenewindow/scene_save.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/platform/message_box.h"
#include "app/render/display_picture.h"
#include "app/render/load_picture.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/output_names.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"

namespace {

// Accepts both kinds of slash. Without one the name starts at 0; a path that ends in a slash gives
// its own length, an empty name.
std::size_t FileNameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

// Takes the nearest source pixel without smoothing and leaves the borders as they were. A 640 x
// 320 picture gets s = min(0.25, 0.375) = 0.25 and so covers 160 x 80: all columns, and rows 20 to
// 99. Preview row 30 is j = 10 and reads source row 40.
void ScaleIntoPreview(const DisplayPicture& display, TDib24& preview) {
  const int width = display.Width(), height = display.Height();
  if (width < 1 || height < 1) return;
  const double s = std::min(static_cast<double>(kScenePreviewWidth) / width,
                            static_cast<double>(kScenePreviewHeight) / height);
  const int firstColumn = std::max(0, static_cast<int>((kScenePreviewWidth - width * s) * 0.5));
  const int endColumn = std::min(kScenePreviewWidth, static_cast<int>((kScenePreviewWidth + width * s) * 0.5));
  const int firstRow = std::max(0, static_cast<int>((kScenePreviewHeight - height * s) * 0.5));
  const int endRow = std::min(kScenePreviewHeight, static_cast<int>((kScenePreviewHeight + height * s) * 0.5));
  const std::uint32_t sourceStride = DisplayPicture::RowBytes(width);
  const std::size_t needed = static_cast<std::size_t>(height) * sourceStride;
  BlockLock source(const_cast<MemoryBlock&>(display.Block()));
  // A block smaller than its stated size would be read past its end, so the preview is then left
  // untouched.
  if (!source.Bytes() || display.Block().Size() < needed) return;
  AccesDib24 target(preview);
  if (!target.GetBits()) return;
  const auto* from = source.As<const std::uint8_t>();
  std::uint8_t* to = target.GetBits();
  // Both pictures in memory row order.
  for (int j = 0; firstRow + j < endRow; ++j) {
    const int y = static_cast<int>(j / s);
    // Rounding in the division can reach one row past the picture; the same check guards the
    // columns below.
    if (y >= height) break;
    for (int k = 0; firstColumn + k < endColumn; ++k) {
      const int x = static_cast<int>(k / s);
      if (x >= width) break;
      const std::uint8_t* pixel = from + static_cast<std::size_t>(y) * sourceStride + static_cast<std::size_t>(x) * 3;
      std::memcpy(to + static_cast<std::size_t>(firstRow + j) * preview.Stride() +
                      static_cast<std::size_t>(firstColumn + k) * 3,
                  pixel, 3);
    }
  }
}

// The preview of a version 2.0 scene file at path, if it is one.
bool ReadVersion20Preview(const std::string& path, TDib24& preview) {
  return ReadKindFile(path, [&preview](TDataStream& stream) {
    return ReadFileHeader(stream, "psg", nullptr, nullptr) == 20 && ReadDibPreview(preview, stream);
  });
}

// The old file, held under a name of its own while the new one is written:
// it becomes the backup only once the new file has replaced it.
class PendingBackup {
 public:
  // With no regular file at path both names stay empty, and Keep and the destructor have nothing
  // to do.
  explicit PendingBackup(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    held_ = BackupName(path) + ".saving";
    // A file left under this name by an interrupted save would make both the link and the copy
    // fail.
    std::filesystem::remove(held_, error);
    // A link keeps the old file's bytes without a copy; a symbolic link's
    // target is about to be replaced, so its bytes are copied.
    if (std::filesystem::is_symlink(path, error))
      error = std::make_error_code(std::errc::not_supported);
    else
      std::filesystem::create_hard_link(path, held_, error);
    if (error) {
      error.clear();
      std::filesystem::copy_file(path, held_, error);
    }
    // If neither the link nor the copy worked, the save goes on without a backup.
    if (error) held_.clear();
    backup_ = BackupName(path);
  }
  // When the save failed, or Keep could not rename, this drops the held name; the file at path is
  // not touched.
  ~PendingBackup() {
    std::error_code error;
    if (!held_.empty()) std::filesystem::remove(held_, error);
  }
  PendingBackup(const PendingBackup&) = delete;
  PendingBackup& operator=(const PendingBackup&) = delete;

  // Call only once the new file is in place: the rename replaces the previous backup.
  void Keep() {
    std::error_code error;
    if (!held_.empty()) std::filesystem::rename(held_, backup_, error);
    if (!error) held_.clear();
  }

 private:
  std::string held_, backup_;
};

}  // namespace

TDib24 BuildScenePreview(const std::string& path, const DisplayPicture* display, bool withRenderPreview) {
  TDib24 preview(kScenePreviewWidth, kScenePreviewHeight);
  if (!withRenderPreview) return preview;
  if (display && display->HasPicture() && display->WindowWidth > 1 && display->WindowHeight > 1) {
    ScaleIntoPreview(*display, preview);
  } else {
    // Read into a picture of its own, so a read that fails halfway cannot leave parts of it in the
    // result.
    TDib24 stored(kScenePreviewWidth, kScenePreviewHeight);
    if (ReadVersion20Preview(path, stored)) preview = stored;
  }
  return preview;
}

// A dot in a directory name does not count: "a.b/scene" becomes "a.b/scene.bak", while
// "a.b/scene.kor" becomes "a.b/scene.bak" by replacing the extension.
std::string BackupName(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < FileNameStart(path)) return path + ".bak";
  return path.substr(0, dot + 1) + "bak";
}

std::string SceneCaption(const std::string& scenePath) {
  const std::string shortened = ShortenPathForDisplay(scenePath, 50);
  return "Korvandelmir 2 - " + shortened.substr(FileNameStart(shortened));
}

bool SaveScene(TPaysage& scene, const std::string& path, std::string description, const std::string& name,
               const DisplayPicture* display) {
  const TEnvironment& environment = EngineEnvironment();
  const TDib24 preview = BuildScenePreview(path, display, environment.SaveRenderPreview != 0);
  // Lives until the function returns, so the early return on failure also removes the held file.
  std::optional<PendingBackup> backup;
  if (environment.BackupOnSave) backup.emplace(path);
  SaveResult result;
  {
    // The writers set objects to time 0 for a moment.
    TEnableDrawMainThread suspended;
    result = SaveFile(path, [&](TDataStream& stream, int) {
      return WriteSceneFile(scene, preview, stream, &description, &name, 20);
    });
  }
  if (result != SaveResult::kSaved) {
    MessageBoxRes(50003, kMbOk | kMbIconError);
    return false;
  }
  if (backup) backup->Keep();
  std::string fileName = path.substr(FileNameStart(path));
  std::transform(fileName.begin(), fileName.end(), fileName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A save under this name, in upper or lower case, leaves the scene's own path as it was.
  if (fileName != "$backup$.kor") {
    // One byte is reserved for the closing zero; a longer path is cut to fit.
    const std::size_t length = std::min(path.size(), static_cast<std::size_t>(TPaysage::kPathSize - 1));
    std::memcpy(scene.sceneFileName, path.data(), length);
    scene.sceneFileName[length] = 0;
  }
  SetDefaultOutputNames(scene);
  scene.modified = 0;
  return true;
}
