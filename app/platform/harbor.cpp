#include "app/platform/harbor.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <algorithm>

#include "app/platform/screen_metrics.h"

namespace {

Qt::DockWidgetArea AreaOf(int location) {
  switch (location) {
    case kSiteTop: return Qt::TopDockWidgetArea;
    case kSiteBottom: return Qt::BottomDockWidgetArea;
    case kSiteLeft: return Qt::LeftDockWidgetArea;
    case kSiteRight: return Qt::RightDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
  }
}

int SiteOf(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::TopDockWidgetArea: return kSiteTop;
    case Qt::BottomDockWidgetArea: return kSiteBottom;
    case Qt::LeftDockWidgetArea: return kSiteLeft;
    case Qt::RightDockWidgetArea: return kSiteRight;
    default: return kSiteFloating;
  }
}

// A dock counts as in the harbour from Insert to Remove.
constexpr char kInHarbor[] = "korInHarbor";

}  // namespace

// Refuses the left button's press and double click on a dock while the
// harbour is locked: Qt starts a drag or floats the dock from them.
class HarborLock final : public QObject {
 public:
  explicit HarborLock(THarbor& harbor) : harbor_(harbor) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && harbor_.Locked()) return true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  THarbor& harbor_;
};

THarbor::THarbor(QMainWindow* frame) : frame_(frame), lock_(new HarborLock(*this)) {}

THarbor::~THarbor() { delete lock_; }

void THarbor::Place(QDockWidget* dock, int location, QPoint where, QDockWidget* below) {
  const Qt::DockWidgetArea area = AreaOf(location);
  dock->installEventFilter(lock_);
  dock->setProperty(kInHarbor, true);
  if (area == Qt::NoDockWidgetArea) {
    // A floating dock still needs its place in the frame to dock again.
    if (frame_->dockWidgetArea(dock) == Qt::NoDockWidgetArea) frame_->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
    dock->move(where);
  } else {
    if (below && below != dock && Contains(below) && Location(below) == location) {
      const bool side = location == kSiteLeft || location == kSiteRight;
      frame_->splitDockWidget(below, dock, side ? Qt::Vertical : Qt::Horizontal);
    } else {
      frame_->addDockWidget(area, dock);
    }
    // After it has its place: a dock taken out while floating floats on.
    dock->setFloating(false);
  }
  dock->show();
}

void THarbor::Insert(QDockWidget* dock, int location, QPoint where, QDockWidget* below) {
  if (dock) Place(dock, location, where, below);
}

void THarbor::Move(QDockWidget* dock, int location, QPoint where) {
  if (dock) Place(dock, location, where, nullptr);
}

void THarbor::Remove(QDockWidget* dock) {
  if (!dock || !Contains(dock)) return;
  dock->setProperty(kInHarbor, false);
  dock->removeEventFilter(lock_);
  frame_->removeDockWidget(dock);
}

void THarbor::Insert(TDockableDialog& panel, int location, QPoint where, TDockableDialog* below) {
  if (!panel.HasWindow() && !panel.MakeDock()) return;
  Place(panel.Dock(), location, where, below && below->HasWindow() ? below->Dock() : nullptr);
  panel.Layout(location);
}

void THarbor::Move(TDockableDialog& panel, int location, QPoint where) {
  if (!panel.HasWindow()) return;
  Place(panel.Dock(), location, where, nullptr);
  panel.Layout(location);
}

void THarbor::Remove(TDockableDialog& panel) {
  if (panel.HasWindow()) Remove(panel.Dock());
}

bool THarbor::Contains(const QDockWidget* dock) const {
  return dock && dock->parentWidget() == frame_ && dock->property(kInHarbor).toBool();
}

int THarbor::Location(const QDockWidget* dock) const {
  if (!Contains(dock) || dock->isFloating()) return kSiteFloating;
  return SiteOf(frame_->dockWidgetArea(const_cast<QDockWidget*>(dock)));
}

TDockableDialog::TDockableDialog(TWindow* parent, THarbor& harbor, const char* title)
    : TWindow(parent), harbor_(harbor), title_(title) {}

TDockableDialog::~TDockableDialog() = default;

