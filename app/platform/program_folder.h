#pragma once
// The program's folder: every default folder (Bitmaps, Environment, the
// browser's collections) and settings file lies under it, and the program
// hands it to the engine as its base folder. KOR2_HOME when set (tests point
// it at a temporary folder), else $XDG_DATA_HOME/korvandelmir, else
// ~/.local/share/korvandelmir. Never with a trailing separator (except "/");
// the folder is not created here.
#include <string>

std::string ProgramFolder();
