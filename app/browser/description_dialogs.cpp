/*
 * Runs the file dialogs that show or edit the title and description stored in a file's header. The
 * three entry functions at the end share one runner, which either asks the current answerer or
 * shows a DescriptionFileDialog, Qt's own dialog with extra rows. In the dialog, selecting a file
 * reads its texts into the state and shows them; accepting a save reads the edits back into the
 * state before it is handed out. Stored texts are Latin-1 with "\r\n" line ends, while widgets use
 * "\n", so texts pass through HeaderText or DisplayText between the two.
 */
#include "app/browser/description_dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/browser/browser_kinds.h"
#include "app/browser/item_preview.h"
#include "app/platform/answerer.h"
#include "app/platform/filter_texts.h"
#include "app/platform/window.h"
#include "app/scene/data_stream.h"
#include "app/scene/file_header.h"
#include "app/shell/kind_table.h"

namespace {

// The layout makes the group the parent of content, so a label's parentWidget() is its group;
// SetLoadPreview relies on that to hide both at once. The group itself has no owner until the
// caller adds it to a layout.
QGroupBox* Group(const char* title, QWidget* content) {
  auto* group = new QGroupBox(title);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(content);
  return group;
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Looks at the last path component only: in "/a.b/sky" the dot lies before the slash and does not
// count. A dot right after the slash, as in "/a/.sky", starts a hidden file's name and is no
// extension either.
bool HasExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// Falls back to the main window, and to null, a dialog without a parent, when there is none.
QWidget* OwnerOf(TWindow* window) {
  if (window && window->Widget()) return window->Widget();
  return MainWindow() ? MainWindow()->Widget() : nullptr;
}

}  // namespace

bool ReadHeaderTexts(const std::string& path, const std::string& kind, std::string& description, std::string& title) {
  // Cleared before any check, so a folder or a missing file leaves both texts empty;
  // SelectionChanged counts on this when it ignores the answer.
  description.clear();
  title.clear();
  if (!IsRegularFile(path)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  TDataStream stream;
  stream.AttachFile(fd);
  const bool ok = ReadFileHeader(stream, HeaderTagFor(kind.c_str()), &description, &title) != 0;
  close(fd);
  return ok;
}

std::string HeaderText(const QString& typed, std::size_t limit) {
  QString text = typed;
  // Existing pairs are reduced to "\n" first, or the next step would turn "\r\n" into "\r\r\n".
  // The limit applies to the stored bytes: "a\nb" has 3 characters but counts as 4.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  std::string bytes = text.toLatin1().toStdString();
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

QString DisplayText(const std::string& stored) {
  QString text = QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size()));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

QString QtFilterList(int filterId) {
  QStringList list;
  // Only the labels go to Qt, joined with the ";;" it expects between filters; the patterns are
  // set separately in ApplyFilter.
  for (const FilterPair& pair : FilterTextPairs(filterId)) list << QString::fromLatin1(pair.label.c_str());
  return list.join(QLatin1String(";;"));
}

DescriptionFileDialog::DescriptionFileDialog(QWidget* owner, const std::string& caption, const std::string& kind,
                                             int filterId, bool save, const std::string& folder)
    : QFileDialog(owner, QString::fromLatin1(caption.c_str()),
                  QString::fromLocal8Bit((folder.empty() ? InitialFolderFor(kind) : folder).c_str()),
                  QtFilterList(filterId)),
      save_(save),
      filterId_(filterId) {
  state_.kind = kind;
  // Must come first among the settings: the rows added below and the searches for child widgets
  // need Qt's own widgets, which a native dialog does not have.
  setOption(QFileDialog::DontUseNativeDialog);
  // The program asks before it overwrites.
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save may name a file that does not exist yet; a load must pick one that does.
  setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save) setDefaultSuffix(QString::fromLatin1(kind.c_str()));

  auto* added = added_ = new QWidget;
  auto* layout = new QVBoxLayout(added);
  layout->setContentsMargins(0, 0, 0, 0);
  if (save) {
    titleEdit_ = new QLineEdit;
    titleEdit_->setMaxLength(23);
    titleEdit_->setObjectName(QString::number(kIdTitle));
    descriptionEdit_ = new QPlainTextEdit;
    descriptionEdit_->setObjectName(QString::number(kIdDescription));
    descriptionEdit_->setFixedHeight(descriptionEdit_->fontMetrics().lineSpacing() * 4);
    layout->addWidget(Group("Title", titleEdit_));
    layout->addWidget(Group("Description", descriptionEdit_));
  } else {
    titleLabel_ = new QLabel;
    titleLabel_->setObjectName(QString::number(kIdTitle));
    descriptionLabel_ = new QLabel;
    descriptionLabel_->setObjectName(QString::number(kIdDescription));
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    descriptionLabel_->setFixedHeight(descriptionLabel_->fontMetrics().lineSpacing() * 2);
    layout->addWidget(Group("Title", titleLabel_));
    layout->addWidget(Group("Description", descriptionLabel_));
  }
  // Qt's dialog lays itself out in a grid. The widget takes a new row below the last and, with a
  // span of -1, all the columns, and the dialog becomes its owner.
  if (auto* grid = qobject_cast<QGridLayout*>(this->layout())) grid->addWidget(added, grid->rowCount(), 0, 1, -1);

  if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    // Qt shows labels simplified; ours keep their double spaces.
    const std::vector<FilterPair> pairs = FilterTextPairs(filterId);
    // Bounded by both lists, as the box and the pairs need not have the same length.
    for (int i = 0; i < types->count() && i < static_cast<int>(pairs.size()); ++i)
      types->setItemText(i, QString::fromLatin1(pairs[static_cast<std::size_t>(i)].label.c_str()));
    connect(types, &QComboBox::currentIndexChanged, this, [this](int index) { ApplyFilter(index); });
  }
  // No index change is signalled for the filter that is selected from the start, so it is applied
  // by hand.
  ApplyFilter(0);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { SelectionChanged(path); });
}

