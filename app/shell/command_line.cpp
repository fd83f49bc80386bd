#include "app/shell/command_line.h"

#include <cctype>
#include <cstdlib>

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The leading decimal number of text, as the system's atoi reads it; -1
// stays when text starts with no number at all.
std::int32_t ReadNumber(const std::string& text, std::int32_t otherwise) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t digits = i;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) return otherwise;
  long long value = std::strtoll(text.c_str() + i, nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::string Resolve(const std::string& path, const std::string& startFolder) {
  if (path.empty() || path[0] == '/') return path;
  if (startFolder.empty()) return path;
  return startFolder == "/" ? "/" + path : startFolder + "/" + path;
}

bool FileNameHasDot(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

}  // namespace

bool IsUnregisterOption(const std::string& token) {
  static const std::string kWord = "unregister";
  if (token.size() < 2 || token[0] != '-') return false;
  const std::string text = token.substr(1);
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
    if (IsUnregisterOption(arg)) line.unregister = true;
    if (arg.size() < 2) continue;  // "-" alone names no option
    const char letter = Lower(arg[1]);
    std::string value = arg.substr(2);
    const bool takesValue = letter == 'o' || letter == 'q' || letter == 'x' || letter == 'y';
    if (takesValue && value.empty() && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
      value = args[++i];
    switch (letter) {
      case 'f': line.options.fullScreenSize = true; break;
      case 'm': line.options.resumeRender = true; break;
      case 'o': line.outputPicturePath = Resolve(value, startFolder); break;
      case 'q': line.options.qualityPreset = ReadNumber(value, -1); break;
      case 'r': line.options.batchRender = true; break;
      case 'x': line.options.requestedWidth = ReadNumber(value, -1); break;
      case 'y': line.options.requestedHeight = ReadNumber(value, -1); break;
      default: break;
    }
  }
  if (!line.scene.empty()) {
    if (!FileNameHasDot(line.scene)) line.scene += ".kor";
    line.scene = Resolve(line.scene, startFolder);
  }
  return line;
}

const char* UsageText() {
  return "usage: kor2 [scene.kor] [-r] [-m] [-o picture] [-q 0..5] [-x width] [-y height] [-f] [-unregister]";
}

std::string CommandLineProblem(const CommandLine& line) {
  if (line.options.batchRender && line.scene.empty()) return "kor2: -r needs a scene to render\n" + std::string(UsageText());
  return {};
}
