#pragma once
// The program's command line. Every argument that begins with "-" is an
// option named by its first letter, lower-cased (the value after the letter
// keeps its case): f full-screen picture size, m resume the interrupted
// render, o output picture, q quality preset, r batch render, x and y the
// picture size. A value option reads its value from the rest of its word;
// with nothing there, -q, -x and -y take the next word when it is a number,
// -o the next word unless it begins with "-". An option that is a leading
// part of "unregister" (at least its letter) removes the file association.
// Every other argument is a word of the scene name, joined by one blank; a
// name whose file part has no dot gets ".kor". Relative scene and picture
// paths are resolved against the folder the program was started in.
#include <cstdint>
#include <string>
#include <vector>

struct CommandLineOptions {
  bool engineFlag = true;  // the flag handed to the engine: new cameras take orientation mode 1
  bool batchRender = false;
  std::int32_t qualityPreset = -1;
  std::int32_t requestedWidth = -1;
  std::int32_t requestedHeight = -1;
  bool resumeRender = false;
  bool fullScreenSize = false;

  bool operator==(const CommandLineOptions&) const = default;
};

struct CommandLine {
  CommandLineOptions options;
  std::string outputPicturePath;
  std::string scene;
  bool unregister = false;
  // -x and -y were given, whatever their values.
  bool widthGiven = false, heightGiven = false;
  // Options the line ignores, each said in one line.
  std::vector<std::string> warnings;

  bool operator==(const CommandLine&) const = default;
};

// args: the arguments after the program's name. startFolder: absolute.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& startFolder);

// Whether token (with its "-") asks to remove the file association.
bool IsUnregisterOption(const std::string& token);

// A side that -x or -y may set.
bool PictureSideUsable(std::int32_t side);

// Why a picture cannot be written at picture while scene is the scene, or
// empty: the scene itself or its backup, a folder, a device or a pipe (also
// through a link), or a name whose extension names no picture format.
std::string OutputPictureProblem(const std::string& picture, const std::string& scene);

// Why the line cannot run, in one line (a missing scene adds the usage
// text), or empty.
std::string CommandLineProblem(const CommandLine& line);
const char* UsageText();
