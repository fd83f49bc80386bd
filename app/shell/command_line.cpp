/*
 * Turns the program's arguments into a CommandLine and then says whether that line can run.
 * ParseCommandLine walks the words once, collecting scene words, option values and warnings, and
 * completes the scene name only after the last word. It does not touch the disk;
 * CommandLineProblem does that later through OutputPictureProblem, which expects the paths already
 * resolved against the start folder.
 */
#include "app/shell/command_line.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/render/picture_writer.h"
#include "app/scenewindow/scene_save.h"

namespace {

// tolower is undefined for negative values, which a plain char can hold for bytes above 127.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The leading decimal number of text, as the system's atoi reads it; -1
// stays when text starts with no number at all.
std::int32_t ReadNumber(const std::string& text, std::int32_t otherwise) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t digits = i;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) return otherwise;
  // strtoll stops at the first character that is no digit, so "12px" gives 12, and it saturates on
  // overflow, so the clamps below also hold for endless digits.
  long long value = std::strtoll(text.c_str() + i, nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::string Resolve(const std::string& path, const std::string& startFolder) {
  if (path.empty() || path[0] == '/') return path;
  if (startFolder.empty()) return path;
  // Plain joining, with nothing normalised: "./scene.old" becomes "/start/./scene.old". The root
  // folder is a case of its own to avoid a double slash.
  return startFolder == "/" ? "/" + path : startFolder + "/" + path;
}

// A whole word that the number options take as their value.
bool IsNumber(const std::string& word) {
  // Stricter than ReadNumber: a sign alone or "12px" is no number here, so such a word after "-x"
  // is left to be read on its own, while "-x12px" still gives 12.
  std::size_t i = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
  if (i >= word.size()) return false;
  for (; i < word.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

bool FileNameHasDot(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // Looks behind the last slash only, so the dot in "dir.v2/scene" does not count.
  return path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

}  // namespace

bool IsUnregisterOption(const std::string& token) {
  static const std::string kWord = "unregister";
  if (token.size() < 2 || token[0] != '-') return false;
  const std::string text = token.substr(1);
  // The length check keeps the loop inside kWord: "-unregisters" fails here, "-ux" at its second
  // letter.
  if (text.size() > kWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != kWord[i]) return false;
  return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& startFolder) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      if (!line.scene.empty()) line.scene += ' ';
      line.scene += arg;
      continue;
    }
    // Comes before the letters are told apart, because "u" is no case of the switch and would end
    // as an unknown option.
    if (IsUnregisterOption(arg)) {
      line.unregister = true;
      continue;
    }
    if (arg.size() < 2) continue;  // "-" alone names no option
    const char letter = Lower(arg[1]);
    std::string value = arg.substr(2);
    // Without a value in its own word, a number option takes the next word
    // when that is a number, and -o the next word that is no option: a
    // scene name after "-q" stays the scene's.
    if (value.empty() && i + 1 < args.size()) {
      const std::string& next = args[i + 1];
      const bool numberOption = letter == 'q' || letter == 'x' || letter == 'y';
      // Taking the next word also moves i past it, so it cannot become a scene word. In "-x -y
      // 480" the word after "-x" is no number, so the width stays -1 and "-y" gets 480; in "-x -5"
      // the -5 is taken as the width.
      if ((numberOption && IsNumber(next)) || (letter == 'o' && !next.empty() && next[0] != '-')) value = args[++i];
    }
    // The form used in the preset's warning, with a lower-case letter and one blank: "-Q9" is
    // shown as "-q 9".
    const std::string shown = "-" + std::string(1, letter) + (value.empty() ? "" : " " + value);
    switch (letter) {
      case 'f': line.options.fullScreenSize = true; break;
      case 'm': line.options.resumeRender = true; break;
      case 'o':
        if (value.empty()) line.warnings.push_back("kor2: warning: -o names no picture; ignored");
        else line.outputPicturePath = Resolve(value, startFolder);
        break;
      case 'q':
        line.options.qualityPreset = ReadNumber(value, -1);
        // Only the warning is made here; a 9 stays in qualityPreset as it was read.
        if (line.options.qualityPreset < 0 || line.options.qualityPreset > 5)
          line.warnings.push_back("kor2: warning: " + shown +
                                  " ignored: the preset is a number from 0 to 5; the scene's render settings are used");
        break;
      case 'r': line.options.batchRender = true; break;
      case 'x':
        line.options.requestedWidth = ReadNumber(value, -1);
        // Tells "-x" with an unreadable value from no "-x" at all, as both leave -1.
        line.widthGiven = true;
        break;
      case 'y':
        line.options.requestedHeight = ReadNumber(value, -1);
        line.heightGiven = true;
        break;
      default: line.warnings.push_back("kor2: warning: unknown option " + arg + " ignored"); break;
    }
  }
  if (!line.scene.empty()) {
    // The extension waits until all words are joined, otherwise "my scene" could be tested for a
    // dot halfway.
    if (!FileNameHasDot(line.scene)) line.scene += ".kor";
    line.scene = Resolve(line.scene, startFolder);
  }
  return line;
}

// Both ends are excluded: 1 and 31999 are the outermost sides accepted.
bool PictureSideUsable(std::int32_t side) { return side > 0 && side < 32000; }

const char* UsageText() {
  return "usage: kor2 [scene.kor] [-r] [-m] [-o picture] [-q 0..5] [-x width] [-y height] [-f] [-unregister]";
}

std::string OutputPictureProblem(const std::string& picture, const std::string& scene) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Through links: what the picture would replace is what they point to.
  const fs::path target = fs::weakly_canonical(picture, error);
  // The comparison with the scene comes before the check of the name, so that naming the scene
  // itself gives this reason and not a complaint about its extension.
  if (!scene.empty() && !error) {
    std::error_code sceneError, backupError;
    const fs::path scenePath = fs::weakly_canonical(scene, sceneError);
    const fs::path backup = fs::weakly_canonical(BackupName(scene), backupError);
    if (!sceneError && target == scenePath) return "it is the scene being rendered";
    if (!backupError && target == backup) return "it is the scene's backup";
  }
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder. When it fails, as for a new
  // file, only the name is left to judge.
  if (stat(picture.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is a device, a pipe or a socket, not a file";
  }
  if (PictureFormatOfName(picture) < 0) return "a picture's name ends in .bmp, .jpg (or .jpeg), .tga or .gif, or has no extension";
  return {};
}

std::string CommandLineProblem(const CommandLine& line) {
  // Only a batch render needs a scene; without -r an empty line is fine.
  if (line.options.batchRender && line.scene.empty()) return "kor2: -r needs a scene to render\n" + std::string(UsageText());
  if (!line.outputPicturePath.empty()) {
    const std::string why = OutputPictureProblem(line.outputPicturePath, line.scene);
    if (!why.empty()) return "kor2: cannot write the picture to " + line.outputPicturePath + ": " + why;
  }
  return {};
}
