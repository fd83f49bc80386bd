#pragma once
// The status bar's text gadgets: a recessed, centred text found by its id;
// the warning gadget shows its text in pure red while its warning is set.
// A gadget is as wide as the widest text it has held, in its own font, and
// at least its width in characters (the system's characters are those of
// another font: a text that counts no more of them may still be wider).
#include <QLabel>
#include <QString>

class TTextGadget : public QLabel {
 public:
  TTextGadget(int id, int widthInCharacters, QWidget* parent = nullptr);
  int Id() const { return id_; }
  int WidthInCharacters() const { return characters_; }
  void SetText(const char* text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  int id_;
  int characters_;
  // Taken when the layout asks, so that QLabel::setText is followed too:
  // the pane never narrows under a shorter text.
  mutable QString widest_;
};

class TWarningTextGadget final : public TTextGadget {
 public:
  using TTextGadget::TTextGadget;
  bool Warning() const { return warning_; }
  // Repaints only when the value changes.
  void SetWarning(bool warning);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool warning_ = false;
};
