#pragma once
// The program folder and its sub-folders, made at first start: the default
// folders of the file dialogs and "Environment" for the settings files.
#include <span>
#include <string>

std::span<const char* const> ProgramSubFolders();
// Makes folder and every sub-folder that is missing; false when one cannot
// be made (or exists as something else).
bool MakeProgramFolders(const std::string& folder);

// "<folder>/Environment/<name>".
std::string EnvironmentFile(const std::string& folder, const char* name);

// Makes path the current folder; 0 on success, else the chdir error.
int SetCurrentFolder(const std::string& path);
// The process's current folder, empty when it cannot be had.
std::string CurrentFolder();
