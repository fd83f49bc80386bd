/*
 * Checks that message boxes, file, colour and folder choosers, input boxes and dialogs can be
 * answered without a user. The first test installs a BatchAnswerer, which takes default buttons,
 * reports to stderr and declines requests that have no default. The other two queue replies in a
 * ScriptedAnswerer and read back what was asked. Where boxes go through the free functions, a
 * RecordingUi stands by to show that none reached the screen.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "app/platform/answerer.h"
#include "app/platform/message_box.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/scripted_answerer.h"

namespace {

TEST(Answerer, BatchModeAnswersTheDefaultButtonAndSaysSo) {
  struct Case {
    unsigned flags;
    int answer;
  };
  // The n-th button of each set, the first when the set is shorter.
  const Case cases[] = {
      {kMbOk, kIdOk},
      {kMbOk | kMbDefButton2, kIdOk},
      {kMbOkCancel, kIdOk},
      {kMbOkCancel | kMbDefButton2, kIdCancel},
      {kMbOkCancel | kMbDefButton3, kIdOk},
      {kMbYesNoCancel | kMbIconQuestion, kIdYes},
      {kMbYesNoCancel | kMbDefButton2, kIdNo},
      {kMbYesNoCancel | kMbDefButton3, kIdCancel},
      {kMbYesNo | kMbDefButton2 | kMbIconWarning, kIdNo},
      {kMbAbortRetryIgnore | kMbDefButton3, kIdIgnore},
      {kMbRetryCancel, kIdRetry},
      {kMbYesNo | 0x400, kIdYes},  // a fourth default button is not one of two
  };
  BatchAnswerer batch;
  InstallAnswerer(&batch);
  RecordingUi ui;  // nothing may reach it
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultButton(c.flags), c.answer) << c.flags;
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxResArg(50104, "a.kor", c.flags), c.answer) << c.flags;
    // A lone OK leaves nothing to choose, so no answer is named; the mask drops the default-button
    // bits, so kMbOk | kMbDefButton2 counts as a lone OK too.
    const std::string said = (c.flags & kMbButtonsMask) == kMbOk ? "" : std::string(" (answered ") + AnswerName(c.answer) + ")";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kor2: File a.kor already exists. Overwrite?" + said + "\n");
  }
  // A box's paragraphs make one line.
  testing::internal::CaptureStderr();
  // The blank line and the single break each become one space, and the caption stays out of the
  // output.
  ShowMessage("Korvandelmir", "Welcome.\n\nStart the tutorial?\nIt is short.", kMbYesNo);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kor2: Welcome. Start the tutorial? It is short. (answered Yes)\n");
  EXPECT_FALSE(batch.AnswerFileDialog({}).has_value());
  EXPECT_FALSE(batch.AnswerColour({"Select color", 0x123456, {}}).has_value());
  EXPECT_FALSE(batch.AnswerFolder({"Select new family directory", "/"}).has_value());
  EXPECT_FALSE(batch.AnswerInput({"New collection", "Name?", "Trees", 23}).has_value());
  // The second argument says whether the dialog carries out work; without work it is refused.
  EXPECT_FALSE(batch.RunDialog("Preferences", false));
  EXPECT_TRUE(batch.RunDialog("Calcul", true));
  // The installed pointer refers to a local, so it is taken out before batch is gone.
  InstallAnswerer(nullptr);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(Answerer, AScriptedAnswererAnswersInOrderAndAnUnscriptedBoxFails) {
  RecordingUi ui;
  {
    ScriptedAnswerer answers;
    answers.ExpectBox(kIdNo);
    answers.ExpectBox(kIdYes);
    EXPECT_EQ(MessageBoxRes(50012, kMbYesNoCancel), kIdNo);
    EXPECT_EQ(ShowMessage("Plants", "Unknown species", kMbYesNo), kIdYes);
    int unscripted = 0;
    EXPECT_NONFATAL_FAILURE(unscripted = MessageBoxRes(50022, kMbYesNo),
                            "unscripted box \"Korvandelmir: Are you sure you want to abort rendering the animation?\"");
    EXPECT_EQ(unscripted, kIdNo);  // answered cautiously, not blocked
    // The unscripted box is recorded as well, hence 3; ASSERT stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(answers.Boxes().size(), 3u);
    EXPECT_EQ(answers.Boxes()[1].caption, "Plants");
    EXPECT_EQ(answers.Boxes()[1].flags, static_cast<unsigned>(kMbYesNo));
  }
  EXPECT_EQ(CurrentAnswerer(), nullptr);
  EXPECT_TRUE(ui.Boxes().empty());  // nothing was shown
}

TEST(Answerer, FolderChoosersAndInputBoxesAreScriptedInOrder) {
  ScriptedAnswerer answers;
  answers.ExpectFolder("/data/trees");
  answers.ExpectFolder(std::nullopt);
  answers.ExpectInput("Trees");
  EXPECT_EQ(answers.AnswerFolder({"Select new family directory", "/prog"}), "/data/trees");
  EXPECT_EQ(answers.AnswerFolder({"Again", "/data"}), std::nullopt);
  // The scripted reply differs from the initial text only in case, which shows that it comes from
  // the queue and not from the request.
  EXPECT_EQ(answers.AnswerInput({"New collection", "Name?", "trees", 23}), "Trees");
  // Starts non-empty, so that the nullopt checked below can only come from the call.
  std::optional<std::string> unscripted = "x";
  EXPECT_NONFATAL_FAILURE(unscripted = answers.AnswerInput({"Other", "", "", 5}), "unscripted input box \"Other\"");
  EXPECT_EQ(unscripted, std::nullopt);
  ASSERT_EQ(answers.FolderRequests().size(), 2u);
  EXPECT_EQ(answers.FolderRequests()[0].start, "/prog");
  ASSERT_EQ(answers.InputRequests().size(), 2u);
  EXPECT_EQ(answers.InputRequests()[0].initial, "trees");
  EXPECT_EQ(answers.InputRequests()[0].maxLength, 23);
}

}  // namespace
