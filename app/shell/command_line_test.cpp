/*
 * Drives the command line's parser and checks through tables of arguments and expected results.
 * The parsing tests use made-up start folders, as parsing reads nothing from disk; the last test
 * builds real files, links and a pipe in a temporary folder, because the picture check asks the
 * file system. Warnings and problems are kept apart: a warning leaves the line usable, a problem
 * stops it.
 */
#include "app/shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/test_support/test_files.h"

namespace {

// The defaults equal those of a fresh CommandLine, so a row spells out its values only up to the
// last one that differs. The order of the fields matters, since the rows are filled by position.
struct Case {
  std::vector<std::string> args;
  std::string scene, output;
  std::int32_t preset = -1, width = -1, height = -1;
  bool batch = false, resume = false, fullScreen = false, unregister = false;
};

TEST(CommandLine, OptionsByTheirLetterAndTheRestAsTheSceneName) {
  const Case cases[] = {
      {{"-q3", "-x800", "-y600", "scene"}, "/start/scene.kor", "", 3, 800, 600},
      {{"-Q3", "-X800", "-Y600", "scene"}, "/start/scene.kor", "", 3, 800, 600},
      {{"-q", "3", "-x", "800", "-y", "600", "scene"}, "/start/scene.kor", "", 3, 800, 600},
      // The letter is lower-cased, the value keeps its case.
      {{"-oPictures/OUT.BMP", "a.kor"}, "/start/a.kor", "/start/Pictures/OUT.BMP"},
      {{"-O", "/tmp/Big.JPG"}, "", "/tmp/Big.JPG"},
      // A value never starts with "-": the next option stays an option.
      {{"-o", "-r", "x.kor"}, "/start/x.kor", "", -1, -1, -1, true},
      // Split by the shell at a blank, joined again with one.
      {{"my", "scene"}, "/start/my scene.kor", ""},
      {{"/data/My Scene.KOR"}, "/data/My Scene.KOR", ""},
      {{"dir.v2/scene"}, "/start/dir.v2/scene.kor", ""},
      {{"./scene.old"}, "/start/./scene.old", ""},
      // Numbers as the system reads them; no number leaves -1.
      {{"-qx", "-xabc", "-y12px"}, "", "", -1, -1, 12},
      // A number option takes the next word only when it is a number: the scene's name stays its own.
      {{"-q", "high"}, "/start/high.kor", "", -1},
      {{"-q", "scene.kor", "-r"}, "/start/scene.kor", "", -1, -1, -1, true},
      {{"-x", "-y", "480", "s"}, "/start/s.kor", "", -1, -1, 480},
      {{"-q2", "-x640", "-opic.bmp", "s"}, "/start/s.kor", "/start/pic.bmp", 2, 640},
      {{"-o", "pic.bmp", "-q", "2", "s.kor"}, "/start/s.kor", "/start/pic.bmp", 2},
      {{"-x", "-5"}, "", "", -1, -5},
      {{"-x-5", "-y+7"}, "", "", -1, -5, 7},
      {{"-r", "-m", "-f", "s.kor"}, "/start/s.kor", "", -1, -1, -1, true, true, true},
      {{"-Render", "-Mx"}, "", "", -1, -1, -1, true, true},
      // Any leading part of "unregister", in any case, at least its letter.
      {{"-unregister"}, "", "", -1, -1, -1, false, false, false, true},
      {{"-U"}, "", "", -1, -1, -1, false, false, false, true},
      {{"-unreg"}, "", "", -1, -1, -1, false, false, false, true},
      {{"-UnReGiStEr"}, "", "", -1, -1, -1, false, false, false, true},
      {{"-unregisters"}, "", "", -1, -1, -1},
      {{"-ux"}, "", "", -1, -1, -1},
      {{"-"}, "", "", -1, -1, -1},
      {{"-x800"}, "", "", -1, 800, -1},
      // "/" starts a path, never an option.
      {{"/unregister"}, "/unregister.kor", ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Names the failing row by its arguments, as the rows have no names.
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.args, "/start");
    EXPECT_EQ(line.scene, c.scene);
    EXPECT_EQ(line.outputPicturePath, c.output);
    EXPECT_EQ(line.options.qualityPreset, c.preset);
    EXPECT_EQ(line.options.requestedWidth, c.width);
    EXPECT_EQ(line.options.requestedHeight, c.height);
    EXPECT_EQ(line.options.batchRender, c.batch);
    EXPECT_EQ(line.options.resumeRender, c.resume);
    EXPECT_EQ(line.options.fullScreenSize, c.fullScreen);
    EXPECT_EQ(line.unregister, c.unregister);
    // No option in the table may change the engine's flag.
    EXPECT_TRUE(line.options.engineFlag);
  }
}

// Compares the full warning texts in the order of the arguments. A bad preset is shown in the
// tidied form, "-qabc" as "-q abc", whereas an unknown option is quoted as typed, "-Zoom".
TEST(CommandLine, IgnoredOptionsAreSaidOnceEach) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> warnings;
  };
  // The first row pairs every valid option with an empty list, so a warning given too eagerly
  // fails as well.
  const Case cases[] = {
      {{"-q2", "-x640", "-y", "480", "-r", "-m", "-f", "-opic.bmp", "s"}, {}},
      {{"-q", "9"}, {"kor2: warning: -q 9 ignored: the preset is a number from 0 to 5; the scene's render settings are used"}},
      {{"-qabc"}, {"kor2: warning: -q abc ignored: the preset is a number from 0 to 5; the scene's render settings are used"}},
      {{"-q"}, {"kor2: warning: -q ignored: the preset is a number from 0 to 5; the scene's render settings are used"}},
      {{"-z", "-Zoom"}, {"kor2: warning: unknown option -z ignored", "kor2: warning: unknown option -Zoom ignored"}},
      {{"-o"}, {"kor2: warning: -o names no picture; ignored"}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(ParseCommandLine(c.args, "/s").warnings, c.warnings) << joined;
  }
  // The sides are judged where the scene's own size is known.
  const CommandLine sides = ParseCommandLine({"-x0", "-y", "99999"}, "/s");
  // Parsing accepts 0 and 99999 without a warning and only notes that they were given;
  // PictureSideUsable is the one to turn them down.
  EXPECT_TRUE(sides.widthGiven && sides.heightGiven);
  EXPECT_FALSE(PictureSideUsable(sides.options.requestedWidth));
  EXPECT_FALSE(PictureSideUsable(sides.options.requestedHeight));
  EXPECT_TRUE(PictureSideUsable(1) && PictureSideUsable(31999));
  EXPECT_FALSE(PictureSideUsable(32000));
}

