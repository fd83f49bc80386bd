// The program kor2: the command line is read whole before Qt starts (Qt gets
// the program's name only), the display platform is chosen, and a batch run
// installs the answerer that answers every box unseen before any window.
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform/answerer.h"
#include "app/platform/qt_platform.h"
#include "app/shell/command_line.h"
#include "app/shell/display_choice.h"
#include "app/shell/kor_app.h"
#include "app/shell/program_setup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args, CurrentFolder());
  const std::string problem = CommandLineProblem(line);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return TKorApp::kExitBadArguments;
  }
  const DisplayChoice display = ChooseDisplay(getenv("QT_QPA_PLATFORM"), getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"));
  if (display.noDisplay && !line.options.batchRender) {
    std::fprintf(stderr, "kor2: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                         "render a scene without one with: kor2 scene.kor -r -o picture\n");
    return TKorApp::kExitBadArguments;
  }
  if (!display.platform.empty()) setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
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
