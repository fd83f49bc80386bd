#pragma once
// The open and save dialogs of the system's own files: Qt's non-native file
// dialog with the template's controls beside it. "LoadDescr" shows the
// title and description stored in the header of the file under the cursor;
// "SaveDescr" lets the user type them (saving over a file of the kind starts
// from its texts). Each running dialog keeps its own state; the hooks act on
// start, on each change of the current file and on confirmation.
//
// Texts are Latin-1 as the headers store them (other characters become '?'),
// a typed line break CR LF; the description is cut to 999 bytes, the title
// to 23. With an answerer installed the answer is the file chosen, as if the
// user picked it and typed nothing.
#include <QFileDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TWindow;

struct FileDialogState {
  std::string description, title;
  std::string kind;  // the three-letter extension
};

class DescriptionFileDialog : public QFileDialog {
 public:
  static constexpr int kIdTitle = 10387, kIdDescription = 10386;

  // filterId: the string-table list (15000 ...); folder: the kind's.
  DescriptionFileDialog(QWidget* owner, const std::string& caption, const std::string& kind, int filterId, bool save);

  // The hooks. A save of an item (object, material) starts with its name as
  // the title.
  void Start(const std::string& itemName = {});
  void SelectionChanged(const QString& path);
  void Confirm();

  const FileDialogState& State() const { return state_; }
  QLabel* TitleLabel() const { return titleLabel_; }
  QLabel* DescriptionLabel() const { return descriptionLabel_; }
  QLineEdit* TitleEdit() const { return titleEdit_; }
  QPlainTextEdit* DescriptionEdit() const { return descriptionEdit_; }

  void accept() override;

 private:
  // Puts the pair's split patterns on the view, after Qt's own reading of
  // the label (which keeps them joined).
  void ApplyFilter(int index);
  void ShowTexts();

  FileDialogState state_;
  bool save_;
  int filterId_;
  QLabel* titleLabel_ = nullptr;
  QLabel* descriptionLabel_ = nullptr;
  QLineEdit* titleEdit_ = nullptr;
  QPlainTextEdit* descriptionEdit_ = nullptr;
};

// The header texts of path as a file of kind; false (texts empty) when it is
// missing, of another kind or damaged.
bool ReadHeaderTexts(const std::string& path, const std::string& kind, std::string& description, std::string& title);
// A typed text as a header stores it: Latin-1, line breaks CR LF, at most
// limit bytes.
std::string HeaderText(const QString& typed, std::size_t limit);
// A header text for display.
QString DisplayText(const std::string& stored);
// The list of filterId in Qt's form, labels as they are.
QString QtFilterList(int filterId);

// True when the user chose a file (its path in file, which holds the initial
// name on entry); the file is not read.
bool OpenFileWithDescription(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file);
// True when the user chose a name (".kind" added when none is typed); the
// typed description and title are copied out (either may be null) and the
// kind's collections invalidated. The Title starts with itemName (the saved
// object's or material's name; empty for the other kinds). Nothing is
// written; the caller asks before overwriting.
bool SaveFileWithDescription(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file,
                             std::string* description, std::string* title, const std::string& itemName = {});
