/*
 * Reads and sets the state of a widget by finding its kind with qobject_cast, which yields null
 * for a null or unrelated widget, so such calls fall through to a default or do nothing.
 */
#include "app/platform/control_values.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

bool ControlChecked(const QWidget* control) {
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  return button && button->isChecked();
}

void CheckControl(QWidget* control, bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const bool exclusive = button->autoExclusive();
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so the flag is off just
    // for setChecked and put back after; checking needs no such step.
    if (!on && exclusive) button->setAutoExclusive(false);
    button->setChecked(on);
    if (!on && exclusive) button->setAutoExclusive(true);
  }
}

void EnableControl(QWidget* control, bool on) {
  if (control) control->setEnabled(on);
}

std::string ControlText(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text().toStdString();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text().toStdString();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text().toStdString();
  return {};
}

void SetControlText(QWidget* control, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(value);
}
