#pragma once
// The file dialog, the folder chooser, the input box and the colour chooser: the installed answerer answers
// them unseen (tests, batch mode); otherwise Qt's own, non-native dialogs,
// so that they look and behave the same on every desktop.
#include <cstdint>
#include <optional>
#include <string>

#include "app/platform/answerer.h"

// The chosen path; nothing for Cancel. filters: Qt's "Name (*.ext);;..." list.
std::optional<std::string> ChooseFile(const FileDialogRequest& request);
// The chosen folder; nothing for Cancel.
std::optional<std::string> ChooseFolder(const FolderRequest& request);
// The text typed (at most maxLength characters); nothing for Cancel.
std::optional<std::string> InputBox(const InputRequest& request);
class QWidget;

// The chosen colour as 0x00bbggrr; nothing for Cancel. The request's custom
// colours replace Qt's, which it keeps for the whole process, before the
// chooser (or the answerer) sees them. Owned by owner, else the main window.
std::optional<std::uint32_t> ChooseColour(const ColourRequest& request, QWidget* owner = nullptr);
