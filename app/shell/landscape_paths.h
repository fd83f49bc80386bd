#pragma once
// The names File Open, the recent entries, drops and the command line deal
// with: where a scene name is looked for, the backup's name, what the
// recent-files list keeps and which dropped file is a scene.
#include <string>
#include <vector>

// The paths to try, in order: an absolute name once; a relative one in the
// program folder, then in its "Landscapes" folder.
std::vector<std::string> LandscapeCandidates(const std::string& name, const std::string& programFolder);

// The file name (after the last separator of either kind) is "$backup$.kor",
// in any case.
bool IsBackupLandscape(const std::string& path);

// The recent-files entry of an opened path: relative to the program folder
// when inside it, else the path itself; "/" separators.
std::string RecentEntryFor(const std::string& path);

// The text after the name's last "." is exactly "kor".
bool IsDroppedLandscape(const std::string& name);
