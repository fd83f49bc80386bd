/*
 * Exercises saving a scene: the preview picture, the backup name, the caption, and SaveScene when
 * it succeeds, fails at once or stops midway. Displays are filled with a pattern that depends on
 * position, so a wrong scale, offset or channel shows up as a count of differing bytes. The save
 * tests work in a TempFolder and read files back from disk, while RecordingUi collects the message
 * boxes for checking. The two preferences live in one shared environment, so the save tests set
 * them through a scope object that puts them back.
 */
#include "app/scenewindow/scene_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/render/display_picture.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/test_obj.h"

namespace {

// The colour of a display pixel, distinct per position.
std::uint8_t Channel(int x, int y, int c) { return static_cast<std::uint8_t>(x * 7 + y * 13 + c * 101 + 1); }

// Channel wraps at 256 and differs between neighbours: pixel (1, 2), channel 1 holds 7 + 26 + 101
// + 1 = 135. Rows are spaced by RowBytes, not by width * 3. ASSERT_TRUE needs a void function, and
// a failure leaves only this helper, not the calling test.
void FillDisplay(DisplayPicture& display, int width, int height) {
  ASSERT_TRUE(display.SetPictureSize(width, height, true));
  // A window width of 1 counts as no shown render (the preview test relies on that), so the window
  // gets a size well above it.
  display.WindowWidth = width + 8;
  display.WindowHeight = height + 8;
  BlockLock lock(display.Block());
  auto* bytes = lock.As<std::uint8_t>();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        bytes[static_cast<std::size_t>(y) * DisplayPicture::RowBytes(width) + static_cast<std::size_t>(x) * 3 + c] =
            Channel(x, y, c);
}

// Rows are Stride() bytes apart, which padding can make larger than Width() * 3.
std::uint8_t PreviewByte(const TDib24& preview, int x, int y, int c) {
  AccesDib24 access(preview);
  return access.GetBits()[static_cast<std::size_t>(y) * preview.Stride() + static_cast<std::size_t>(x) * 3 + c];
}

// Stops at the first non-zero channel. Padding bytes are not looked at.
bool AllBlack(const TDib24& preview) {
  for (int y = 0; y < preview.Height(); ++y)
    for (int x = 0; x < preview.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        if (PreviewByte(preview, x, y, c)) return false;
  return true;
}

// The member initialisers read the old values before the constructor body overwrites them, and
// environment must stay declared first because the other two read through it. The destructor
// restores them even when an ASSERT leaves the test early.
struct Preferences {
  TEnvironment& environment = EngineEnvironment();
  std::uint8_t preview = environment.SaveRenderPreview, backup = environment.BackupOnSave;
  Preferences(bool withPreview, bool withBackup) {
    environment.SaveRenderPreview = withPreview;
    environment.BackupOnSave = withBackup;
  }
  ~Preferences() {
    environment.SaveRenderPreview = preview;
    environment.BackupOnSave = backup;
  }
};

struct SmallScene {
  TPaysage scene;
  SmallScene() {
    scene.materials->Add(new Texture);
    scene.objects->Add(new Sph(0));
    // Entries 1 to 8 all equal the object count, 1, so the sphere comes before each of these
    // starts. A test that adds an object has to raise them too.
    scene.layerStart[1] = scene.layerStart[8] = 1;
    for (int i = 2; i < 8; ++i) scene.layerStart[i] = 1;
    // Starts as modified so that a test can tell whether the save cleared the flag.
    scene.modified = 1;
  }
};

TEST(SceneSave, ThePreviewIsTheDisplayPictureScaledAndCentred) {
  const struct {
    // The sizes cover halving, enlarging with bands above and below, shrinking with bands at the
    // sides, no scaling, and a scale that is not a whole number.
    int width, height;
  } sizes[] = {{320, 240}, {16, 8}, {100, 300}, {160, 120}, {7, 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    DisplayPicture display;
    FillDisplay(display, size.width, size.height);
    // The path names no file, so the picture can come only from the display.
    const TDib24 preview = BuildScenePreview("/nonexistent/file.kor", &display, true);
    ASSERT_EQ(preview.Width(), 160);
    ASSERT_EQ(preview.Height(), 120);
    // Independently: the picture's pixel under each preview pixel, by the
    // inverse scale, inside the centred rectangle the scaled picture covers.
    const double s = std::min(160.0 / size.width, 120.0 / size.height);
    // For 100 x 300 the scale is min(1.6, 0.4) = 0.4, so the picture covers 40 x 120 with x0 = 60
    // and x1 = 100. For 7 x 3 it is 22.86, and the rows run from 25 up to but not including 94.
    const int x0 = static_cast<int>((160 - size.width * s) / 2), y0 = static_cast<int>((120 - size.height * s) / 2);
    const int x1 = static_cast<int>((160 + size.width * s) / 2), y1 = static_cast<int>((120 + size.height * s) / 2);
    int mismatches = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        // The cast truncates toward zero, so row 24 of the 7 x 3 case gives -1 / 22.86, which
        // becomes 0, a valid row. That is why covered compares x and y with the rectangle as well
        // as px and py with the picture.
        const int px = static_cast<int>((x - x0) / s), py = static_cast<int>((y - y0) / s);
        const bool covered = x >= x0 && x < x1 && y >= y0 && y < y1 && px < size.width && py < size.height;
        // Counting over all 57600 bytes gives one failure per size instead of one per byte.
        for (int c = 0; c < 3; ++c)
          mismatches += PreviewByte(preview, x, y, c) != (covered ? Channel(px, py, c) : 0);
      }
    EXPECT_EQ(mismatches, 0);
  }
  // Without the preference, or without a shown render, it stays black.
  DisplayPicture display;
  FillDisplay(display, 32, 24);
  EXPECT_TRUE(AllBlack(BuildScenePreview("", &display, false)));
  display.WindowWidth = 1;
  EXPECT_TRUE(AllBlack(BuildScenePreview("", &display, true)));
  // The reverse case: the window has a size but no picture was ever set.
  DisplayPicture empty;
  empty.WindowWidth = empty.WindowHeight = 100;
  EXPECT_TRUE(AllBlack(BuildScenePreview("", &empty, true)));
}

TEST(SceneSave, OverwritingAVersion20FileKeepsItsPreview) {
  TempFolder folder;
  const std::string path = folder.File("old.kor");
  // A version 2.0 file with a picture: a current one with its version text changed.
  DisplayPicture display;
  // At exactly 160 x 120 the picture goes into the preview unscaled.
  FillDisplay(display, 160, 120);
  const TDib24 picture = BuildScenePreview("", &display, true);
  SmallScene s;
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& stream) { return WriteSceneFile(s.scene, picture, stream, nullptr, nullptr); }),
            SaveResult::kSaved);
  auto bytes = ReadFileBytes(path);
  TDib24 stored(1, 1);
  // The header has to be read first, since the preview follows it in the stream. The picture read
  // here is the reference for the comparison below.
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& stream) {
    return ReadFileHeader(stream, "psg", nullptr, nullptr) == 25 && ReadDibPreview(stored, stream);
  }));
  EXPECT_TRUE(AllBlack(BuildScenePreview(path, nullptr, true)));  // version 2.5: black
  // The text is exactly 14 bytes and goes in without its terminator, so the file keeps its length
  // and the preview its offset.
  std::memcpy(bytes.data() + 13, " Version 2.0  ", 14);
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  const TDib24 kept = BuildScenePreview(path, nullptr, true);
  // Needed beside the byte comparison, which two black pictures would also pass.
  EXPECT_FALSE(AllBlack(kept));
  int differences = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) differences += PreviewByte(kept, x, y, c) != PreviewByte(stored, x, y, c);
  EXPECT_EQ(differences, 0);
  // The preference wins over the old file's picture, and a path without a file gives black rather
  // than an error.
  EXPECT_TRUE(AllBlack(BuildScenePreview(path, nullptr, false)));
  EXPECT_TRUE(AllBlack(BuildScenePreview(folder.File("none.kor"), nullptr, true)));
}

