// The program kor2: the command line is read whole before Qt starts (Qt gets
// the program's name only), the display platform is chosen, and a batch run
// installs the answerer that answers every box unseen before any window.
// Standard error carries the program's own lines: Qt's diagnostics show only
// when the user asks Qt for them.
#include <stdlib.h>

#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform/answerer.h"
#include "app/platform/qt_platform.h"
#include "app/shell/command_line.h"
#include "app/shell/display_choice.h"
#include "app/shell/file_association.h"
#include "app/shell/kor_app.h"
#include "app/shell/program_setup.h"

namespace {

QtMessageHandler qtHandler = nullptr;

void KeepQtQuiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  if (qtHandler)
    qtHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args, CurrentFolder());
  for (const std::string& warning : line.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  // Removing the association is all such a line asks: no window, no display.
  if (line.unregister) {
    UnregisterFileTypes(UserDataHome());
    return 0;
  }
  const std::string problem = CommandLineProblem(line);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return TKorApp::kExitBadArguments;
  }
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const DisplayChoice display = ChooseDisplay(getenv("QT_QPA_PLATFORM"), getenv("DISPLAY"), wayland,
                                              WaylandCompositorAnswers(wayland, getenv("XDG_RUNTIME_DIR")));
  if (display.noDisplay && !line.options.batchRender) {
    std::fprintf(stderr, "kor2: no display is available (DISPLAY is not set and no Wayland compositor answers); "
                         "render a scene without one with: kor2 scene.kor -r -o picture\n");
    return TKorApp::kExitBadArguments;
  }
  if (!display.platform.empty()) setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
  if (display.noDisplay) unsetenv("WAYLAND_DISPLAY");  // a dead compositor's name must not reach Qt
  if (!getenv("QT_DEBUG_PLUGINS") && !getenv("QT_LOGGING_RULES")) qtHandler = qInstallMessageHandler(KeepQtQuiet);
  BatchAnswerer batchAnswers;
  if (line.options.batchRender) InstallAnswerer(&batchAnswers);

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  InstallQtPlatform();
  int status;
  {
    TKorApp app(line);
    status = app.Run();
  }
  UninstallQtPlatform();
  InstallAnswerer(nullptr);
  return status;
}
