#pragma once
// The main frame: a decorated frame window over QMainWindow with the scene
// window as its client, dock areas for the harbour, the status bar and the
// menu. It routes commands to the client, then to the application; its
// keys go through the accelerator table first; its close box asks the
// application as Exit does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/window.h"

class QMainWindow;
class TKorChild;
class TMenu;

class TSDIDecFrame final : public TWindow {
 public:
  // Without a client, the frame makes a scene window of its own.
  TSDIDecFrame(TWindow* application, std::unique_ptr<TKorChild> client = nullptr);
  ~TSDIDecFrame() override;

  TKorChild& Client() const { return *client_; }
  // Makes the frame window without showing it.
  bool MakeFrame() { return MakeWindow(); }
  QMainWindow* Frame() const;
  // The menu's pop-ups, for checking and renaming items.
  TMenu* MenuWith(int id) const;
  // The pop-up of that caption (as the menu table gives it), or null.
  TMenu* MenuTitled(const char* caption) const;
  // What the close box asks; true lets the window close.
  void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
  // What a drop on the frame hands on: its local files, in order (other
  // URLs are left out).
  using DropHandler = std::function<void(const std::vector<std::string>& files)>;
  void SetDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }

  CommandCall Find(int id, int code) override;
  // The client's enablers decide for the commands it handles, a key's as
  // its menu item's.
  void FindEnabler(TCommandEnabler& enabler) override;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  friend class FrameWidget;
  bool CloseRequested();
  void FilesDropped(const std::vector<std::string>& files);

  TWindow* application_;
  std::unique_ptr<TKorChild> client_;
  std::vector<std::unique_ptr<TMenu>> menus_;
  std::function<bool()> closeQuery_;
  DropHandler dropHandler_;
};
