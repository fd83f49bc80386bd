#pragma once
// Help: a context id names a page of the help folder under the program
// folder, help/<id>.html; the animation add-on's pages lie in help/travo/.
// Without the page, a box says plainly that no help is installed.
#include <string>

enum class HelpBook { Program, Animation };

// The page of context under programFolder.
std::string HelpPagePath(const std::string& programFolder, int context, HelpBook book);

// Opens context's page through the installed UiContext; context 0 does
// nothing. Answers whether a page was shown.
bool OpenHelp(int context, HelpBook book = HelpBook::Program);
