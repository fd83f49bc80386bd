#include "app/platform/dialog_buttons.h"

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
