/*
 * Builds the shared ends of a dialog layout out of plain Qt widgets, binding the row's buttons to
 * the dialog under their command numbers and handing a group's inner column back for the caller to
 * fill.
 */
#include "app/platform/dialog_buttons.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

#include "app/platform/dialog_kor.h"

void AddOkCancelHelp(TWindow& dialog, QBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}, std::pair{TDialogKor::kIdHelp, "Help"}}) {
    auto* button = new QPushButton(text);
    button->setDefault(id == 1);
    buttons->addWidget(button);
    dialog.Bind(button, id);
  }
  layout->addLayout(buttons);
}

QVBoxLayout* AddGroup(const char* title, QVBoxLayout* column) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  column->addWidget(box);
  return layout;
}

void AddControl(QBoxLayout* layout, QWidget* control) {
  // A QPushButton is a QAbstractButton too, so the second cast keeps it at the full column width.
  if (qobject_cast<QAbstractButton*>(control) && !qobject_cast<QPushButton*>(control))
    layout->addWidget(control, 0, Qt::AlignLeft);
  else
    layout->addWidget(control);
}