// Only the last dot of the file name counts: a dot in a folder name is no extension, with either
// kind of slash, and a name without one gets .bak appended.
TEST(SceneSave, BackupNamesChangeTheFileNamesExtension) {
  const struct {
    const char* path;
    const char* backup;
  } cases[] = {
      {"/home/u/valley.kor", "/home/u/valley.bak"}, {"/home/u/valley", "/home/u/valley.bak"},
      {"/home/u/my.scenes/scene", "/home/u/my.scenes/scene.bak"}, {"C:\\my.scenes\\scene", "C:\\my.scenes\\scene.bak"},
      {"a.b.c", "a.b.bak"}, {"trailing.", "trailing.bak"}, {"", ".bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupName(c.path), c.backup) << c.path;
}

// Folders are dropped after either kind of slash, and a bare name passes through as it is.
TEST(SceneSave, CaptionShowsTheShortenedFileName) {
  const struct {
    const char* path;
    const char* caption;
  } cases[] = {
      {"/home/u/scenes/valley.kor", "Korvandelmir 2 - valley.kor"},
      {"C:\\scenes\\lake.kor", "Korvandelmir 2 - lake.kor"},
      {"noname.kor", "Korvandelmir 2 - noname.kor"},
      {"/a/very/long/folder/name/that/goes/on/and/on/and/on/for/ever/peak.kor", "Korvandelmir 2 - peak.kor"},
  };
  for (const auto& c : cases) EXPECT_EQ(SceneCaption(c.path), c.caption);
}

TEST(SceneSave, SavingWritesRecordsThePathAndKeepsTheOldFileAsBackup) {
  const struct {
    bool backup;
    bool existing;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "backup " << c.backup << " existing " << c.existing);
    Preferences preferences(false, c.backup);
    TempFolder folder;
    const std::string path = folder.File("valley.kor");
    // Three bytes that form no scene, so the old content cannot be mistaken for the new file.
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    if (c.existing) {
      ASSERT_TRUE(WriteFileBytes(path, old));
    }
    SmallScene s;
    RecordingUi ui;
    ASSERT_TRUE(SaveScene(s.scene, path, "A valley", "Valley", nullptr));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_STREQ(s.scene.sceneFileName, path.c_str());
    EXPECT_EQ(s.scene.modified, 0);
    // The output picture takes the scene's base name with .bmp. Only the name is checked, not its
    // folder.
    EXPECT_NE(std::string(s.scene.outputPicturePath).find("valley.bmp"), std::string::npos);
    std::string description, name;
    // A fresh scene, so what it holds after reading can come only from the file.
    TPaysage read;
    ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& stream) { return ReadSceneFile(read, stream, &description, &name); }));
    EXPECT_EQ(description, "A valley");
    EXPECT_EQ(name, "Valley");
    EXPECT_EQ(read.objects->GetItemsInContainer(), 1);
    // With the preference on but no earlier file there is nothing to keep, so no backup may
    // appear.
    const bool backupExpected = c.backup && c.existing;
    EXPECT_EQ(std::filesystem::exists(folder.File("valley.bak")), backupExpected);
    if (backupExpected) {
      EXPECT_EQ(ReadFileBytes(folder.File("valley.bak")), old);
    }
  }
}

