#pragma once
// A flat push button drawn from a picture, raised while the pointer is over
// it; a click sends its id to the parent window as a button command. The
// pictures come from the program (SetFlyOverPictures); without one the
// button shows the picture's name.
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <string>

class QPixmap;
class TWindow;

class FlyOverWidget final : public QPushButton {
 public:
  explicit FlyOverWidget(QWidget* parent) : QPushButton(parent) { setFlat(true); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

class TFlyOverButton {
 public:
  // Made in the parent's window, which must exist; the button goes with it.
  TFlyOverButton(TWindow* parent, int id, const char* pictureName);
  QPushButton* Button() const { return button_; }

 private:
  QPointer<FlyOverWidget> button_;
};

// Where the buttons' pictures come from: the picture of a name, or a null
// pixmap.
void SetFlyOverPictures(std::function<QPixmap(const std::string&)> pictures);
