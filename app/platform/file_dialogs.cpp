/*
 * Asks the user for a file, a folder, a line of text or a colour, and returns nothing when the
 * dialog is cancelled. Each function first lets an installed answerer reply in place of a dialog,
 * so a run without a user does not block. Otherwise it runs Qt's own dialog modally over the main
 * window or a given owner. Paths are converted with the local 8-bit encoding, titles and other
 * texts as Latin-1.
 */
#include "app/platform/file_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include "app/platform/window.h"

namespace {
// Without a main window the dialogs simply have no parent.
QWidget* Owner() { return MainWindow() ? MainWindow()->Widget() : nullptr; }
}  // namespace

std::optional<std::string> ChooseFile(const FileDialogRequest& request) {
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerFileDialog(request);
  QFileDialog dialog(Owner(), QString::fromLatin1(request.title.c_str()), QString::fromLocal8Bit(request.folder.c_str()),
                     QString::fromLatin1(request.filters.c_str()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening requires an existing file.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromLatin1(request.defaultSuffix.c_str()));
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.file.empty()) dialog.selectFile(QString::fromLocal8Bit(request.file.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

std::optional<std::string> ChooseFolder(const FolderRequest& request) {
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerFolder(request);
  const QString folder = QFileDialog::getExistingDirectory(
      Owner(), QString::fromLatin1(request.title.c_str()), QString::fromLocal8Bit(request.start.c_str()),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Qt returns an empty string when the user cancels.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toLocal8Bit().toStdString();
}

std::optional<std::string> InputBox(const InputRequest& request) {
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerInput(request);
  QInputDialog dialog(Owner());
  dialog.setWindowTitle(QString::fromLatin1(request.caption.c_str()));
  dialog.setLabelText(QString::fromLatin1(request.prompt.c_str()));
  dialog.setTextValue(QString::fromLatin1(request.initial.c_str()));
  // Set after the initial text, which Qt cuts if it is longer; a maxLength of 0 or less leaves
  // Qt's own limit.
  if (auto* edit = dialog.findChild<QLineEdit*>(); edit && request.maxLength > 0) edit->setMaxLength(request.maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toLatin1().toStdString();
}

std::optional<std::uint32_t> ChooseColour(const ColourRequest& request, QWidget* owner) {
  // Red is in the lowest byte: 0x8040ff becomes red 255, green 64, blue 128.
  auto colour = [](std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xff), static_cast<int>(c >> 8 & 0xff), static_cast<int>(c >> 16 & 0xff));
  };
  // The custom colours belong to QColorDialog as a whole, not to one dialog, so they are set
  // before it is built.
  for (int i = 0; i < static_cast<int>(request.custom.size()); ++i)
    QColorDialog::setCustomColor(i, colour(request.custom[static_cast<std::size_t>(i)]));
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerColour(request);
  QColorDialog dialog(colour(request.initial), owner ? owner : Owner());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QString::fromLatin1(request.caption.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.selectedColor();
  // Packs the bytes in the order they were read: 255, 64 and 128 give 0x8040ff again.
  return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}