TEST(SceneSave, AFailedSaveChangesNoFileAndKeepsTheSceneModified) {
  Preferences preferences(false, true);
  TempFolder folder;
  const std::string blocked = folder.File("folder.kor");  // a folder in the file's place
  std::filesystem::create_directory(blocked);
  // Two ways to fail: the parent folder does not exist, or a folder already has the target name.
  const std::string paths[] = {folder.File("missing/valley.kor"), blocked};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    SmallScene s;
    // A known earlier name, so a path recorded before the save had succeeded would show.
    std::strcpy(s.scene.sceneFileName, "before.kor");
    RecordingUi ui;
    EXPECT_FALSE(SaveScene(s.scene, path, "", "", nullptr));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Impossible to create file");
    EXPECT_EQ(s.scene.modified, 1);
    EXPECT_STREQ(s.scene.sceneFileName, "before.kor");
  }
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  // Backups are on, yet the blocking folder must not have been renamed to the backup name.
  EXPECT_FALSE(std::filesystem::exists(folder.File("folder.bak")));
  EXPECT_EQ(folder.Names().size(), 1u);  // no temporary left behind
}

TEST(SceneSave, AWriteThatStopsKeepsTheOldFileAndMakesNoBackup) {
  Preferences preferences(false, true);
  TempFolder folder;
  const std::string path = folder.File("valley.kor");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileBytes(path, old));
  SmallScene s;
  auto* unstorable = new TestObj;
  unstorable->type = BasicObject::TypeBoundingVolume;  // no record form: the writer stops
  s.scene.objects->Add(unstorable);
  // With the second object added, the starts move from 1 to 2 to match the new count.
  for (int i = 1; i <= 8; ++i) s.scene.layerStart[i] = 2;
  RecordingUi ui;
  EXPECT_FALSE(SaveScene(s.scene, path, "", "", nullptr));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "Impossible to create file");
  EXPECT_EQ(ReadFileBytes(path), old);
  // Backups are on, so valley.kor alone in the folder shows that the old file is not moved aside
  // before the write has succeeded.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"valley.kor"});
  EXPECT_EQ(s.scene.modified, 1);
}

TEST(SceneSave, TheBackupSceneIsNotRecordedAsTheScenesFile) {
  Preferences preferences(false, false);
  TempFolder folder;
  // Two spellings, because the name has to be recognised whatever its case.
  for (const char* name : {"$backup$.kor", "$BACKUP$.KOR"}) {
    SmallScene s;
    std::strcpy(s.scene.sceneFileName, "mine.kor");
    ASSERT_TRUE(SaveScene(s.scene, folder.File(name), "", "", nullptr));
    EXPECT_STREQ(s.scene.sceneFileName, "mine.kor");
    // The save still counts as one: the flag is cleared although the scene keeps its own file
    // name.
    EXPECT_EQ(s.scene.modified, 0);
  }
}

}  // namespace