QDockWidget* TDockableDialog::Dock() const { return static_cast<QDockWidget*>(Widget()); }

QWidget* TDockableDialog::MakeWidget(QWidget*) {
  auto* dock = new QDockWidget(QString::fromLatin1(title_), harbor_.Frame());
  dock->setObjectName(QString::fromLatin1(title_));
  // Hidden by the program's command only: no close box.
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  return dock;
}

void TDockableDialog::SetupWindow() {
  QDockWidget* dock = Dock();
  if (dialog_ && dialog_->Create()) {
    QWidget* panel = dialog_->Widget();
    const QSize size = panel->size();
    // A dialog is a window of its own even on the dock: it becomes the
    // dock's content only as a plain child.
    panel->setParent(dock, Qt::Widget);
    dock->setWidget(panel);
    panel->resize(size);
    panel->show();
  }
  state_.current = Size();
  state_.floatSize = state_.current;
  // The user's moves and floats take the location's size.
  QObject::connect(dock, &QDockWidget::dockLocationChanged, [this] { Layout(harbor_.Location(Dock())); });
  QObject::connect(dock, &QDockWidget::topLevelChanged, [this] { Layout(harbor_.Location(Dock())); });
}

PanelSize TDockableDialog::Size() const {
  const QWidget* panel = dialog_ && dialog_->Widget() ? dialog_->Widget() : Widget();
  if (!panel) return {};
  return {panel->width(), panel->height()};
}

DockPanelState TDockableDialog::State() const {
  DockPanelState state = state_;
  state.current = Size();
  state.tallAtSide = tallAtSide_;
  const QWidget* client = harbor_.Frame() ? harbor_.Frame()->centralWidget() : nullptr;
  state.frameClientHeight = client ? client->height() : 0;
  return state;
}

PanelSize TDockableDialog::ComputeSize(int location, std::optional<PanelSize> dim) const {
  return ComputeDockSize(State(), location, dim, CurrentScreenMetrics());
}

void TDockableDialog::Layout(int location, std::optional<PanelSize> dim) {
  if (!HasWindow()) return;
  DockPanelState state = State();
  const PanelSize size = LayoutDockSize(state, location, dim);
  state_.floatSize = state.floatSize;
  state_.current = size;
  Apply(size, location);
}

void TDockableDialog::Apply(PanelSize size, int location) {
  QDockWidget* dock = Dock();
  // The floating window keeps its caption and frame around the panel.
  const QSize border = dock->widget() ? (dock->size() - dock->widget()->size()).expandedTo(QSize(0, 0)) : QSize();
  if (dialog_ && dialog_->Widget()) dialog_->Widget()->resize(size.width, size.height);
  if (location == kSiteFloating || !harbor_.Contains(dock)) {
    if (dock->isFloating()) dock->resize(QSize(size.width, size.height) + border);
    return;
  }
  // The dock area follows the panel (and the dock's caption and frame
  // around it): its width at a side, its height at an edge.
  QMainWindow* frame = harbor_.Frame();
  const int width = size.width + border.width(), height = size.height + border.height();
  if (location == kSiteLeft || location == kSiteRight) {
    frame->resizeDocks({dock}, {width}, Qt::Horizontal);
    // Qt shares out what the height asked for leaves among the docks named:
    // the others of the side keep the rest, in proportion.
    QList<QDockWidget*> docks;
    QList<int> heights;
    int others = 0, total = dock->height();
    for (QDockWidget* other : frame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
      if (other != dock && other->isVisible() && !other->isFloating() &&
          frame->dockWidgetArea(other) == frame->dockWidgetArea(dock)) {
        docks.append(other);
        heights.append(other->height());
        others += other->height();
        total += other->height();
      }
    const int rest = std::max(total - height, 0);
    for (int& h : heights) h = others > 0 ? h * rest / others : 0;
    docks.append(dock);
    heights.append(height);
    frame->resizeDocks(docks, heights, Qt::Vertical);
  } else {
    frame->resizeDocks({dock}, {height}, Qt::Vertical);
    frame->resizeDocks({dock}, {width}, Qt::Horizontal);
  }
}
