// The program as a user starts it: no display, or a private X server, and a
// program folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/test_support/private_x_server.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

extern char** environ;

namespace {

// Runs kor2 with the display variables unset and every folder it writes in home.
int RunKor2(const TempFolder& home, const std::vector<std::string>& args, std::string* output,
            const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                   "KOR2_HOME=" + home.File("kor"), "HOME=" + home.Path(),
                                   "XDG_DATA_HOME=" + home.File("data"), "XDG_CONFIG_HOME=" + home.File("config"),
                                   "XDG_RUNTIME_DIR=" + home.Path()};
  argv.insert(argv.end(), extraEnv.begin(), extraEnv.end());
  argv.push_back(BuildPath("bin/kor2"));
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, output, true);
}

TEST(Kor2Process, WithoutADisplayABatchRunOfAMissingSceneFailsAndWritesNoSettings) {
  TempFolder home;
  std::string output;
  const std::string picture = home.File("old.bmp");
  ASSERT_TRUE(WriteFileBytes(picture, {'B', 'M'}));
  EXPECT_EQ(RunKor2(home, {"-r", home.File("missing.kor"), "-o", picture}, &output), 1) << output;
  EXPECT_NE(output.find("missing.kor"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/Environment/kor2.env")));
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/Environment/Ravu.env")));
  // The picture named by -o is left alone when there is no scene to render.
  EXPECT_EQ(ReadFileBytes(picture), (std::vector<std::uint8_t>{'B', 'M'}));
  // The program folder was made at this first start.
  for (const char* sub : {"Landscapes", "Pictures", "Environment", "Color maps"})
    EXPECT_TRUE(std::filesystem::is_directory(home.File("kor/") + sub)) << sub;
  // A batch run leaves the desktop alone.
  EXPECT_FALSE(std::filesystem::exists(home.File("data")));
}

// -unregister is all that runs: no display, no window, no program folder.
TEST(Kor2Process, UnregisterRemovesTheAssociationAndExits) {
  TempFolder home;
  const std::string entry = home.File("data/applications/korvandelmir.desktop");
  const std::string type = home.File("data/mime/packages/korvandelmir.xml");
  for (const std::string& file : {entry, type}) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(WriteFileBytes(file, {'x'}));
  }
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-unregister"}, {"-U", "scene.kor", "-r"}}) {
    std::string output;
    EXPECT_EQ(RunKor2(home, args, &output), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(std::filesystem::exists(type));
  }
  EXPECT_FALSE(std::filesystem::exists(home.File("kor")));
}

TEST(Kor2Process, ARelativeSceneIsLookedForInTheStartFolder) {
  TempFolder home;
  std::string output;
  // The file there is no scene: the run fails, saying which file it could not read.
  ASSERT_TRUE(WriteFileBytes(home.File("here.kor"), {1, 2, 3}));
  const std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", home.Path(),
                                         "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                         "KOR2_HOME=" + home.File("kor"), "HOME=" + home.Path(),
                                         "XDG_DATA_HOME=" + home.File("data"), BuildPath("bin/kor2"), "-r", "here"};
  EXPECT_EQ(RunProgram(argv, &output, true), 1) << output;
  EXPECT_NE(output.find("Unable to read file " + home.File("here.kor") + "."), std::string::npos) << output;
}

TEST(Kor2Process, BadArgumentsAndNoDisplayExitWith2) {
  TempFolder home;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {{{}, "no display"}, {{"scene.kor"}, "no display"}, {{"-r"}, "usage"}, {{"-r", "-x", "800"}, "usage"}};
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunKor2(home, c.args, &output), 2) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
  EXPECT_FALSE(std::filesystem::exists(home.File("kor")));  // nothing made before the arguments were checked
}

TEST(Kor2Process, AWaylandDisplayThatDoesNotAnswerIsNoDisplay) {
  TempFolder home;
  std::string output;
  // No compositor listens under this name: the run goes on offscreen instead of aborting in Qt.
  EXPECT_EQ(RunKor2(home, {"-r", home.File("missing.kor")}, &output,
                    {"WAYLAND_DISPLAY=kor-test-no-compositor", "QT_DEBUG_PLUGINS=1"}),
            1)
      << output;
  EXPECT_NE(output.find("platforms/libqoffscreen.so\" loaded library"), std::string::npos) << output;
  EXPECT_EQ(output.find("platforms/libqwayland-generic.so\" loaded library"), std::string::npos);
  EXPECT_NE(output.find("missing.kor"), std::string::npos);
  // Without a batch run it says there is no display.
  EXPECT_EQ(RunKor2(home, {"scene.kor"}, &output, {"WAYLAND_DISPLAY=kor-test-no-compositor"}), 2) << output;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
}

