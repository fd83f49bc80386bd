#pragma once
// The float spin control of the editors: a pair of arrows beside a buddy
// edit that shows the value of the control's position (spin_scale.h). A
// press on an arrow steps once; held, it steps again after 500 ms and then
// every 50 ms while the mouse stays on that arrow. The parent is asked
// before each step (EvNotify with kUdnDeltaPos) and may refuse the step or
// change its delta. Steps rewrite the buddy's text, whose change
// notification tells the owner; a press first reads the buddy back, so a
// typed value is where the next step starts. The control draws itself.
#include <QPointer>
#include <QWidget>
#include <string>

#include "app/platform/spin_scale.h"
#include "app/platform/window.h"

class QLineEdit;

// Sent before each step; a non-zero answer refuses it, else the position
// moves by delta as the handler leaves it.
constexpr int kUdnDeltaPos = -722;
struct NmUpDown : NotifyHeader {
  int pos = 0;
  int delta = 0;
};

class TKorUpDown : public QWidget {
 public:
  enum Style : unsigned {
    kWrap = 1,         // presses at the range's ends count (the step is still 0 there)
    kSetBuddyInt = 2,  // SetPos rewrites the buddy
    kAlignRight = 4,   // sits right of the buddy, 1 pixel off, at its top and height
    kAlignLeft = 8,    // left of it
    kAutoBuddy = 0x10,  // without a buddy, the edit made just before the control
    kHorz = 0x40,       // arrows left (decrement) and right (increment)
  };
  // The press state (StateBits).
  enum State : unsigned {
    kDisabled = 1,
    kHidden = 2,
    kOutside = 4,  // the mouse is off the pressed arrow
    kIncrementPressed = 8,
    kDecrementPressed = 16,
    kFirstRepeat = 32,  // timer kFirstRepeatTimer runs
    kRepeating = 64,    // timer kRepeatTimer runs
  };
  static constexpr int kFirstRepeatTimer = 4096, kRepeatTimer = 4097;
  static constexpr int kFirstRepeatMs = 500, kRepeatMs = 50;
  static constexpr int kDefaultWidth = 16;

  // Control resourceId of parent's window for values of step from minimum
  // to maximum, printed into buddy with format. Made in the buddy's parent
  // widget (else parent's window), kDefaultWidth wide and as high as the
  // buddy. A step of 0 or not finite is refused (Valid): range 0..0, the
  // arrows do nothing and the buddy is left alone.
  TKorUpDown(TWindow* parent, int resourceId, QLineEdit* buddy, const char* format, float step, float minimum,
             float maximum, unsigned style = kAlignRight | kAutoBuddy);
  ~TKorUpDown() override;

  // A new format and scale; then the position follows the buddy's text in
  // the new scale (the text itself is rewritten at the next step or
  // release). False when the step is refused, as in the constructor.
  bool SetRange(const char* format, float step, float minimum, float maximum);
  void SetRange(int lower, int upper);
  // Sets the position; rewrites the buddy with kSetBuddyInt.
  void SetPos(int pos);
  int GetPos() const { return pos_; }

  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Offset() const { return scale_.offset; }
  float Step() const { return scale_.step; }
  bool Valid() const { return scale_.valid; }
  unsigned StyleBits() const { return style_; }
  unsigned StateBits() const { return state_; }
  int Id() const { return id_; }
  WindowHandle Handle() const { return handle_; }
  QLineEdit* Buddy() const { return buddy_; }

  // Buddy text from the position / the position from the buddy's text.
  void WriteBuddy();
  void ReadBuddy();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr unsigned kPressed = kIncrementPressed | kDecrementPressed;
  void Press(QPoint at);
  // kIncrementPressed or kDecrementPressed: the arrow under at.
  unsigned ArrowAt(QPoint at) const;
  bool OverPressedArrow(QPoint at) const;
  QRect ArrowRect(bool increment) const;
  void PaintArrow(QPainter& painter, bool increment);
  void Step();
  void StartTimer(int id, int ms);
  void EvTimer(int id);
  // The mouse is lost: no press, no timers, no capture.
  void CancelMode();
  void Align();

  TWindow* parent_;
  int id_;
  unsigned style_;
  std::string format_;
  SpinScale scale_;
  int lower_ = 0, upper_ = 0, pos_ = 0;
  unsigned state_ = 0;
  QPointer<QLineEdit> buddy_;
  const QObject* buddyObject_ = nullptr;  // what the event filter watches
  WindowHandle handle_;
};
