#pragma once
// A small resizable window that renders a thing (a function, a material) at
// the window's size when the user presses "Render". The thing stays its
// owner's. A render that Escape stopped leaves the window open: the press
// that stopped it is the one the interrupted flag absorbs.
#include <QGroupBox>
#include <QPushButton>
#include <functional>

#include "app/picture_display/picture_display.h"
#include "app/platform/dialog_kor.h"

class QWidget;

// Calls resized with the new client size whenever widget is resized.
void WatchResize(QWidget* widget, std::function<void(QSize)> resized);

template <class Thing>
class TKorDetaillee : public TDialogKorAModal {
 public:
  static constexpr int kIdFrame = 10255, kIdRender = 10378;
  static constexpr int kHelpContext = 1206;
  static constexpr int kFirstClient = 100;

  TKorDetaillee(Thing* thing, TWindow* parent, const char* caption)
      : TDialogKorAModal(parent, "Agrandi", kHelpContext), thing_(thing), caption_(caption) {}

  Thing* GetThing() const { return thing_; }
  TAffichageImage* PictureControl() const { return picture_; }
  bool Interrupted() const { return interrupted_; }

  void CmCancel() override {
    if (interrupted_) {
      interrupted_ = false;
      return;
    }
    TDialogKorAModal::CmCancel();
  }
  void EvCommand(int id, int code, QWidget* control) override {
    if (id == kIdRender && code == kBnClicked) {
      CmRender();
      return;
    }
    TDialogKorAModal::EvCommand(id, code, control);
  }
  void CmRender() { Render(); }

 protected:
  virtual void Render() = 0;

  void SetupWindow() override {
    TDialogKorAModal::SetupWindow();
    QWidget* w = Widget();
    w->setWindowTitle(QString::fromLatin1(caption_));
    frame_ = new QGroupBox(w);
    Bind(frame_, kIdFrame);
    picture_ = new TAffichageImage(8, 8, 30, 30, 0, this, 0);
    auto* render = new QPushButton("Render", w);
    render->setDefault(true);
    Bind(render, kIdRender);
    WatchResize(w, [this](QSize client) { EvSize(client.width(), client.height()); });
    // The first layout is made for a 100 x 100 client.
    w->resize(kFirstClient, kFirstClient);
    EvSize(kFirstClient, kFirstClient);
  }

  virtual void EvSize(int w, int h) {
    if (!frame_) return;
    frame_->setGeometry(6, 6, w - 12, h - 42);
    picture_->move(8, 8);
    picture_->Resize(std::max(w - 16, 1), std::max(h - 46, 1));
    picture_->raise();
    if (QWidget* render = Control(kIdRender)) render->setGeometry(w / 2 - 35, h - 30, 70, 24);
    // A resize discards the rendered picture.
    picture_->Clear();
    picture_->update();
  }

  Thing* thing_;
  bool interrupted_ = false;

 private:
  const char* caption_;
  QGroupBox* frame_ = nullptr;
  TAffichageImage* picture_ = nullptr;
};