// A copy of the demo scene in home, as a user's scene.
std::string CopyOfDemo(const TempFolder& home) {
  const std::string scene = home.File("demo.kor");
  std::filesystem::copy_file(BuildPath("content/Landscapes/demo.kor"), scene);
  return scene;
}

// A disk that fills up during the render (a file size limit fails writes as
// a full disk does): the run names the picture it could not write and does
// not call the render finished.
TEST(Kor2Process, APictureTheDiskCannotTakeIsReportedAsNotWritten) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  const std::string picture = home.File("big.bmp");
  ASSERT_TRUE(WriteFileBytes(picture, {'o', 'l', 'd'}));
  const std::vector<std::string> argv = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 100; exec \"$@\"", "sh",
                                         "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                         "KOR2_HOME=" + home.File("kor"), "XDG_DATA_HOME=" + home.File("data"),
                                         BuildPath("bin/kor2"), "-r", scene, "-o", picture, "-x", "320", "-y", "240", "-q", "0"};
  std::string output;
  EXPECT_EQ(RunProgram(argv, &output, true), 1) << output;
  EXPECT_NE(output.find("kor2: Unable to create file " + picture + ".\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Failed! - Render time: "), std::string::npos) << output;
  EXPECT_EQ(output.find("Finished!"), std::string::npos) << output;
  EXPECT_NE(output.find("kor2: the picture " + picture + " was not written\n"), std::string::npos) << output;
  EXPECT_EQ(ReadFileBytes(picture), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// What an outside reader makes of a picture: format, mode, size, and for
// a colour picture whether its top rows are sky and its rows differ.
std::string ReadBack(const std::string& picture) {
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "print(im.format, im.mode, im.size[0], im.size[1])\n"
      "rgb = im.convert('RGB')\n"
      "rows = [[rgb.getpixel((x, y)) for x in range(rgb.size[0])] for y in range(rgb.size[1])]\n"
      "sky = all(p[2] > p[0] for row in rows[:4] for p in row)\n"
      "print('sky' if sky else 'no sky', 'rows differ' if len(set(map(tuple, rows))) > 1 else 'rows alike')\n";
  std::string output;
  RunProgram({"/usr/bin/python3", "-c", script, picture}, &output, true);
  return output;
}

// Whether the preview stored in a scene file is its picture reduced: the
// mean colours of the two agree (both 4:3, so the preview has no bars).
std::string PreviewAgainstPicture(const std::string& scene, const std::string& picture) {
  const char* script =
      "import sys, io\n"
      "from PIL import Image, ImageStat\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "preview = Image.open(io.BytesIO(data[data.find(b'GIF8'):])).convert('RGB')\n"
      "mean = lambda im: ImageStat.Stat(im).mean\n"
      "p, q = mean(preview), mean(Image.open(sys.argv[2]).convert('RGB'))\n"
      "print(preview.size, 'like the picture' if max(abs(a - b) for a, b in zip(p, q)) < 12 else (p, q))\n";
  std::string output;
  RunProgram({"/usr/bin/python3", "-c", script, scene, picture}, &output, true);
  return output;
}

// Each line of text that is not the render's progress or its last status.
std::vector<std::string> ProgramLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("Rendering to disk : ", 0) != 0 && line.rfind("Render in progress:", 0) != 0 &&
        line.rfind("Finished! - Render time: ", 0) != 0 && line.rfind("Stopped! - Render time: ", 0) != 0)
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(Kor2Process, ABatchRunRendersTheDemoToAPictureAndSavesTheScene) {
  ASSERT_TRUE(ToolPresent("/usr/bin/python3"));
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  std::string output;
  const std::string first = home.File("first.bmp"), second = home.File("second.bmp");
  // Values in the option's own word.
  ASSERT_EQ(RunKor2(home, {"-r", scene, "-o" + first, "-x64", "-y48", "-q1"}, &output), 0) << output;
  // Progress on standard error, then the last status text.
  const std::size_t progress = output.find("Rendering to disk : ");
  ASSERT_NE(progress, std::string::npos) << output;
  // Not a terminal: each whole percent is a line of its own.
  EXPECT_EQ(output.find(" - Press Escape to stop\n", progress), output.find(" - Press Escape to stop", progress))
      << output;
  EXPECT_NE(output.find("Rendering to disk : 100% - "), std::string::npos) << output;
  EXPECT_NE(output.find("Finished! - Render time: "), std::string::npos) << output;
  // Nothing but the program's own lines: no platform notes.
  EXPECT_EQ(ProgramLines(output), std::vector<std::string>{"kor2: wrote " + first}) << output;
  EXPECT_EQ(ReadBack(first), "BMP RGB 64 48\nsky rows differ\n");
  EXPECT_EQ(ReadFileBytes(first)[28], 24);
  EXPECT_TRUE(std::filesystem::exists(home.File("demo.bak")));  // saved, with its backup
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/LASTDRAW.$$$")));
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/LASTDRAW.job")));
  // The scene's preview is the picture just rendered.
  EXPECT_EQ(PreviewAgainstPicture(scene, first), "(160, 120) like the picture\n");
  // One ray a pixel: a second run gives the same bytes, over the picture already there.
  ASSERT_TRUE(WriteFileBytes(second, {'o', 'l', 'd'}));
  ASSERT_EQ(RunKor2(home, {"-r", scene, "-o", second, "-x", "64", "-y", "48", "-q", "1"}, &output), 0) << output;
  EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
}

