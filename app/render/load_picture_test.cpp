/*
 * Runs LoadPicture against real files in a temporary program folder, with RecordingUi giving the
 * answers to message boxes and recording what was asked, and checks ShortenPathForDisplay by a
 * table. ProgramHome must be alive during each loading test, as it points the Bitmaps folder at
 * the temporary one and clears the browser's item. Pictures of different widths show which file
 * was read, and equal blocks show that a picture was shared instead of read. Most calls bypass the
 * list so that earlier pictures cannot answer for the disk.
 */
#include "app/render/load_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/render/picture_writer.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/pictures_in_use.h"

namespace {

// The program folder is a temporary one for the test's lifetime, with its
// Bitmaps folder; the browser's last item file is cleared.
class ProgramHome {
 public:
  // The old value is kept as an optional, so a variable that was unset is removed again afterwards
  // instead of being left set but empty.
  ProgramHome() {
    if (const char* old = std::getenv("KOR2_HOME")) old_ = old;
    setenv("KOR2_HOME", folder_.Path().c_str(), 1);
    mkdir(Bitmaps().c_str(), 0755);
    SetLastBrowserItemFile("");
  }
  ~ProgramHome() {
    if (old_) {
      setenv("KOR2_HOME", old_->c_str(), 1);
    } else {
      unsetenv("KOR2_HOME");
    }
    SetLastBrowserItemFile("");
  }
  // A copy would restore the environment a second time, while the first object may still be in
  // use.
  ProgramHome(const ProgramHome&) = delete;
  ProgramHome& operator=(const ProgramHome&) = delete;
  std::string Bitmaps() const { return folder_.File("Bitmaps"); }
  const TempFolder& Folder() const { return folder_; }

