#pragma once
// Answers what would otherwise wait for the user: message boxes (the
// libraries' too), file dialogs, the colour chooser and modal dialogs. With
// an answerer installed nothing is shown; tests install a scripted one, batch
// mode the BatchAnswerer. With none, the installed UiContext shows the box.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The folder chooser: a title and the folder it starts in.
struct FolderRequest {
  std::string title, start;
};

// The input box: caption, prompt, the proposed text and the longest answer.
struct InputRequest {
  std::string caption, prompt, initial;
  int maxLength = 0;
};

// The colour chooser: its caption, the colour it starts on and the sixteen
// custom colours it offers (0x00bbggrr each).
struct ColourRequest {
  std::string caption;
  std::uint32_t initial = 0;
  std::array<std::uint32_t, 16> custom{};
};

struct FileDialogRequest {
  bool save = false;
  std::string title, folder, file, filters;
  // Added to a typed name without one, e.g. "dxf".
  std::string defaultSuffix;
  // A save dialog asks before it names an existing file, unless its caller
  // asks that question itself.
  bool confirmOverwrite = true;
};

class Answerer {
 public:
  virtual ~Answerer() = default;
  // The button pressed (kIdOk...).
  virtual int AnswerBox(const char* caption, const char* text, unsigned flags) = 0;
  // The chosen path; nothing for Cancel.
  virtual std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) = 0;
  // The chosen colour (0x00bbggrr); nothing for Cancel.
  virtual std::optional<std::uint32_t> AnswerColour(const ColourRequest& request) = 0;
  // The chosen folder; nothing for Cancel.
  virtual std::optional<std::string> AnswerFolder(const FolderRequest& request) = 0;
  // The text typed; nothing for Cancel.
  virtual std::optional<std::string> AnswerInput(const InputRequest& request) = 0;
  // Whether a modal dialog of ours runs at all: false cancels it at Execute.
  // runsWork marks the dialogs that carry out work (the render pilot).
  virtual bool RunDialog(const char* resourceName, bool runsWork) = 0;
};

// The installed answerer, or null.
Answerer* CurrentAnswerer();
// Installs answerer (null: none); answers the previous one.
Answerer* InstallAnswerer(Answerer* answerer);

// The button a box's Enter key presses: the MB_DEFBUTTONn'th of its buttons,
// the first when it has fewer.
int DefaultButton(unsigned flags);
// "OK", "Cancel", "Yes", ... for an answer.
const char* AnswerName(int answer);

// Batch mode: every box answers its default button, a file dialog, the
// folder chooser, the input box and the colour chooser cancel, a modal dialog runs only when it runs work; each
// box prints "kor2: text" to standard error, with "(answered Yes)" and the
// like after a question.
class BatchAnswerer final : public Answerer {
 public:
  int AnswerBox(const char* caption, const char* text, unsigned flags) override;
  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;
  std::optional<std::uint32_t> AnswerColour(const ColourRequest& request) override;
  std::optional<std::string> AnswerFolder(const FolderRequest& request) override;
  std::optional<std::string> AnswerInput(const InputRequest& request) override;
  bool RunDialog(const char* resourceName, bool runsWork) override;
};