TEST(CommandLine, ABatchRunNeedsAScene) {
  EXPECT_FALSE(CommandLineProblem(ParseCommandLine({"-r"}, "/s")).empty());
  // A picture's name does not make up for the missing scene.
  EXPECT_FALSE(CommandLineProblem(ParseCommandLine({"-r", "-o", "p.bmp"}, "/s")).empty());
  // The scene "/s/a.kor" need not exist: the check asks for a name, not for a file.
  EXPECT_TRUE(CommandLineProblem(ParseCommandLine({"-r", "a"}, "/s")).empty());
  EXPECT_TRUE(CommandLineProblem(ParseCommandLine({}, "/s")).empty());
}

TEST(CommandLine, APictureNeverTakesThePlaceOfTheSceneItsBackupAFolderOrADevice) {
  TempFolder folder;
  const std::string scene = folder.File("demo.kor");
  ASSERT_TRUE(WriteFileBytes(scene, {1}));
  // An ordinary file that is already there may be replaced, so this one is expected to pass.
  ASSERT_TRUE(WriteFileBytes(folder.File("old.bmp"), {2}));
  ASSERT_TRUE(std::filesystem::create_directory(folder.File("pictures.bmp")));
  // The pipe has no reader or writer; the check must ask for its type without opening it, or the
  // test would hang.
  ASSERT_EQ(mkfifo(folder.File("pipe.bmp").c_str(), 0600), 0);
  // The target is relative and so counts from the link's own folder, which leads to the scene.
  ASSERT_EQ(symlink("demo.kor", folder.File("link.bmp").c_str()), 0);
  ASSERT_EQ(symlink("pictures.bmp", folder.File("folder-link.bmp").c_str()), 0);
  // Two steps have to agree here: the name ends in a picture's extension, but what it points to is
  // a device.
  ASSERT_EQ(symlink("/dev/null", folder.File("null.bmp").c_str()), 0);
  // Rows for the scene reach it by its plain name, by a detour through a folder that does not
  // exist, and by a link. The backup is not on disk either, so it has to be recognised by its path
  // alone.
  struct Case {
    std::string picture;
    const char* why;  // empty: the picture may be written there
  } cases[] = {
      {folder.File("new.bmp"), ""},
      {folder.File("old.bmp"), ""},
      {folder.File("out.JPEG"), ""},
      {folder.File("out.Tga"), ""},
      {folder.File("bare"), ""},
      {folder.File("new.gif"), ""},
      {scene, "scene being rendered"},
      {folder.File("./sub/../demo.kor"), "scene being rendered"},
      {folder.File("link.bmp"), "scene being rendered"},
      {folder.File("demo.bak"), "backup"},
      {folder.File("pictures.bmp"), "folder"},
      {folder.File("folder-link.bmp"), "folder"},
      {folder.File("pipe.bmp"), "device, a pipe"},
      {"/dev/full", "device, a pipe"},
      {folder.File("null.bmp"), "device, a pipe"},
      {folder.File("out.png"), ".bmp, .jpg (or .jpeg), .tga or .gif"},
      {folder.File("other.kor"), ".bmp, .jpg (or .jpeg), .tga or .gif"},
  };
  for (const Case& c : cases) {
    const std::string why = OutputPictureProblem(c.picture, scene);
    // An allowed picture must give exactly the empty string; for the others a telling part of the
    // reason is enough, which leaves the wording free.
    if (*c.why == 0)
      EXPECT_EQ(why, "") << c.picture;
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << c.picture << ": " << why;
  }
  // The whole line says it in one line that names the picture.
  const std::string problem = CommandLineProblem(ParseCommandLine({"-r", scene, "-o", scene}, "/s"));
  // The scene ends in ".kor", which is no picture extension either, so this also fixes which of
  // the two reasons is given first.
  EXPECT_EQ(problem, "kor2: cannot write the picture to " + scene + ": it is the scene being rendered");
  // The picture is checked without -r too.
  EXPECT_NE(CommandLineProblem(ParseCommandLine({"s.kor", "-o", "a.png"}, "/s")), "");
}

}  // namespace
