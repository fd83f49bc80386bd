#include "app/panels/attributes.h"

#include <QFont>
#include <QTabBar>
#include <QWidget>

#include "app/platform/harbor.h"

TAttributes::TAttributes(TDockableDialog* host, TKorChild* sceneWindow, int tab)
    : TDialogKorAModal(host, "Attributs", 0), sceneWindow_(sceneWindow), tab_(tab == 1 ? 1 : 0) {}

TAttributes::~TAttributes() = default;

int TAttributes::CurrentTab() const {
  if (const auto* tabs = qobject_cast<const QTabBar*>(Control(kTabsId))) return tabs->currentIndex() == 1 ? 1 : 0;
  return tab_;
}

void TAttributes::SetCurrentTab(int tab) {
  tab_ = tab == 1 ? 1 : 0;
  if (auto* tabs = qobject_cast<QTabBar*>(Control(kTabsId))) tabs->setCurrentIndex(tab_);
}

QWidget* TAttributes::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = TDialogKorAModal::MakeWidget(parentWidget);
  widget->setWindowTitle(QStringLiteral("Attributs"));
  widget->resize(kWidth, kHeight);
  auto* tabs = new QTabBar(widget);
  // Both tabs in the panel's width, in the small type of the system's dialogs.
  QFont font = tabs->font();
  font.setPointSize(8);
  tabs->setFont(font);
  tabs->setUsesScrollButtons(false);
  tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
  tabs->setExpanding(false);
  tabs->addTab(QStringLiteral("Aspect"));
  tabs->addTab(QStringLiteral("Numerics"));
  tabs->setCurrentIndex(tab_);
  tabs->setGeometry(0, 0, kWidth, tabs->sizeHint().height());
  Bind(tabs, kTabsId);
  // The tab is kept when the window goes, for the next one and the settings.
  QObject::connect(tabs, &QTabBar::currentChanged, [this](int index) { tab_ = index == 1 ? 1 : 0; });
  return widget;
}
