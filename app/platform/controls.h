#pragma once
// The controls whose notifications Qt's signals do not tell apart: a list box
// that reports only the user's selection changes, and a horizontal slider
// that reports a user's move with the system's trackbar codes (none when the
// program sets its position).
#include <functional>

#include <QListWidget>
#include <QSlider>

class TListBox : public QListWidget {
 public:
  explicit TListBox(QWidget* parent = nullptr);
  // code LBN_SELCHANGE on each change the user makes.
  void SetNotify(std::function<void(int)> notify) { notify_ = std::move(notify); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(int)> notify_;
  bool userInput_ = false;
};

class THSlider : public QSlider {
 public:
  explicit THSlider(QWidget* parent = nullptr);
  void SetNotify(std::function<void(int)> notify) { notify_ = std::move(notify); }
  // The position a handler sees, also while the user drags.
  int Position() const { return sliderPosition(); }

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Action(int action);
  std::function<void(int)> notify_;
  bool moved_ = false;     // a user action since the last end code
  bool dragging_ = false;  // the thumb was dragged
};