// Without -x and -y a scene of free width and height renders at its own
// size, which its save keeps; without -o the picture is the scene's own,
// named after the scene in the program's pictures folder.
TEST(Kor2Process, TheScenesOwnSizeAndPicturePath) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  std::string output;
  ASSERT_EQ(RunKor2(home, {"-r", scene, "-x", "32", "-y", "24", "-q", "0"}, &output), 0) << output;
  const std::string picture = home.File("kor/Pictures/demo.bmp");
  EXPECT_NE(output.find("kor2: wrote " + picture + "\n"), std::string::npos) << output;
  EXPECT_EQ(ReadBack(picture).substr(0, 14), "BMP RGB 32 24\n");
  // Values that cannot be used are said, and the scene's own are taken.
  ASSERT_EQ(RunKor2(home, {"-r", scene, "-x", "0", "-y99999", "-q", "9", "-z"}, &output), 0) << output;
  for (const char* warning : {"kor2: warning: -x 0 ignored: a side is 1 to 31999 pixels; the scene's 640 is used",
                              "kor2: warning: -y 99999 ignored: a side is 1 to 31999 pixels; the scene's 480 is used",
                              "kor2: warning: -q 9 ignored", "kor2: warning: unknown option -z ignored"})
    EXPECT_NE(output.find(warning), std::string::npos) << warning << "\n" << output;
  EXPECT_EQ(ReadBack(picture).substr(0, 16), "BMP RGB 640 480\n");
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/Pictures/.bmp")));
}

// -o names a picture to write, never a file to delete: a target that is no
// picture file is refused before anything is touched.
TEST(Kor2Process, WhatONamesIsNeverDeletedAndABadTargetIsRefusedFirst) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  const std::vector<std::uint8_t> sceneBytes = ReadFileBytes(scene);
  const std::string backup = home.File("demo.bak"), folder = home.File("folder.bmp"), pipe = home.File("pipe.bmp");
  const std::string sceneLink = home.File("scene-link.bmp"), deviceLink = home.File("null.bmp");
  ASSERT_TRUE(WriteFileBytes(backup, {'b', 'a', 'k'}));
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(symlink("demo.kor", sceneLink.c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", deviceLink.c_str()), 0);
  struct Case {
    std::string picture;
    std::string says;
  } cases[] = {
      {scene, "it is the scene being rendered"},
      {sceneLink, "it is the scene being rendered"},
      {backup, "it is the scene's backup"},
      {folder, "it is a folder"},
      {pipe, "it is a device, a pipe or a socket, not a file"},
      {deviceLink, "it is a device, a pipe or a socket, not a file"},
      {home.File("out.png"), "a picture's name ends in .bmp, .jpg (or .jpeg), .tga or .gif, or has no extension"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunKor2(home, {"-r", scene, "-o", c.picture, "-x", "32", "-y", "24", "-q", "1"}, &output), 2) << output;
    EXPECT_EQ(output, "kor2: cannot write the picture to " + c.picture + ": " + c.says + "\n");
  }
  EXPECT_EQ(ReadFileBytes(scene), sceneBytes);
  EXPECT_EQ(ReadFileBytes(backup), (std::vector<std::uint8_t>{'b', 'a', 'k'}));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_symlink(sceneLink) && std::filesystem::is_symlink(deviceLink));
  EXPECT_FALSE(std::filesystem::exists(home.File("kor")));  // the program never started
}

