#pragma once
// The panels' tooltips: an event filter on a panel window and each of its
// descendants at installation answers Qt's tooltip requests with the
// panel's text for the control under the cursor (its id; 0 for the panel
// window itself, the panel-wide tip). A descendant without an id asks for
// its nearest ancestor's. Labels can be skipped: they show no tip.
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

class QWidget;

class PanelTooltips final : public QObject {
 public:
  // The text for the control of id at the global cursor position; empty:
  // no tip.
  using TipText = std::function<std::string(int id, QPoint global)>;
  // Installs on panel and its descendants; the filter lives as the panel's child.
  static PanelTooltips* Install(QWidget* panel, TipText text, bool skipLabels);

  // The last text asked for, shown or not.
  const std::string& LastTip() const { return last_; }
  // How many requests it answered.
  int Asked() const { return asked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PanelTooltips(QWidget* panel, TipText text, bool skipLabels);
  QWidget* panel_;
  TipText text_;
  bool skipLabels_;
  std::string last_;
  int asked_ = 0;
};
