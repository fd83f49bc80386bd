#include "app/platform/file_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>

#include "app/platform/window.h"

namespace {
QWidget* Owner() { return MainWindow() ? MainWindow()->Widget() : nullptr; }
}  // namespace

std::optional<std::string> ChooseFile(const FileDialogRequest& request) {
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerFileDialog(request);
  QFileDialog dialog(Owner(), QString::fromLatin1(request.title.c_str()), QString::fromLocal8Bit(request.folder.c_str()),
                     QString::fromLatin1(request.filters.c_str()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromLatin1(request.defaultSuffix.c_str()));
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.file.empty()) dialog.selectFile(QString::fromLocal8Bit(request.file.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) {
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerColour(initial);
  const QColor start(static_cast<int>(initial & 0xff), static_cast<int>(initial >> 8 & 0xff),
                     static_cast<int>(initial >> 16 & 0xff));
  const QColor chosen = QColorDialog::getColor(start, Owner(), QString(), QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}
