/*
 * Builds the main window around a scene window and passes its events on. The constructor only
 * provides the client object; MakeWidget supplies the Qt frame, and SetupWindow, which needs that
 * frame, puts in the client's widget and the menus. Key presses arrive through a filter on the
 * whole application and are tried as accelerators, while closing and dropped files go to the
 * optional closeQuery_ and dropHandler_. Commands and their enabling are asked of the client
 * first.
 */
#include "app/shell/sdi_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "app/platform/frame_accelerators.h"
#include "app/platform/menu.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/main_accelerators.h"
#include "app/shell/main_menu_table.h"

class FrameWidget final : public QMainWindow {
 public:
  FrameWidget(TSDIDecFrame& frame, QWidget* parent) : QMainWindow(parent), frame_(frame) {
    qApp->installEventFilter(this);
  }
  ~FrameWidget() override { qApp->removeEventFilter(this); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (frame_.CloseRequested())
      event->accept();
    else
      event->ignore();
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<std::string> files;
    // Links to anything but local files are skipped; if none is left, FilesDropped does nothing.
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    frame_.FilesDropped(files);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees the events of every object in the application's main thread. Returning true
    // swallows the key, so false is the answer wherever the key is not ours.
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other top-level windows are left alone, and so are all keys while a modal dialog is
    // open.
    if (!widget || widget->window() != this || QApplication::activeModalWidget()) return false;
    // Once per key: at the focused control, or at the frame when none has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this) return false;
    return TranslateAccelerator(frame_, *static_cast<QKeyEvent*>(event), focus);
  }

 private:
  TSDIDecFrame& frame_;
};

TSDIDecFrame::TSDIDecFrame(TWindow* application, std::unique_ptr<TKorChild> client)
    : TWindow(nullptr), application_(application), client_(std::move(client)) {
  if (!client_) client_ = std::make_unique<TKorChild>(this);
  SetAccelerators(MainAccelerators());
}

TSDIDecFrame::~TSDIDecFrame() {
  menus_.clear();
  // reset makes client_ null before it destroys the object, so a Find or FindEnabler arriving
  // meanwhile does not reach a half-destroyed client.
  client_.reset();
}

QMainWindow* TSDIDecFrame::Frame() const { return static_cast<QMainWindow*>(Widget()); }

QWidget* TSDIDecFrame::MakeWidget(QWidget* parentWidget) {
  auto* frame = new FrameWidget(*this, parentWidget);
  frame->setAcceptDrops(true);
  frame->setWindowTitle(QStringLiteral("Korvandelmir 2"));
  frame->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  return frame;
}

void TSDIDecFrame::SetupWindow() {
  QMainWindow* frame = Frame();
  // The client: the scene window fills the frame between the bars.
  if (client_->Create()) frame->setCentralWidget(client_->Widget());
  // The menu, pop-up by pop-up; nested pop-ups hang from their parent's menu.
  std::vector<TMenu*> open;
  // open is the stack of pop-ups not yet ended: Popup pushes, End pops. The table must be
  // balanced, with items and separators inside a pop-up, as back() of an empty vector is
  // undefined. The raw pointers stay valid while menus_ grows because it holds each menu by
  // unique_ptr.
  for (const MenuEntry& entry : MainMenu()) {
    switch (entry.kind) {
      case MenuEntry::Popup: {
        menus_.push_back(std::make_unique<TMenu>(*this, entry.caption));
        TMenu* menu = menus_.back().get();
        if (open.empty())
          frame->menuBar()->addMenu(menu->Menu());
        else
          open.back()->Menu()->addMenu(menu->Menu());
        open.push_back(menu);
        break;
      }
      case MenuEntry::End: open.pop_back(); break;
      case MenuEntry::Separator: open.back()->AppendSeparator(); break;
      case MenuEntry::Item:
        open.back()->Append(entry.id, entry.caption);
        if (entry.checked) open.back()->Check(entry.id, true);
        break;
    }
  }
}

TMenu* TSDIDecFrame::MenuWith(int id) const {
  // Nested pop-ups are in the same flat list, so one pass finds an item at any depth.
  for (const auto& menu : menus_)
    if (menu->Item(id)) return menu.get();
  return nullptr;
}

TMenu* TSDIDecFrame::MenuTitled(const char* caption) const {
  const QString title = MenuText(caption);
  for (const auto& menu : menus_)
    if (menu->Menu()->title() == title) return menu.get();
  return nullptr;
}

void TSDIDecFrame::FindEnabler(TCommandEnabler& enabler) {
  if (!client_) return;
  // A key asks as its menu item would: to the scene window "non-sender"
  // means a tool-bar palette holding the command, which a key is not.
  TCommandEnabler asked(enabler.Id(), enabler.Flags() & ~TCommandEnabler::kNonSender);
  client_->FindEnabler(asked);
  // Without an answer the caller's enabler is left untouched. Otherwise the state of asked is
  // carried back, check mark and text only when they were set.
  if (!asked.Handled()) return;
  enabler.Enable(asked.Enabled());
  if (asked.Checked()) enabler.SetCheck(*asked.Checked());
  if (asked.Text()) enabler.SetText(*asked.Text());
}

// The first to know the command wins: the scene window, then the application, then the frame's own
// TWindow lookup.
CommandCall TSDIDecFrame::Find(int id, int code) {
  if (client_)
    if (CommandCall call = client_->Find(id, code)) return call;
  if (application_)
    if (CommandCall call = application_->Find(id, code)) return call;
  return TWindow::Find(id, code);
}

// Without a query set, the window may close.
bool TSDIDecFrame::CloseRequested() { return !closeQuery_ || closeQuery_(); }

void TSDIDecFrame::FilesDropped(const std::vector<std::string>& files) {
  if (dropHandler_ && !files.empty()) dropHandler_(files);
}