// A scene its owner made read-only is not replaced, even by root: the
// picture is still written, and the run says it failed.
TEST(Kor2Process, AReadOnlySceneIsNotSavedAndTheRunSaysSo) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  const std::vector<std::uint8_t> sceneBytes = ReadFileBytes(scene);
  ASSERT_EQ(chmod(scene.c_str(), 0444), 0);
  const std::string picture = home.File("out.bmp");
  std::string output;
  EXPECT_EQ(RunKor2(home, {"-r", scene, "-o", picture, "-x", "32", "-y", "24", "-q", "1"}, &output), 1) << output;
  EXPECT_NE(output.find("kor2: wrote " + picture + "\n"), std::string::npos) << output;
  EXPECT_NE(output.find("kor2: the scene " + scene + " was not saved\n"), std::string::npos) << output;
  EXPECT_EQ(ReadBack(picture).substr(0, 14), "BMP RGB 32 24\n");
  EXPECT_EQ(ReadFileBytes(scene), sceneBytes);
  EXPECT_FALSE(std::filesystem::exists(home.File("demo.bak")));
}

TEST(Kor2Process, TheNameGivenWithOChoosesTheFormat) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  struct Case {
    const char* name;
    const char* reads;
  } cases[] = {{"out.JPG", "JPEG RGB 32 24\n"}, {"out.tga", "TGA RGB 32 24\n"}, {"out.gif", "GIF P 32 24\n"}};
  for (const Case& c : cases) {
    std::string output;
    ASSERT_EQ(RunKor2(home, {"-r", scene, "-o", home.File(c.name), "-x", "32", "-y", "24", "-q", "1"}, &output), 0)
        << output;
    const std::string read = ReadBack(home.File(c.name));
    EXPECT_EQ(read.substr(0, read.find('\n') + 1), c.reads) << c.name;
  }
}

// Runs kor2 as RunKor2 does, sends it signal once its standard error shows
// a progress line, and answers its exit status (-1 when the signal ended
// it); output gets all it wrote.
int InterruptKor2(const TempFolder& home, const std::vector<std::string>& args, std::string* output,
                  int signal = SIGINT, const std::string& progress = "Rendering to disk : ") {
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                   "KOR2_HOME=" + home.File("kor"), "HOME=" + home.Path(),
                                   "XDG_DATA_HOME=" + home.File("data"), "XDG_CONFIG_HOME=" + home.File("config"),
                                   "XDG_RUNTIME_DIR=" + home.Path(), BuildPath("bin/kor2")};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (started != 0) {
    close(fds[0]);
    return -1;
  }
  output->clear();
  bool sent = false;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    output->append(buffer, static_cast<std::size_t>(n));
    if (!sent && output->find(progress) != std::string::npos) sent = kill(pid, signal) == 0;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ctrl+C stops the render; the scene keeps it, and -m completes it to the
