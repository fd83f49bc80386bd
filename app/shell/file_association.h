#pragma once
// The file association, in the freedesktop manner: a desktop entry that
// opens "*.kor" with the program, and a shared-mime-info package naming
// the type, both in the user's data folder. They are rewritten only when
// their text changes; after a change of the type, update-mime-database
// runs on the user's mime folder when it is installed (fixed arguments, no
// shell). Unregistering removes both.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kLandscapeMimeType = "application/x-korvandelmir-landscape";

// $XDG_DATA_HOME when set and absolute, else ~/.local/share.
std::string UserDataHome();

// One argument of an Exec key, quoted as the desktop-entry rules ask and
// escaped as a string value.
std::string DesktopExecArgument(const std::string& argument);

struct AssociationFiles {
  std::string desktopPath, desktopText;
  std::string mimePath, mimeText;
  std::string iconPath;  // hicolor theme, 48 x 48
};
AssociationFiles AssociationFor(const std::string& dataHome, const std::string& programPath);

// Writes what changed; icon: the PNG bytes of the program's icon. Nothing
// is reported: a failure leaves the start-up going.
void RegisterFileTypes(const std::string& dataHome, const std::string& programPath,
                       const std::vector<std::uint8_t>& icon);
void UnregisterFileTypes(const std::string& dataHome);

// Runs the mime database update; false when the tool is missing or failed.
bool UpdateMimeDatabase(const std::string& dataHome);
