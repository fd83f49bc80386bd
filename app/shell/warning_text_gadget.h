#pragma once
// The status bar's text gadgets: a recessed, centred text of a width given
// in characters, found by its id; the warning gadget shows its text in pure
// red while its warning is set.
#include <QLabel>

class TTextGadget : public QLabel {
 public:
  TTextGadget(int id, int widthInCharacters, QWidget* parent = nullptr);
  int Id() const { return id_; }
  int WidthInCharacters() const { return characters_; }
  void SetText(const char* text);

 private:
  int id_;
  int characters_;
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
