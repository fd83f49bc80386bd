/*
 * Makes a flat button that shows its raised frame only while the pointer is over it. Its picture
 * comes from a function installed through SetFlyOverPictures.
 */
#include "app/animation/fly_over_button.h"

#include <QPixmap>

#include "app/platform/window.h"

namespace {

std::function<QPixmap(const std::string&)>& Pictures() {
  // Being local, it is created on first use, so it does not depend on the order of static
  // initialisation.
  static std::function<QPixmap(const std::string&)> pictures;
  return pictures;
}

}  // namespace

void SetFlyOverPictures(std::function<QPixmap(const std::string&)> pictures) { Pictures() = std::move(pictures); }

void FlyOverWidget::enterEvent(QEnterEvent* event) {
  setFlat(false);
  QPushButton::enterEvent(event);
}

void FlyOverWidget::leaveEvent(QEvent* event) {
  setFlat(true);
  QPushButton::leaveEvent(event);
}

TFlyOverButton::TFlyOverButton(TWindow* parent, int id, const char* pictureName) {
  if (!parent || !parent->Widget()) return;
  button_ = new FlyOverWidget(parent->Widget());
  const std::string name = pictureName ? pictureName : "";
  // With no function installed, or no picture for the name, the button shows the name as text.
  const QPixmap picture = Pictures() ? Pictures()(name) : QPixmap();
  if (picture.isNull()) {
    button_->setText(QString::fromStdString(name));
  } else {
    button_->setIcon(picture);
    button_->setIconSize(picture.size());
  }
  button_->setFocusPolicy(Qt::NoFocus);
  parent->Bind(button_, id);
}
