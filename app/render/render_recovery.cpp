/*
 * Looks for a leftover work file, asks the user about it, and then deletes it, keeps it or has
 * TEcrireImage convert it. The early returns are ordered so that nothing is deleted before the
 * lock check and the answer.
 */
#include "app/render/render_recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/platform/message_box.h"
#include "app/render/picture_writer.h"
#include "app/render/render_companion.h"
#include "app/render/render_file_writer.h"

RecoveryResult RecoverInterruptedRender(const ChoosePictureOutput& choose) {
  const std::string work = WorkFilePath();
  struct stat st {};
  if (stat(work.c_str(), &st) != 0) return RecoveryResult::kNothingLeft;
  // This must precede the question, because answering No unlinks the file.
  if (WorkFileLockedElsewhere(work)) return RecoveryResult::kInUse;
  if (ShowMessage(ProgramTitle(), kRecoveryQuestion, kMbYesNo | kMbIconQuestion | kMbTaskModal) != kIdYes) {
    unlink(work.c_str());
    unlink(CompanionPath().c_str());
    return RecoveryResult::kDiscarded;
  }
  // A new scene's picture options.
  std::string path;
  std::int32_t format = kFormatBmp, depth = 24, quality = 80;
  std::uint8_t dither = 1;
  if (!choose(path, &format, &depth, &quality, &dither)) return RecoveryResult::kCancelled;
  // The writer takes the sizes from the work file's own header.
  TEcrireImage writer(0, 0, path, depth, format, quality, dither != 0, false, true);
  return writer.Finish() ? RecoveryResult::kConverted : RecoveryResult::kFailed;
}
