/*
 * Registers the program's file type in the user's data folder and takes it back. AssociationFor
 * works out paths and texts without touching the disk, so registering and unregistering name the
 * same files. WriteIfChanged compares before it writes, and its answer for the MIME package
 * decides whether UpdateMimeDatabase runs. Errors are not passed on to the caller of either
 * operation.
 */
#include "app/shell/file_association.h"

#include <errno.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "app/scene/save_file.h"
#include "app/shell/descriptor_io.h"

extern char** environ;

namespace {

// A file that can't be opened reads as empty, so it differs from any text to be written and gets
// written again.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when the file was (re)written.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  // The error_code overloads don't throw. A folder that can't be made shows up as a failed save,
  // which returns false like an unchanged file.
  std::error_code error;
  if (fs::exists(path, error) && ReadWhole(path) == text) return false;
  fs::create_directories(fs::path(path).parent_path(), error);
  return SaveFile(path, [&](TDataStream&, int file) { return WriteAll(file, text.data(), text.size()); }) ==
         SaveResult::kSaved;
}

// Works character by character on the source, so the ampersands it puts in are not escaped again.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string UserDataHome() {
  const char* xdg = getenv("XDG_DATA_HOME");
  // The XDG rules call for an absolute path; a relative one is ignored.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "") + "/.local/share";
}

// Escapes in two layers whose order matters: the quoting adds backslashes, and the second pass
// must double those too. /opt/$HOME is put in quotes with a backslash before the $, and that
// backslash then becomes two.
std::string DesktopExecArgument(const std::string& argument) {
  static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  // A percent sign alone needs no quotes, only the doubling below. An empty argument does need
  // them, or it would vanish from the line.
  if (argument.find_first_of(kReserved) == std::string::npos && !argument.empty()) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  // Then the rules of every string value: backslashes doubled, and '%' is a
  // field code unless doubled.
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

AssociationFiles AssociationFor(const std::string& dataHome, const std::string& programPath) {
  AssociationFiles files;
  files.desktopPath = dataHome + "/applications/korvandelmir.desktop";
  files.mimePath = dataHome + "/mime/packages/korvandelmir.xml";
  files.iconPath = dataHome + "/icons/hicolor/48x48/apps/korvandelmir.png";
  std::ostringstream desktop;
  // The %f is added outside DesktopExecArgument, which would double its percent sign and turn it
  // into plain text.
  desktop << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=Korvandelmir\n"
          << "Comment=Compose and render natural 3D landscapes\n"
          << "Exec=" << DesktopExecArgument(programPath) << " %f\n"
          << "Icon=korvandelmir\n"
          << "MimeType=" << kLandscapeMimeType << ";\n"
          << "Categories=Graphics;3DGraphics;\n"
          << "Terminal=false\n";
  files.desktopText = desktop.str();
  std::ostringstream mime;
  // The icon name here is the icon file's name without folder and extension, which is how an icon
  // theme looks it up.
  mime << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
       << "  <mime-type type=\"" << XmlEscaped(kLandscapeMimeType) << "\">\n"
       << "    <comment>Korvandelmir landscape</comment>\n"
       << "    <icon name=\"korvandelmir\"/>\n"
       << "    <glob pattern=\"*.kor\"/>\n"
       << "  </mime-type>\n"
       << "</mime-info>\n";
  files.mimeText = mime.str();
  return files;
}

bool UpdateMimeDatabase(const std::string& dataHome) {
  const std::string folder = dataHome + "/mime";
  // The folder is an argument of its own, so spaces in it need no quoting. The list must end in a
  // null pointer.
  const char* argv[] = {"update-mime-database", folder.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads nothing and its normal output is dropped; its error output still goes where
  // ours goes.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  pid_t child = 0;
  // Looks the tool up in PATH. A missing tool may show here as an error number or later as exit
  // status 127, and either gives false.
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  // Blocks until the tool has ended; a signal that interrupts the wait only starts it again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RegisterFileTypes(const std::string& dataHome, const std::string& programPath,
                       const std::vector<std::uint8_t>& icon) {
  const AssociationFiles files = AssociationFor(dataHome, programPath);
  WriteIfChanged(files.desktopPath, files.desktopText);
  if (!icon.empty()) WriteIfChanged(files.iconPath, std::string(icon.begin(), icon.end()));
  // Only the type's text matters to the database: a program that has moved gets a new desktop
  // entry but no update run.
  if (WriteIfChanged(files.mimePath, files.mimeText)) UpdateMimeDatabase(dataHome);
}

void UnregisterFileTypes(const std::string& dataHome) {
  // The program path goes only into the desktop text, so an empty one still gives the right paths.
  const AssociationFiles files = AssociationFor(dataHome, "");
  std::error_code error;
  std::filesystem::remove(files.desktopPath, error);
  // True only when a file was really removed, so a second call doesn't run the tool again.
  const bool hadType = std::filesystem::remove(files.mimePath, error);
  if (hadType) UpdateMimeDatabase(dataHome);
}
