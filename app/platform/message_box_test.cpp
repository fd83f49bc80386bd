/*
 * Checks the table's texts, the filling of placeholders and the length limits without a screen: a
 * RecordingUi takes the boxes, gives the answer set in advance and keeps caption, text and flags
 * for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/platform/message_box.h"
#include "app/test_support/recording_ui.h"

namespace {

TEST(MessageBox, ShowsTheTableTextCaptionedWithTheTitleAndAnswersTheButton) {
  struct Case {
    int id;
    unsigned flags;
    int answer;
    const char* text;
  };
  const Case cases[] = {
      {50001, kMbOk, kIdOk, "No sun light!"},
      {50012, kMbYesNoCancel | kMbIconQuestion, kIdNo, "The landscape has been modified. Save before closing?"},
      {50007, kMbOk | kMbIconWarning, kIdOk,
       "The picture you are trying to paste into the terrain is either the wrong size, or not in 256 shades of "
       "gray. Use the predefined terrain style \"Picture\" to import a picture."},
      {50022, kMbYesNo, kIdYes, "Are you sure you want to abort rendering the animation?"},
      // Not formatted: a text with "%s" shows as it is.
      {50101, kMbOk, kIdOk, "Unable to create file %s."},
      // The table has no 50002: the box still shows, empty.
      {50002, kMbOkCancel, kIdCancel, ""},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case, so exactly one box is expected and an answer cannot carry
    // over to the next case.
    RecordingUi ui;
    ui.Answer(c.answer);
    EXPECT_EQ(MessageBoxRes(c.id, c.flags), c.answer) << c.id;
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.id;
    EXPECT_EQ(ui.Boxes()[0].caption, "Korvandelmir");
    EXPECT_EQ(ui.Boxes()[0].text, c.text) << c.id;
    EXPECT_EQ(ui.Boxes()[0].flags, c.flags) << c.id;
  }
}

TEST(MessageBox, ArgumentsFillTheTextsPlaceholdersInOrder) {
  RecordingUi ui;
  MessageBoxResArg(50101, "/home/u/pictures/a b.bmp", kMbOk);
  MessageBoxResArgs(50200, "first.gif", "second.gif", kMbYesNo);
  // An argument is never read as a format, and null reads as empty.
  MessageBoxResArg(50100, "100%s done %d", kMbOk);
  // The empty argument leaves the spaces on both sides of "%s", hence the two spaces expected
  // after "File".
  MessageBoxResArg(50104, nullptr, kMbYesNo);
  // A text without a placeholder ignores the argument.
  MessageBoxResArg(50001, "unused", kMbOk);
  // Stops the test on a wrong count, since the lines below index the boxes in the order they were
  // raised.
  ASSERT_EQ(ui.Boxes().size(), 5u);
  EXPECT_EQ(ui.Boxes()[0].text, "Unable to create file /home/u/pictures/a b.bmp.");
  EXPECT_EQ(ui.Boxes()[1].text, "Unable to find file first.gif. Use file second.gif instead?");
  EXPECT_EQ(ui.Boxes()[2].text, "Unable to read file 100%s done %d.");
  EXPECT_EQ(ui.Boxes()[3].text, "File  already exists. Overwrite?");
  EXPECT_EQ(ui.Boxes()[4].text, "No sun light!");
}

TEST(MessageBox, LongMessagesAreCutToTheirBuffers) {
  RecordingUi ui;
  const std::string path(3000, 'p');
  MessageBoxResArg(50101, path.c_str(), kMbOk);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  // The table text's closing full stop can be left out here, as it lies beyond the 999 characters
  // kept.
  const std::string expected = ("Unable to create file " + path).substr(0, 999);
  EXPECT_EQ(ui.Boxes()[0].text, expected);

  char small[6];
  LoadResString(small, 50001, sizeof small);
  EXPECT_STREQ(small, "No su");
  // The buffer still holds "No su", so this also shows that an unknown id overwrites old content.
  LoadResString(small, 50002, sizeof small);
  EXPECT_STREQ(small, "");
}

}  // namespace