// very picture an uninterrupted run makes.
TEST(Kor2Process, ARenderStoppedBySigintIsCompletedByResume) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  const std::string picture = home.File("stopped.bmp"), whole = home.File("whole.bmp");
  const std::vector<std::string> size = {"-x", "320", "-y", "240", "-q", "1"};
  auto with = [&size](std::vector<std::string> args) {
    args.insert(args.end(), size.begin(), size.end());
    return args;
  };
  std::string output;
  ASSERT_EQ(InterruptKor2(home, with({"-r", scene, "-o", picture}), &output), 1) << output;
  EXPECT_NE(output.find("Stopped! - Render time: "), std::string::npos) << output;
  EXPECT_EQ(output.find("Finished!"), std::string::npos) << output;
  EXPECT_NE(output.find("kor2: the render was stopped; kor2 -r -m " + scene + " completes it\n"), std::string::npos)
      << output;
  ASSERT_EQ(RunKor2(home, with({"-r", scene, "-o", picture, "-m"}), &output), 0) << output;
  EXPECT_NE(output.find("Finished! - Render time: "), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/LASTDRAW.$$$")));
  ASSERT_EQ(RunKor2(home, with({"-r", scene, "-o", whole}), &output), 0) << output;
  EXPECT_EQ(ReadFileBytes(picture), ReadFileBytes(whole));
  // Nothing left to resume: nothing renders, and the run says so.
  EXPECT_EQ(RunKor2(home, with({"-r", scene, "-o", home.File("none.bmp"), "-m"}), &output), 1) << output;
  EXPECT_FALSE(std::filesystem::exists(home.File("none.bmp")));
  EXPECT_NE(output.find("kor2: " + scene + " holds no interrupted render to resume; nothing was rendered\n"),
            std::string::npos)
      << output;
}

// A killed run saves nothing and leaves the picture it was to replace:
// -m alone finds the rows it left on disk, beside their record (size,
// quality and picture), and completes the picture from them. The kill waits
// for a fifth of the rows, since the first progress line comes before the
// first row reaches the work file.
TEST(Kor2Process, ARenderKilledBySigkillIsCompletedByResume) {
  TempFolder home;
  const std::string scene = CopyOfDemo(home);
  const std::string picture = home.File("killed.bmp"), whole = home.File("whole.bmp");
  const std::vector<std::string> size = {"-x", "320", "-y", "240", "-q", "1"};
  auto with = [&size](std::vector<std::string> args) {
    args.insert(args.end(), size.begin(), size.end());
    return args;
  };
  std::string output;
  ASSERT_TRUE(WriteFileBytes(picture, {'o', 'l', 'd'}));
  ASSERT_EQ(InterruptKor2(home, with({"-r", scene, "-o", picture}), &output, SIGKILL, "Rendering to disk : 20% "), -1) << output;
  ASSERT_TRUE(std::filesystem::exists(home.File("kor/LASTDRAW.$$$")));
  ASSERT_TRUE(std::filesystem::exists(home.File("kor/LASTDRAW.job")));
  EXPECT_EQ(ReadFileBytes(picture), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  // Rows lie on disk (960 bytes each after the 8 of the header), and only those are not rendered again.
  const std::uintmax_t onDisk = std::filesystem::file_size(home.File("kor/LASTDRAW.$$$"));
  EXPECT_GE(onDisk, 8u + 960u * 40u);
  ASSERT_EQ(RunKor2(home, {"-r", scene, "-m"}, &output), 0) << output;
  EXPECT_NE(output.find("kor2: wrote " + picture + "\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Rendering to disk : 0% "), std::string::npos) << output;
  EXPECT_NE(output.find("Rendering to disk : 100% "), std::string::npos) << output;
  EXPECT_NE(output.find("Finished! - Render time: "), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/LASTDRAW.$$$")));
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/LASTDRAW.job")));
  ASSERT_EQ(RunKor2(home, with({"-r", scene, "-o", whole}), &output), 0) << output;
  EXPECT_EQ(ReadFileBytes(picture), ReadFileBytes(whole));
}

TEST(Kor2Process, UnderAnXServerABatchRunStartsOnXcbAndFailsAlike) {
  ASSERT_TRUE(ToolPresent("/usr/bin/Xvfb")) << "the setup script installs xvfb";
  PrivateXServer server;
  ASSERT_FALSE(server.Display().empty());
  TempFolder home;
  std::string output;
  EXPECT_EQ(RunKor2(home, {"-r", home.File("missing.kor")}, &output, {"DISPLAY=" + server.Display(), "QT_DEBUG_PLUGINS=1"}), 1)
      << output;
  // Qt's plugin log names the one platform library it loaded.
  EXPECT_NE(output.find("platforms/libqxcb.so\" loaded library"), std::string::npos) << output;
  EXPECT_EQ(output.find("platforms/libqoffscreen.so\" loaded library"), std::string::npos);
  EXPECT_NE(output.find("missing.kor"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(home.File("kor/Environment/kor2.env")));
}

}  // namespace
