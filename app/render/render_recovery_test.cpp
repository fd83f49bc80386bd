/*
 * Runs the recovery in a temporary program folder with scripted message-box answers and a lambda
 * in place of the save dialog. The tests compare the returned result with the files left in the
 * folder and the boxes shown. They cover the answers to the question, a missing or locked work
 * file, and a header with an impossible size.
 */
#include "app/render/render_recovery.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/ui_context.h"
#include "app/render/picture_writer.h"
#include "app/render/render_companion.h"
#include "app/render/render_file_writer.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

// Member order matters: folder_ must exist before home_ takes its path, and it is destroyed after
// home_.
class RecoveryTest : public ::testing::Test {
 protected:
  // Two rows of a 3 x 3 picture, the top one missing.
  void LeaveWorkFile(std::vector<std::uint8_t> header = {3, 0, 0, 0, 3, 0, 0, 0}) {
    // The header holds two sizes of four bytes, low byte first. The 24 bytes added below are 12
    // for each of the two rows present. A fatal failure here leaves only this helper, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    std::vector<std::uint8_t> bytes = header;
    for (int i = 0; i < 24; ++i) bytes.push_back(static_cast<std::uint8_t>(200));
    ASSERT_TRUE(WriteFileBytes(WorkFilePath(), bytes));
    ASSERT_TRUE(WriteFileBytes(CompanionPath(), {1}));
  }

  TempFolder folder_;
  ProgramFolderOverride home_{folder_.Path()};
  RecordingUi ui_;
};

TEST_F(RecoveryTest, TheAnswersConvertDiscardOrKeepTheFiles) {
  struct Case {
    const char* what;
    int answer;
    std::optional<std::string> chosen;  // the save dialog's path; none: cancelled
    RecoveryResult result;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"No", kIdNo, std::nullopt, RecoveryResult::kDiscarded, {}},
      {"Yes, cancelled", kIdYes, std::nullopt, RecoveryResult::kCancelled, {"LASTDRAW.$$$", "LASTDRAW.job"}},
      {"Yes, a name", kIdYes, "back.bmp", RecoveryResult::kConverted, {"back.bmp"}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(LeaveWorkFile());
    ui_.Answer(c.answer);
    std::vector<int> offered;
    const RecoveryResult result = RecoverInterruptedRender(
        [&](std::string& path, std::int32_t* format, std::int32_t* depth, std::int32_t* quality, std::uint8_t* dither) {
          // The incoming values are noted before the path is set, so the check below sees the
          // defaults offered; the leading 0 there means the path arrived empty.
          offered = {static_cast<int>(path.size()), *format, *depth, *quality, *dither};
          if (!c.chosen) return false;
          path = folder_.File(*c.chosen);
          return true;
        });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(folder_.Names(), c.left) << c.what;
    EXPECT_EQ(ui_.Boxes().back().text, kRecoveryQuestion);
    EXPECT_EQ(ui_.Boxes().back().flags, static_cast<unsigned>(kMbYesNo | kMbIconQuestion | kMbTaskModal));
    if (c.answer == kIdYes) {
      EXPECT_EQ(offered, (std::vector<int>{0, kFormatBmp, 24, 80, 1})) << c.what;
    }
    if (c.result == RecoveryResult::kConverted) {
      Ppm ppm;
      ASSERT_TRUE(DecodeWithImageMagick(folder_.File("back.bmp"), ppm));
      ASSERT_EQ(ppm.pixels.size(), 9u);
      // Decoded pixels 0 to 2 are the missing top row and must equal a default Bgr; the six others
      // carry the 200 written to the work file.
      for (int i = 0; i < 9; ++i) EXPECT_EQ(ppm.pixels[static_cast<std::size_t>(i)], i < 3 ? Bgr{} : (Bgr{200, 200, 200}));
    }
    // Emptying the folder keeps one case's files out of the next case's list of names.
    for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
  }
}

TEST_F(RecoveryTest, WorkFilesInUseOrAbsentAskNothing) {
  // Being called at all is the failure: both situations must return before the save step.
  auto never = [](std::string&, std::int32_t*, std::int32_t*, std::int32_t*, std::uint8_t*) {
    ADD_FAILURE() << "no dialog expected";
    return false;
  };
  EXPECT_EQ(RecoverInterruptedRender(never), RecoveryResult::kNothingLeft);
  {
    // The open writer stands for a running render, and its work file is the one found locked. The
    // inner scope ends it before the boxes are checked.
    TEcrireImage rendering(3, 3, folder_.File("busy.bmp"), 24, kFormatBmp, 80, false, false, false);
    ASSERT_TRUE(rendering.Active());
    EXPECT_EQ(RecoverInterruptedRender(never), RecoveryResult::kInUse);
    // The refused recovery must not have disturbed the render in progress.
    EXPECT_TRUE(rendering.Active());
  }
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(RecoveryTest, ADamagedWorkFileIsReportedAndKept) {
  // Four 0x7f bytes make the first size 2139062143, far more than the 24 bytes of pixels could
  // fill.
  ASSERT_NO_FATAL_FAILURE(LeaveWorkFile({0x7f, 0x7f, 0x7f, 0x7f, 3, 0, 0, 0}));
  ui_.Answer(kIdYes);
  const RecoveryResult result = RecoverInterruptedRender(
      [&](std::string& path, std::int32_t*, std::int32_t*, std::int32_t*, std::uint8_t*) {
        path = folder_.File("x.bmp");
        return true;
      });
  EXPECT_EQ(result, RecoveryResult::kFailed);
  // The first box is the recovery question, the second the writer's own error message.
  ASSERT_EQ(ui_.Boxes().size(), 2u);
  EXPECT_EQ(ui_.Boxes()[1].text, "Unable to read file " + WorkFilePath() + ".");
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"LASTDRAW.$$$", "LASTDRAW.job"}));
}

}  // namespace