void DescriptionFileDialog::ApplyFilter(int index) {
  const std::vector<FilterPair> pairs = FilterTextPairs(filterId_);
  auto* model = findChild<QFileSystemModel*>();
  // An index of -1, which a combo box reports when nothing is selected, leaves the current
  // patterns in place.
  if (!model || index < 0 || index >= static_cast<int>(pairs.size())) return;
  QStringList patterns;
  for (const std::string& p : pairs[static_cast<std::size_t>(index)].patterns) patterns << QString::fromLatin1(p.c_str());
  model->setNameFilters(patterns);
}

void DescriptionFileDialog::Start(const std::string& itemName) {
  // Only the element kinds' saves (material, object) start from a name.
  if (!save_ || itemName.empty()) return;
  state_.title = HeaderText(QString::fromLatin1(itemName.c_str()), kHeaderNameLimit);
  titleEdit_->setText(DisplayText(state_.title));
}

void DescriptionFileDialog::SelectionChanged(const QString& path) {
  const std::string file = path.toLocal8Bit().toStdString();
  if (save_) {
    // Read into locals because a failed read clears its outputs; the state must keep the texts
    // already there.
    std::string description, title;
    // Another kind or a damaged header leaves the edits as they are.
    if (!ReadHeaderTexts(file, state_.kind, description, title)) return;
    state_.description = description;
    state_.title = title;
  } else if (preview_.read) {
    // Folders are reported here too, so the form's reader is called for plain files only. The
    // result is kept for ShowPreview, which runs again when the box is toggled.
    previewRead_ = QFileInfo(path).isFile() && preview_.read(file, state_.description, state_.title);
    if (!previewRead_) state_.description.clear(), state_.title.clear();
    ShowPreview();
  } else {
    ReadHeaderTexts(file, state_.kind, state_.description, state_.title);
  }
  ShowTexts();
}

void DescriptionFileDialog::SetLoadPreview(LoadPreviewForm form) {
  // Works once per dialog, for loads only, and needs both functions: one makes the control, the
  // other reads a file into it.
  if (save_ || previewBox_ || !form.make || !form.read) return;
  // The form is moved from here, so everything below, and the handler connected at the end, must
  // use preview_.
  preview_ = std::move(form);
  auto* group = new QGroupBox(QString::fromLatin1(preview_.groupTitle.c_str()));
  group->setObjectName(QString::number(kIdPreviewGroup));
  auto* row = new QHBoxLayout(group);
  previewBox_ = new QCheckBox(QStringLiteral("Enable preview"));
  previewBox_->setObjectName(QString::number(kIdPreviewBox));
  previewBox_->setChecked(preview_.flag && *preview_.flag);
  auto* place = new QWidget;
  place->setObjectName(QString::number(kIdPreviewPlace));
  place->setFixedSize(preview_.place);
  row->addWidget(previewBox_);
  row->addWidget(place);
  row->addStretch(1);
  if (auto* layout = qobject_cast<QVBoxLayout*>(added_->layout())) layout->insertWidget(0, group);
  previewControl_ = preview_.make(place);
  // Hides the groups around the labels, so that no empty frames remain.
  if (!preview_.texts && titleLabel_) {
    titleLabel_->parentWidget()->hide();
    descriptionLabel_->parentWidget()->hide();
  }
  ShowPreview();
  // Connected after setChecked, so setting the initial state does not write to the flag. The flag
  // belongs to the caller and must outlive the dialog; this is how the choice carries over to the
  // next one.
  connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (preview_.flag) *preview_.flag = on ? 1 : 0;
    ShowPreview();
  });
}

