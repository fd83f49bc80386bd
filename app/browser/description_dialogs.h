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
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TWindow;

struct FileDialogState {
  std::string description, title;
  std::string kind;  // the three-letter extension
};

// The preview form of an element's open dialog: the box 10449 "Enable
// preview" and the place 10103 of the kind's preview control, in a group of
// its own. read fills the kind's temporary item, and the control, from the
// file under the cursor with the header's texts (false: not one of the
// kind's files). The box opens showing the kind's stored flag, and a click
// on it stores its state there.
struct LoadPreviewForm {
  std::string folder;  // the kind's own (the generic dialogs' when empty)
  std::string groupTitle;
  QSize place;
  std::uint8_t* flag = nullptr;
  bool texts = true;  // the Title and Description groups (pictures have none)
  std::function<QWidget*(QWidget* place)> make;
  std::function<bool(const std::string& path, std::string& description, std::string& title)> read;
};

class DescriptionFileDialog : public QFileDialog {
 public:
  static constexpr int kIdTitle = 10387, kIdDescription = 10386;
  static constexpr int kIdPreviewBox = 10449, kIdPreviewPlace = 10103, kIdPreviewGroup = 10388;

  // filterId: the string-table list (15000 ...); folder: the kind's unless
  // one is given.
  DescriptionFileDialog(QWidget* owner, const std::string& caption, const std::string& kind, int filterId, bool save,
                        const std::string& folder = {});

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

  // Open dialogs: the element's preview form, before the dialog runs.
  void SetLoadPreview(LoadPreviewForm form);
  QCheckBox* PreviewBox() const { return previewBox_; }
  QWidget* PreviewControl() const { return previewControl_; }

 private:
  void ShowPreview();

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
  QWidget* added_ = nullptr;
  LoadPreviewForm preview_;
  QCheckBox* previewBox_ = nullptr;
  QWidget* previewControl_ = nullptr;
  bool previewRead_ = false;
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
// The same with the kind's preview form (an answerer answers as without).
bool OpenFileWithPreview(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file,
                         const LoadPreviewForm& form);
// True when the user chose a name (".kind" added when none is typed); the
// typed description and title are copied out (either may be null) and the
// kind's collections invalidated. The Title starts with itemName (the saved
// object's or material's name; empty for the other kinds). Nothing is
// written; the caller asks before overwriting. folder: the element kinds'
// own (empty: the generic dialogs' folder for kind).
bool SaveFileWithDescription(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file,
                             std::string* description, std::string* title, const std::string& itemName = {},
                             const std::string& folder = {});
