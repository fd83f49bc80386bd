#include "app/shell/kind_browser.h"

#include "app/platform/file_dialogs.h"
#include "app/platform/program_folder.h"

FileDialogRequest KindBrowserRequest(int kind, const std::string& programFolder) {
  static constexpr struct {
    const char* folder;
    const char* filters;
  } kKinds[] = {
      {"Landscapes", "Landscapes (*.kor *.psg)"}, {"Atmospheres", "Atmospheres (*.atm)"},
      {"Materials", "Materials (*.mat)"},         {"Functions", "Functions (*.fnc)"},
      {"Filters", "Filters (*.flt)"},             {"Color maps", "Color maps (*.clr)"},
      {"Objects", "Objects (*.vob)"},             {"Plants", "Vegetation (*.veg)"},
  };
  FileDialogRequest request;
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return request;
  request.folder = programFolder + "/" + kKinds[kind].folder;
  request.filters = kKinds[kind].filters;
  return request;
}

std::optional<std::string> RunKindBrowser(int kind, int cellWidth, int cellHeight, TWindow& owner) {
  (void)cellWidth, (void)cellHeight, (void)owner;  // the visual browser's
  std::optional<std::string> chosen = ChooseFile(KindBrowserRequest(kind, ProgramFolder()));
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}