void DescriptionFileDialog::ShowPreview() {
  // Needs a file that was read as well as the flag switched on; without a flag the control stays
  // hidden.
  if (previewControl_) previewControl_->setVisible(previewRead_ && preview_.flag && *preview_.flag);
}

void DescriptionFileDialog::ShowTexts() {
  if (save_) {
    titleEdit_->setText(DisplayText(state_.title));
    descriptionEdit_->setPlainText(DisplayText(state_.description));
  } else {
    titleLabel_->setText(DisplayText(state_.title));
    descriptionLabel_->setText(DisplayText(state_.description));
  }
}

void DescriptionFileDialog::Confirm() {
  if (!save_) return;
  // Taken from the edits, not from the last selected file, so what the user typed wins. Both texts
  // are cut to the header's limits here.
  state_.description = HeaderText(descriptionEdit_->toPlainText(), kHeaderDescriptionLimit);
  state_.title = HeaderText(titleEdit_->text(), kHeaderNameLimit);
}

void DescriptionFileDialog::accept() {
  // Runs before the base class because that call can end the dialog, after which State() is read.
  // Should the dialog stay open, the next accept simply reads the edits again.
  Confirm();
  QFileDialog::accept();
}

namespace {

// Runs the dialog, or asks the answerer; the chosen path, empty for Cancel.
// state.title holds the saved item's name, which the Title starts with.
bool RunDescriptionDialog(TWindow* window, const char* caption, const char* kind, int filterId, bool save,
                          std::string& file, FileDialogState& state, const LoadPreviewForm* form = nullptr,
                          const std::string& folder = {}) {
  // With an answerer present no dialog is created, so this branch repeats by hand what the dialog
  // would do: the starting folder, the default suffix and the texts of an existing file.
  if (Answerer* answerer = CurrentAnswerer()) {
    FileDialogRequest request;
    request.save = save;
    request.title = caption;
    request.folder = folder.empty() ? InitialFolderFor(kind) : folder;
    request.file = file;
    request.filters = QtFilterList(filterId).toStdString();
    if (save) request.defaultSuffix = kind;
    request.confirmOverwrite = false;
    std::optional<std::string> chosen = answerer->AnswerFileDialog(request);
    if (!chosen || chosen->empty()) return false;
    // With kind "atm", "/tmp/sky" becomes "/tmp/sky.atm" while "/tmp/sky.txt" stays as it is.
    if (save && !HasExtension(*chosen)) *chosen += std::string(".") + kind;
    state.kind = kind;
    // A file of the kind gives its texts; any other name keeps the start's.
    std::string description, title;
    if (save && ReadHeaderTexts(*chosen, kind, description, title)) state.description = description, state.title = title;
    file = *chosen;
    return true;
  }
  DescriptionFileDialog dialog(OwnerOf(window), caption, kind, filterId, save, folder);
  if (form) dialog.SetLoadPreview(*form);
  dialog.Start(state.title);
  if (!file.empty()) dialog.selectFile(QString::fromLocal8Bit(file.c_str()));
  // file and state are written only after this test, so Cancel leaves the caller's path as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file = dialog.selectedFiles().front().toLocal8Bit().toStdString();
  state = dialog.State();
  return true;
}

}  // namespace

bool OpenFileWithDescription(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file) {
  FileDialogState state;
  return RunDescriptionDialog(window, caption, kind, filterId, false, file, state);
}

bool OpenFileWithPreview(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file,
                         const LoadPreviewForm& form) {
  FileDialogState state;
  return RunDescriptionDialog(window, caption, kind, filterId, false, file, state, &form, form.folder);
}

bool SaveFileWithDescription(TWindow* window, const char* caption, const char* kind, int filterId, std::string& file,
                             std::string* description, std::string* title, const std::string& itemName,
                             const std::string& folder) {
  FileDialogState state;
  // The item's name travels in the state's title, from which the dialog fills its edit; with an
  // answerer it stays the title unless the chosen file has texts of its own.
  state.title = HeaderText(QString::fromLatin1(itemName.c_str()), kHeaderNameLimit);
  if (!RunDescriptionDialog(window, caption, kind, filterId, true, file, state, nullptr, folder)) return false;
  // Either output may be null, and neither is touched on Cancel.
  if (description) *description = state.description;
  if (title) *title = state.title;
  // Marks the kind's collections as unverified once a path is chosen; this function itself does
  // not write the file.
  InvalidateCollections(BrowserKindOf(kind));
  return true;
}
