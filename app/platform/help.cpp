/*
 * Builds the path of a context's help page and hands requests to open one to the current UI
 * context.
 */
#include "app/platform/help.h"

#include "app/platform/ui_context.h"

std::string HelpPagePath(const std::string& programFolder, int context, HelpBook book) {
  std::string path = programFolder;
  // An empty folder gets no slash, so the path stays relative.
  if (!path.empty() && path.back() != '/') path += '/';
  path += book == HelpBook::Animation ? "help/travo/" : "help/";
  return path + std::to_string(context) + ".html";
}

bool OpenHelp(int context, HelpBook book) {
  if (context == 0) return false;
  return CurrentUiContext().OpenHelp(context, book);
}
