/*
 * Checks what callers of the message and progress boxes get with no context installed, and how
 * recorders take over and give back the installed place. The headless cases capture standard error
 * and compare the whole text, so an extra or missing line fails. The cases share the process-wide
 * context, so each must leave it headless for the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/test_support/recording_ui.h"

namespace {

TEST(UiContext, AnUnseenBoxAnswersItsMostCautiousButton) {
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {kMbOk, kIdOk},
      {kMbOkCancel, kIdCancel},
      {kMbYesNoCancel, kIdCancel},
      {kMbRetryCancel, kIdCancel},
      {kMbYesNo, kIdNo},
      {kMbAbortRetryIgnore, kIdAbort},
      // The icon never changes the buttons.
      {kMbYesNo | kMbIconQuestion, kIdNo},
      {kMbOkCancel | kMbIconError, kIdCancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CautiousAnswer(c.flags), c.answer) << c.flags;
    testing::internal::CaptureStderr();
    // No recorder is installed yet, so this call goes through the headless context: its text lands
    // in the capture and its answer must equal CautiousAnswer's.
    EXPECT_EQ(MessageBoxResArg(50104, "scene.kor", c.flags), c.answer) << c.flags;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Korvandelmir: File scene.kor already exists. Overwrite?\n");
  }
  // A recorder with no answer left also answers cautiously.
  RecordingUi ui;
  EXPECT_EQ(MessageBoxRes(50012, kMbYesNoCancel), kIdCancel);
}

TEST(UiContext, RecordersNestAndGiveTheirPlaceBack) {
  EXPECT_EQ(&CurrentUiContext(), &HeadlessUiContext());
  {
    RecordingUi outer;
    EXPECT_EQ(&CurrentUiContext(), &outer);
    {
      RecordingUi inner;
      // The queued Yes differs from the cautious answer to kMbYesNo, which is No, so it proves the
      // recorder answered.
      inner.Answer(kIdYes);
      EXPECT_EQ(MessageBoxRes(50000, kMbYesNo), kIdYes);
      EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    EXPECT_EQ(&CurrentUiContext(), &outer);
    // The box shown while inner was installed must not have reached outer as well.
    EXPECT_TRUE(outer.Boxes().empty());
  }
  EXPECT_EQ(&CurrentUiContext(), &HeadlessUiContext());
  // Installing the headless context is the same as installing none.
  EXPECT_EQ(InstallUiContext(&HeadlessUiContext()), &HeadlessUiContext());
  EXPECT_EQ(InstallUiContext(nullptr), &HeadlessUiContext());
}

TEST(UiContext, HeadlessProgressNamesItsCaptionOnce) {
  testing::internal::CaptureStderr();
  {
    TProgres progress(10, "Writing picture");
    // Eleven updates, 0 to 10, must add nothing to the one caption line.
    for (int i = 0; i <= 10; ++i) progress.SetProgress(static_cast<float>(i));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Writing picture...\n");
}

}  // namespace
