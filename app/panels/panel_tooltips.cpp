/*
 * Answers tooltip requests by turning the widget under the cursor into a control id and asking the
 * panel's callback for the text. Widgets created after Install get no filter.
 */
#include "app/panels/panel_tooltips.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

PanelTooltips::PanelTooltips(QWidget* panel, TipText text, bool skipLabels)
    : QObject(panel), panel_(panel), text_(std::move(text)), skipLabels_(skipLabels) {}

PanelTooltips* PanelTooltips::Install(QWidget* panel, TipText text, bool skipLabels) {
  auto* tips = new PanelTooltips(panel, std::move(text), skipLabels);
  // Tips show whether or not the panel's window is the active one.
  panel->setAttribute(Qt::WA_AlwaysShowToolTips);
  panel->installEventFilter(tips);
  for (QWidget* child : panel->findChildren<QWidget*>()) child->installEventFilter(tips);
  return tips;
}

bool PanelTooltips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  std::string text;
  if (!(skipLabels_ && qobject_cast<QLabel*>(widget))) {
    int id = -1;
    // Climbs until an object name reads as a number or the panel is reached. An unnamed widget
    // inside control 5 yields 5; one directly on the panel yields 0.
    for (QWidget* w = widget; w && id < 0; w = w->parentWidget()) {
      if (w == panel_) id = 0;
      else if (bool ok = false; (w->objectName().toInt(&ok), ok)) id = w->objectName().toInt();
    }
    if (id >= 0) text = text_(id, help->globalPos());
  }
  last_ = text;
  ++asked_;
  if (text.empty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), QString::fromLatin1(text.c_str()), widget);
  // Marks the request as handled, so Qt does not go on to show the widget's own tooltip.
  return true;
}
