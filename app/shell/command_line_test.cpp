#include "app/shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
      {{"-q", "high"}, "", "", -1},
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
    EXPECT_TRUE(line.options.engineFlag);
  }
}

TEST(CommandLine, ABatchRunNeedsAScene) {
  EXPECT_FALSE(CommandLineProblem(ParseCommandLine({"-r"}, "/s")).empty());
  EXPECT_FALSE(CommandLineProblem(ParseCommandLine({"-r", "-o", "p.bmp"}, "/s")).empty());
  EXPECT_TRUE(CommandLineProblem(ParseCommandLine({"-r", "a"}, "/s")).empty());
  EXPECT_TRUE(CommandLineProblem(ParseCommandLine({}, "/s")).empty());
}

}  // namespace