 private:
  // Members are destroyed after the destructor's body, so the environment no longer points at the
  // folder when it goes.
  TempFolder folder_;
  std::optional<std::string> old_;
};

// The first two components change with x and y, so swapped or shifted pixels show up in a
// comparison. The casts wrap: y = 6 gives 360, stored as 104.
Bgr Colour(int x, int y) { return {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 200}; }

// A failed ASSERT leaves just this helper and the calling test runs on, so the path is printed to
// tell a fixture failure from a loading one. The size is 3 by 2 unless a width is given, which
// cannot be taken for the 1 by 1 default picture.
void WriteIn(const std::string& path, int format, int depth = 24, int width = 3) {
  ASSERT_TRUE(WritePicture(MakePicture(width, 2, Colour), path.c_str(), depth, format, false, 95)) << path;
}

// Goes by size alone, so a picture that should count as loaded must not be 1 by 1.
bool IsDefault(const Image& picture) { return picture.width == 1 && picture.height == 1; }

TEST(LoadPicture, NoPictureNamesGiveTheDefaultPictureWithoutTheDisk) {
  ProgramHome home;
  for (const char* given : {"C:\\Pictures\\None", "None", "none", "Aucune", "aucune", "/nowhere/at/all/none",
                            "D:\\x/Aucune"}) {
    RecordingUi ui;
    std::string path = given;
    // Starts as a 4 by 4 picture to prove that result is really replaced, not merely left at its
    // default.
    Image picture = MakePicture(4, 4, Colour);
    ASSERT_TRUE(LoadPicture(path, picture, kColourImage, false, false, false)) << given;
    EXPECT_TRUE(IsDefault(picture)) << given;
    EXPECT_STREQ(picture.name, "None");
    EXPECT_EQ(path, given);
    EXPECT_TRUE(ui.Boxes().empty());
  }
  // Only the exact words: NONE is a file name like any other, and missing.
  RecordingUi ui;
  std::string path = "/nowhere/NONE";
  Image picture;
  // No item file is set and Bitmaps is empty, so the search ends in the question whether to go on.
  // No answer was queued, and the load comes back false.
  EXPECT_FALSE(LoadPicture(path, picture, kColourImage, false, false, false));
  EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST(LoadPicture, TheExtensionChoosesTheReaderWhateverItsCase) {
  ProgramHome home;
  const TempFolder& folder = home.Folder();
  struct Case {
    const char* file;
    int format;  // -1: copied from the BMP
    bool read;
  };
  // The last four are refused for different reasons: "jpeg" is not "jpg", "png" has no reader, a
  // name without an extension chooses none, and "f.bmp.old" counts as "old". The contents do not
  // help: e.png holds a readable BMP.
  const Case cases[] = {{"ROCK.BMP", kFormatBmp, true},  {"rock.bmp", kFormatBmp, true},   {"a.Tga", kFormatTarga, true},
                        {"b.JPG", kFormatJpeg, true},    {"c.gif", kFormatGif, true},      {"d.jpeg", kFormatJpeg, false},
                        {"e.png", kFormatBmp, false},    {"noextension", kFormatBmp, false}, {"f.bmp.old", kFormatBmp, false},
                        {"g.tga", kFormatBmp, false}};  // a BMP named as Targa
  for (const Case& c : cases) {
    const std::string path = folder.File(c.file);
    // The GIF is written at 8 bits, the other formats at 24.
    WriteIn(path, c.format, c.format == kFormatGif ? 8 : 24);
    std::string given = path;
    Image picture;
    RecordingUi ui;
    EXPECT_EQ(LoadPicture(given, picture, kColourImage, false, false, true), c.read) << c.file;
    EXPECT_EQ(given, path) << c.file;  // the case is kept
    if (c.read) {
      EXPECT_EQ(picture.width, 3) << c.file;
      EXPECT_EQ(picture.height, 2);
    } else {
      // A refused load leaves the fresh picture as it was, also when the Targa reader was chosen
      // and failed on BMP contents.
      EXPECT_TRUE(IsDefault(picture)) << c.file;
    }
    EXPECT_TRUE(ui.Boxes().empty()) << c.file;
  }
}

// path must keep the spelling asked for even though the file opened is rock.BMP; the width of 3
// shows that it was read.
TEST(LoadPicture, AFileWhoseCaseDiffersIsOpenedSilently) {
  ProgramHome home;
  const std::string real = home.Folder().File("rock.BMP");
  WriteIn(real, kFormatBmp);
  for (const std::string& asked : {home.Folder().File("ROCK.bmp"), home.Folder().File("Rock.Bmp")}) {
    std::string path = asked;
    Image picture;
    RecordingUi ui;
    ASSERT_TRUE(LoadPicture(path, picture, kColourImage, false, false, true)) << asked;
    EXPECT_EQ(path, asked);
    EXPECT_EQ(picture.width, 3);
    EXPECT_TRUE(ui.Boxes().empty());
  }
}

TEST(LoadPicture, AMissingFileIsLookedForInTheBitmapsFolderAfterAsking) {
  ProgramHome home;
  const std::string found = home.Bitmaps() + "/rock.bmp";
  WriteIn(found, kFormatBmp);
  struct Case {
    int answer;
    bool result;
    bool loaded;
    std::string pathAfter;
  };
  // Yes is the one answer that changes path. No succeeds without reading, and Cancel fails and
  // leaves both path and picture alone.
  const Case cases[] = {{kIdYes, true, true, found},
                        {kIdNo, true, false, "D:\\Old\\rock.bmp"},
                        {kIdCancel, false, false, "D:\\Old\\rock.bmp"}};
  for (const Case& c : cases) {
    RecordingUi ui;
    ui.Answer(c.answer);
    // The folder is a Windows one that does not exist here; the name after its backslash is what
    // is looked for in Bitmaps.
    std::string path = "D:\\Old\\rock.bmp";
    Image picture;
    EXPECT_EQ(LoadPicture(path, picture, kColourImage, false, false, true), c.result) << c.answer;
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to find file D:\\Old\\rock.bmp. Use file " + found + " instead?");
    EXPECT_EQ(ui.Boxes()[0].flags, kMbYesNoCancel | kMbIconQuestion);
    EXPECT_EQ(ui.Boxes()[0].caption, "Korvandelmir");
    EXPECT_EQ(path, c.pathAfter);
    EXPECT_EQ(picture.width, c.loaded ? 3 : 1) << c.answer;
    if (c.answer == kIdNo) {
      EXPECT_STREQ(picture.name, "D:\\Old\\rock.bmp");  // the reference stays
    }
    if (c.answer == kIdCancel) {
      // A fresh Image is named "None", so this shows that the picture was not touched.
      EXPECT_STREQ(picture.name, "None");
    }
  }

  // Found with another case: the path after Yes is the file as it is.
  const std::string other = home.Bitmaps() + "/Stone.BMP";
  WriteIn(other, kFormatBmp);
  RecordingUi ui;
  ui.Answer(kIdYes);
  std::string path = "/old/place/stone.bmp";
  Image picture;
  ASSERT_TRUE(LoadPicture(path, picture, kColourImage, false, false, true));
  // Not just the folder but the spelling on disk is taken over: stone.bmp was asked for and
  // Stone.BMP comes back.
  EXPECT_EQ(path, other);
}

TEST(LoadPicture, AFileFoundNowhereAsksWhetherToGoOn) {
  ProgramHome home;
  // OK goes on with a default picture that keeps the missing path as its name; Cancel leaves the
  // fresh picture. Neither answer changes path.
  for (const auto& [answer, result] : {std::pair{kIdOk, true}, std::pair{kIdCancel, false}}) {
    RecordingUi ui;
    ui.Answer(answer);
    std::string path = "/old/place/missing.tga";
    Image picture;
    EXPECT_EQ(LoadPicture(path, picture, kColourImage, false, false, true), result);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to find file /old/place/missing.tga. Please check path validity. Continue anyway?");
    EXPECT_EQ(ui.Boxes()[0].flags, kMbOkCancel | kMbIconWarning);
    EXPECT_TRUE(IsDefault(picture));
    EXPECT_STREQ(picture.name, result ? "/old/place/missing.tga" : "None");
    EXPECT_EQ(path, "/old/place/missing.tga");
  }
}

TEST(LoadPicture, TheBrowsersLastFolderComesFirstAndMayShareFromTheList) {
  ProgramHome home;
  const TempFolder& folder = home.Folder();
  mkdir(folder.File("collection").c_str(), 0755);
  const std::string near = folder.File("collection/rock.bmp");
  // The two files share a name but are 5 and 3 wide, so the width tells which folder was searched
  // first.
  WriteIn(near, kFormatBmp, 24, 5);
  WriteIn(home.Bitmaps() + "/rock.bmp", kFormatBmp, 24, 3);
  // mountains.kor is not created: the search uses just the folder part of the item's path.
  SetLastBrowserItemFile(folder.File("collection/mountains.kor"));
  {
    RecordingUi ui;
    ui.Answer(kIdYes);
    std::string path = "/old/rock.bmp";
    Image picture;
    ASSERT_TRUE(LoadPicture(path, picture, kColourImage, false, false, true));
    EXPECT_EQ(path, near);
    EXPECT_EQ(picture.width, 5);
    ASSERT_EQ(ui.Boxes().size(), 1u);
  }
  {
    // In the list under the first candidate: shared at once, no question.
    Image stored = MakePicture(7, 7, Colour);
    // The picture goes into the list under the full candidate path, not under the "/old/rock.bmp"
    // that is asked for, so a match proves that the browser's folder was tried.
    stored.SetName(near.c_str());
    StoreInPicturesInUse(&stored);
    RecordingUi ui;
    std::string path = "/old/rock.bmp";
    Image picture;
    ASSERT_TRUE(LoadPicture(path, picture, kColourImage, false, false, false));
    EXPECT_EQ(picture.block, stored.block);
    EXPECT_TRUE(ui.Boxes().empty());
    // Sharing returns before the question that could replace path, so the caller's old name stays.
    EXPECT_EQ(path, "/old/rock.bmp");
    // Under another kind, or bypassing the list: asked and read.
    ui.Answer(kIdYes);
    Image grey;
    std::string again = "/old/rock.bmp";
    // Kind 1 does not match the stored picture, so the search goes on to the file, asks, and reads
    // the one 5 wide instead of sharing the one 7 wide.
    ASSERT_TRUE(LoadPicture(again, grey, 1, false, false, false));
    EXPECT_NE(grey.block, stored.block);
    EXPECT_EQ(grey.width, 5);
    EXPECT_EQ(ui.Boxes().size(), 1u);
  }
}

TEST(LoadPicture, APictureInUseIsSharedUnlessTheListIsBypassed) {
  ProgramHome home;
  const std::string path = home.Folder().File("shared.bmp");
  WriteIn(path, kFormatBmp);
  Image first;
  std::string given = path;
  ASSERT_TRUE(LoadPicture(given, first, kColourImage, false, false, false));
  // The test puts the picture in the list itself, under the name it got when it was loaded; the
  // second load then finds it by the same path.
  StoreInPicturesInUse(&first);
  Image second, third;
  ASSERT_TRUE(LoadPicture(given, second, kColourImage, false, false, false));
  EXPECT_EQ(second.block, first.block);
  ASSERT_TRUE(LoadPicture(given, third, kColourImage, false, false, true));
  EXPECT_NE(third.block, first.block);
  // The bypassing load has a block of its own but the same pixels, so it was read from the file
  // again.
  EXPECT_EQ(PixelsOf(third), PixelsOf(first));
}

TEST(LoadPicture, APathLongerThanAPictureNameIsRefused) {
  ProgramHome home;
  // 150 characters in one folder name exceed the picture name's limit of 143 while the file system
  // still accepts them. The file really exists, so the refusal comes from the length and not from
  // a failed search.
  const std::string folder = home.Folder().Path() + "/" + std::string(150, 'f');
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/p.bmp";
  WriteIn(path, kFormatBmp);
  ASSERT_GT(path.size(), Image::kNameSize - 1);
  RecordingUi ui;
  std::string given = path;
  Image picture;
  EXPECT_FALSE(LoadPicture(given, picture, kColourImage, false, false, true));
  EXPECT_EQ(given, path);
  EXPECT_TRUE(IsDefault(picture));
  // A missing file would have raised a question; the length check returns before the search.
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(ShortenPathForDisplay, KeepsTheTailThatFits) {
  const std::string windows = "C:\\Program Files\\Scenes\\Mountains\\peak.kor";
  const std::string linux = "/home/u/Scenes/Mountains/peak.kor";
  struct Case {
    std::string source;
    std::size_t n;
    std::string expected;
  };
  // Sizes sit on both sides of each limit. The Windows path has 42 characters, so n = 43 keeps it
  // whole and 42 does not. "C:\..\peak.kor" has 14 and needs n = 15; at 14 the bare name is left,
  // and at 6 that is cut to 5 characters. Relative paths go straight to the name.
  const Case cases[] = {
      {windows, 43, windows},
      {windows, 42, "C:\\..\\Scenes\\Mountains\\peak.kor"},
      {windows, 32, "C:\\..\\Scenes\\Mountains\\peak.kor"},
      {windows, 31, "C:\\..\\Mountains\\peak.kor"},
      {windows, 30, "C:\\..\\Mountains\\peak.kor"},
      {windows, 15, "C:\\..\\peak.kor"},
      {windows, 14, "peak.kor"},
      {windows, 12, "peak.kor"},
      {windows, 6, "peak."},
      {windows, 1, ""},
      {windows, 0, ""},
      {"C:\\Program Files/Scenes/Mountains\\peak.kor", 32, "C:\\..\\Scenes/Mountains\\peak.kor"},
      {linux, 34, linux},
      {linux, 32, "/../u/Scenes/Mountains/peak.kor"},
      {linux, 31, "/../Scenes/Mountains/peak.kor"},
      {linux, 13, "/../peak.kor"},
      {linux, 12, "peak.kor"},
      {"Scenes/Mountains/peak.kor", 20, "peak.kor"},
      {"Scenes\\Mountains\\peak.kor", 20, "peak.kor"},
      {"Scenes/Mountains/peak.kor", 26, "Scenes/Mountains/peak.kor"},
      {"averyveryverylongname.kor", 10, "averyvery"},
  };
  for (const Case& c : cases) {
    const std::string got = ShortenPathForDisplay(c.source, c.n);
    EXPECT_EQ(got, c.expected) << c.source << " " << c.n;
    // With n = 0 the subtraction would wrap round to a huge value and the check would prove
    // nothing.
    if (c.n > 0) {
      EXPECT_LE(got.size(), c.n - 1) << c.source << " " << c.n;
    }
  }
  // Pins the two lengths the table is built on, so an edited sample path fails here instead of
  // quietly moving the limits.
  EXPECT_EQ(windows.size(), 42u);
  EXPECT_EQ(std::string("C:\\..\\Scenes\\Mountains\\peak.kor").size(), 31u);
}

}  // namespace
