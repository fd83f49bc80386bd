/*
 * Drives the spin control with mouse events inside a real dialog and checks its position, buddy
 * text, state bits, timers and capture. OpenDialog creates a SpinDialog, whose SetupWindow builds
 * a row for each entry of kRows. The tests set an edit's text, send presses, moves and releases to
 * the spin beside it and compare the outcome with what the dialog recorded in notes and changes.
 * Time is moved on by gui::Clock().Advance, which lets the hold test name exact milliseconds. The
 * last test leaves the dialog out and compares the painted arrows pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/clock.h"
#include "app/platform/dialog.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/timers.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"

namespace {

using Spin = TKorUpDown;
// The same style as the constructor's default, spelled out so that a row can add kHorz to it.
constexpr unsigned kAligned = Spin::kAlignRight | Spin::kAutoBuddy;

// One row of the dialog. editId must be spinId - 1, since the tests find the edit's entries in
// changes that way.
struct SpinRow {
  int editId, spinId;
  const char* label;
  const char* format;
  float step, minimum, maximum;
  unsigned style;
  bool autoBuddy;  // the spin finds its edit itself
};

enum : int { kSize = 102, kThickness = 104, kScale = 106, kDistance = 108, kFalling = 110, kTurns = 112 };
// The rows differ on purpose: a fractional step, a unit in the format, a negative minimum with an
// automatic buddy, a step of 10, an inverted range and side by side arrows.
const SpinRow kRows[] = {
    {101, kSize, "Size", "%.1f", 0.1f, 0.1f, 30, kAligned, false},
    {103, kThickness, "Thickness", "%.0fmm", 1, 8, 5000, kAligned, false},
    {105, kScale, "Scale", "%.2f", 0.05f, -1, 1, kAligned, true},
    {107, kDistance, "Distance", "%.0f", 10, 0, 10000, kAligned, false},
    {109, kFalling, "Falling", "%.0f", 1, 10, 0, kAligned, false},  // maximum below minimum
    {111, kTurns, "Turns", "%.0f", 1, 0, 10, kAligned | Spin::kHorz, false},
};

// One step notification as it arrived: pos is the position before the step, delta the one proposed
// by the control.
struct Note {
  std::int64_t at;  // ms since the test's start
  int id, pos, delta;
  WindowHandle from;
};

// A dialog of spins with their edits, each row as an editor lays it out:
// label, edit, the spin right of it. It records the step notifications
// and what the edits' change notifications let it read.
class SpinDialog final : public TDialog {
 public:
  SpinDialog() : TDialog(nullptr, "SpinTest"), start_(Now()) {}
  // Both lists grow until a test clears them; setting an edit's text from a test adds to changes
  // as well.
  std::vector<Note> notes;
  std::vector<std::pair<int, std::string>> changes;  // (edit id, its text)
  int answer = 0;           // to each notification
  int replacedDelta = 0;    // when not 0, the delta the handler leaves

  Spin* Of(int spinId) const { return gui::Find<Spin>(*this, spinId); }
  QLineEdit* EditOf(int spinId) const { return gui::Find<QLineEdit>(*this, spinId - 1); }
  std::vector<int> NotedPositions() const {
    std::vector<int> out;
    for (const Note& n : notes) out.push_back(n.pos);
    return out;
  }
  std::vector<std::int64_t> NotedTimes() const {
    std::vector<std::int64_t> out;
    for (const Note& n : notes) out.push_back(n.at);
    return out;
  }

  // Reads the text while the notification is being handled, which shows that an owner already
  // finds the new value in the edit at that moment.
  void EvCommand(int id, int code, QWidget* control) override {
    if (code == kEnChange)
      if (auto* edit = qobject_cast<QLineEdit*>(control)) changes.push_back({id, edit->text().toStdString()});
    TDialog::EvCommand(id, code, control);
  }
  int EvNotify(int id, int code, NotifyHeader& data) override {
    EXPECT_EQ(code, kUdnDeltaPos);
    EXPECT_EQ(data.id, id);
    EXPECT_EQ(data.code, code);
    // The cast holds because the control sends kUdnDeltaPos with an NmUpDown.
    auto& n = static_cast<NmUpDown&>(data);
    // Recorded before the delta is replaced, so notes keep the control's own proposal.
    notes.push_back({Now() - start_, id, n.pos, n.delta, n.from});
    if (replacedDelta) n.delta = replacedDelta;
    return answer;
  }

 protected:
  void SetupWindow() override {
    auto* grid = new QGridLayout(Widget());
    // The spins are not put into the grid, they place themselves. This column keeps room for the
    // widest, 2 * 16 pixels, and the 1 pixel gap.
    grid->setColumnMinimumWidth(2, 2 * Spin::kDefaultWidth + 1);
    int row = 0;
    for (const SpinRow& r : kRows) {
      grid->addWidget(new QLabel(r.label), row, 0);
      auto* edit = new QLineEdit;
      edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * 10);
      // Adding the edit to the grid makes it a child of the dialog's widget. That has to happen
      // before the spin is made, or an automatic buddy would not be found among the siblings.
      grid->addWidget(edit, row, 1);
      Bind(edit, r.editId);
      auto* spin = new Spin(this, r.spinId, r.autoBuddy ? nullptr : edit, r.format, r.step, r.minimum, r.maximum, r.style);
      // Side by side the arrows want more room.
      if (r.style & Spin::kHorz) spin->resize(2 * Spin::kDefaultWidth, spin->height());
      // No row has kSetBuddyInt, so the constructor wrote nothing; this shows the first value.
      spin->WriteBuddy();
      ++row;
    }
    auto* ok = new QPushButton("OK");
    grid->addWidget(ok, row, 3);
    Bind(ok, 1);
  }

 private:
  std::int64_t start_;
};

// Mouse input as the window system delivers it to the control.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, bool held) {
  // A move has no button of its own; the held one is reported only in the event's set of buttons.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  // Sent straight to w, so a point outside the widget reaches it too, as it would under a mouse
  // capture.
  QApplication::sendEvent(w, &event);
}
void Press(Spin* s, QPoint at) { Mouse(s, QEvent::MouseButtonPress, at, true); }
void Release(Spin* s, QPoint at) { Mouse(s, QEvent::MouseButtonRelease, at, false); }
void MoveHeld(Spin* s, QPoint at) { Mouse(s, QEvent::MouseMove, at, true); }
void ClickAt(Spin* s, QPoint at) {
  Press(s, at);
  Release(s, at);
}
// Both points lie near the outer edges, well away from the line between the arrows: in a 16x22
// control Up is (8, 2) and Down is (8, 19).
QPoint Up(const Spin* s) { return s->StyleBits() & Spin::kHorz ? QPoint(s->width() - 3, s->height() / 2) : QPoint(s->width() / 2, 2); }
QPoint Down(const Spin* s) { return s->StyleBits() & Spin::kHorz ? QPoint(2, s->height() / 2) : QPoint(s->width() / 2, s->height() - 3); }

// Leaves out kDisabled and kHidden, which describe the widget and not a press.
constexpr unsigned kPressState = Spin::kOutside | Spin::kIncrementPressed | Spin::kDecrementPressed |
                                 Spin::kFirstRepeat | Spin::kRepeating;

bool AnyTimer(const Spin* s) {
  return TimerRunning(s->Handle(), Spin::kFirstRepeatTimer) || TimerRunning(s->Handle(), Spin::kRepeatTimer);
}

struct OpenDialog {
  SpinDialog dialog;
  OpenDialog() {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(dialog.Create());
    gui::Pump();
  }
};

TEST(KorUpDown, SitsRightOfItsBuddyAndFollowsIt) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  for (const SpinRow& r : kRows) {
    Spin* s = d.Of(r.spinId);
    QLineEdit* edit = gui::Find<QLineEdit>(d, r.editId);
    ASSERT_EQ(s->Buddy(), edit) << r.label;
    EXPECT_EQ(s->geometry(), QRect(edit->x() + edit->width() + 1, edit->y(), s->width(), edit->height())) << r.label;
    EXPECT_EQ(s->width(), r.style & Spin::kHorz ? 2 * Spin::kDefaultWidth : Spin::kDefaultWidth);
  }
  Spin* s = d.Of(kSize);
  // Moving and resizing the edit must reach the spin through its event filter; nothing calls the
  // control here.
  s->Buddy()->setGeometry(40, 7, s->Buddy()->width(), 25);
  EXPECT_EQ(s->geometry(), QRect(40 + s->Buddy()->width() + 1, 7, Spin::kDefaultWidth, 25));

  // Left of it; an automatic buddy is only an edit made just before.
  QWidget* host = d.Widget();
  auto* edit = new QLineEdit(host);
  edit->setGeometry(200, 50, 60, 20);
  auto* left = new Spin(&d, 201, nullptr, "%.0f", 1, 0, 9, Spin::kAlignLeft | Spin::kAutoBuddy);
  EXPECT_EQ(left->Buddy(), edit);
  // x is 200 - 16 - 1 = 183.
  EXPECT_EQ(left->geometry(), QRect(200 - Spin::kDefaultWidth - 1, 50, Spin::kDefaultWidth, 20));
  // The button is now the widget just before the next spin, so the search ends there although an
  // edit comes earlier.
  new QPushButton(host);
  auto* none = new Spin(&d, 202, nullptr, "%.0f", 1, 0, 9, Spin::kAlignRight | Spin::kAutoBuddy);
  EXPECT_EQ(none->Buddy(), nullptr);
  auto* notAuto = new Spin(&d, 203, nullptr, "%.0f", 1, 0, 9, Spin::kAlignRight);
  EXPECT_EQ(notAuto->Buddy(), nullptr);
}

TEST(KorUpDown, RangesAndTheTextsAtTheirEnds) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  struct {
    int id, offset, upper;
    const char *first, *last;
  } cases[] = {{kSize, 1, 298, "0.1", "29.9"},      {kThickness, 8, 4992, "8mm", "5000mm"},
               {kScale, -19, 38, "-0.95", "0.95"},  {kDistance, 0, 1000, "0", "10000"},
               {kFalling, 10, -10, "10", "0"},      {kTurns, 0, 10, "0", "10"}};
  // An end's value is (offset + position) * step. For Size the last one is (1 + 298) * 0.1 = 29.9,
  // so 30 itself is not reached; for Scale the ends are -19 * 0.05 = -0.95 and 19 * 0.05 = 0.95;
  // for Falling 10 - 10 = 0.
  for (const auto& c : cases) {
    Spin* s = d.Of(c.id);
    EXPECT_EQ(s->Lower(), 0);
    EXPECT_EQ(s->Offset(), c.offset) << c.first;
    EXPECT_EQ(s->Upper(), c.upper) << c.first;
    s->SetPos(0);
    // SetPos alone leaves the text as it is in these rows.
    s->WriteBuddy();
    EXPECT_EQ(s->Buddy()->text().toStdString(), c.first);
    EXPECT_EQ(s->Buddy()->selectedText(), s->Buddy()->text());
    s->SetPos(c.upper);
    s->WriteBuddy();
    EXPECT_EQ(s->Buddy()->text().toStdString(), c.last);
    // The owner reads the value from the edit's change notification.
    EXPECT_EQ(d.changes.back(), std::make_pair(c.id - 1, std::string(c.last)));
  }
}

TEST(KorUpDown, AClickReadsTheBuddyThenStepsOnce) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kDistance);
  s->Buddy()->clear();
  gui::Type(s->Buddy(), "1,000");
  ClickAt(s, Up(s));
  ASSERT_EQ(d.notes.size(), 1u);
  // The comma is skipped in reading: 1000 in steps of 10 is position 100, and one step up gives
  // 101, shown as 1010.
  EXPECT_EQ(d.notes[0].pos, 100);
  EXPECT_EQ(d.notes[0].delta, 1);
  EXPECT_EQ(d.notes[0].id, kDistance);
  EXPECT_EQ(d.notes[0].from, s->Handle());
  EXPECT_EQ(s->GetPos(), 101);
  EXPECT_EQ(s->Buddy()->text(), "1010");
  EXPECT_EQ(d.changes.back(), std::make_pair(kDistance - 1, std::string("1010")));
  ClickAt(s, Down(s));
  ClickAt(s, Down(s));
  // The two clicks down start from 101 and 100, which leaves 99 and the text 990.
  EXPECT_EQ(d.NotedPositions(), (std::vector<int>{100, 101, 100}));
  EXPECT_EQ(s->Buddy()->text(), "990");
  EXPECT_EQ(s->StateBits() & kPressState, 0u);
  EXPECT_FALSE(AnyTimer(s));
  EXPECT_EQ(MouseCapture(), nullptr);

  // Texts out of range or not numbers read clamped before the step.
  struct {
    int id;
    const char* typed;
    bool up;
    const char* after;
  } cases[] = {{kSize, "1e40", false, "29.8"},   {kSize, "nan", true, "0.2"},  {kSize, "-5", true, "0.2"},
               {kSize, "abc", true, "0.2"},     {kThickness, "4999", true, "5000mm"},
               {kScale, "0.5", false, "0.45"},  {kTurns, "7", true, "8"},     {kTurns, "7", false, "6"}};
  // Size with 1e40 clamps to position 298, and a step down gives (1 + 297) * 0.1 = 29.8. The
  // unreadable and too small texts read as position 0, so a step up shows 0.2. Scale with 0.5 is
  // position 29, and a step down gives (-19 + 28) * 0.05 = 0.45.
  for (const auto& c : cases) {
    Spin* t = d.Of(c.id);
    t->Buddy()->setText(c.typed);
    ClickAt(t, c.up ? Up(t) : Down(t));
    EXPECT_EQ(t->Buddy()->text().toStdString(), c.after) << c.typed;
  }
}

TEST(KorUpDown, APressAtTheRangesEndIsNoPress) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  struct {
    int id;
    const char* text;
    bool up;
  } cases[] = {{kThickness, "5000mm", true}, {kThickness, "8mm", false}, {kSize, "29.9", true},
               {kFalling, "0", true},        {kFalling, "10", false}};
  for (const auto& c : cases) {
    Spin* s = d.Of(c.id);
    s->Buddy()->setText(c.text);
    // Setting the text has just been recorded as a change; it is dropped so that only the press
    // and the release can add one.
    d.changes.clear();
    Press(s, c.up ? Up(s) : Down(s));
    EXPECT_EQ(s->StateBits() & kPressState, 0u) << c.text;
    EXPECT_FALSE(AnyTimer(s));
    EXPECT_EQ(MouseCapture(), nullptr);
    Release(s, c.up ? Up(s) : Down(s));
    // Longer than the first wait of 500 ms, so a timer left running would show up as a
    // notification.
    gui::Clock().Advance(600);
    EXPECT_TRUE(d.notes.empty()) << c.text;
    EXPECT_EQ(s->Buddy()->text().toStdString(), c.text);
    // The release does write the text, but QLineEdit reports no change when the new text equals
    // the old.
    EXPECT_TRUE(d.changes.empty()) << c.text;
  }
}

TEST(KorUpDown, AnInvertedRangeStepsTowardsItsUpperEnd) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kFalling);
  s->Buddy()->setText("10");
  std::vector<std::string> texts;
  auto click = [&](bool up) {
    ClickAt(s, up ? Up(s) : Down(s));
    texts.push_back(s->Buddy()->text().toStdString());
  };
  for (bool up : {true, true, true, false}) click(up);
  EXPECT_EQ(texts, (std::vector<std::string>{"9", "8", "7", "8"}));
  // The value 10 is position 0 and the upper end is -10, so the up arrow counts downwards:
  // position -1 shows 9. That -1 has to be taken as an ordinary position.
  EXPECT_EQ(d.NotedPositions(), (std::vector<int>{0, -1, -2, -3}));
  std::vector<int> deltas;
  for (const Note& n : d.notes) deltas.push_back(n.delta);
  EXPECT_EQ(deltas, (std::vector<int>{-1, -1, -1, 1}));
  EXPECT_EQ(s->GetPos(), -2);
}

TEST(KorUpDown, TheParentMayRefuseAStepOrChangeItsDelta) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kTurns);
  s->Buddy()->setText("4");
  // Any answer but 0 refuses the step.
  d.answer = 1;
  ClickAt(s, Up(s));
  EXPECT_EQ(s->GetPos(), 4);
  EXPECT_EQ(s->Buddy()->text(), "4");
  d.answer = 0;
  d.replacedDelta = 3;
  ClickAt(s, Up(s));
  EXPECT_EQ(s->Buddy()->text(), "7");
  // A delta past the end is clamped where the text is written.
  d.replacedDelta = 30;
  ClickAt(s, Up(s));
  EXPECT_EQ(s->Buddy()->text(), "10");
  // The refused step left 4 for the second click, whose delta of 3 gave 7 for the third. There 7 +
  // 30 = 37 is clamped to 10.
  EXPECT_EQ(d.NotedPositions(), (std::vector<int>{4, 4, 7}));
}

TEST(KorUpDown, HoldingAnArrowRepeatsWhileTheMouseStaysOnIt) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kThickness);
  s->Buddy()->setText("8mm");
  const std::int64_t t0 = Now();
  Press(s, Up(s));
  EXPECT_EQ(MouseCapture(), s);
  EXPECT_TRUE(TimerRunning(s->Handle(), Spin::kFirstRepeatTimer));
  EXPECT_EQ(s->StateBits() & kPressState, Spin::kIncrementPressed | Spin::kFirstRepeat);
  // One millisecond short of the first repeat: only the step of the press itself has happened.
  gui::Clock().Advance(499);
  EXPECT_EQ(d.notes.size(), 1u);
  gui::Clock().Advance(1);
  EXPECT_EQ(d.notes.size(), 2u);
  EXPECT_FALSE(TimerRunning(s->Handle(), Spin::kFirstRepeatTimer));
  EXPECT_TRUE(TimerRunning(s->Handle(), Spin::kRepeatTimer));
  EXPECT_EQ(s->StateBits() & kPressState, Spin::kIncrementPressed | Spin::kRepeating);
  gui::Clock().Advance(160);  // to 660
  gui::Screenshot(d.Widget(), "spin_dialog_held");
  // The other arrow counts as off the pressed one; the press does not move over to it.
  MoveHeld(s, Down(s));
  EXPECT_TRUE(s->StateBits() & Spin::kOutside);
  gui::Clock().Advance(200);  // to 860: no steps off the arrow
  MoveHeld(s, QPoint(s->width() / 2, -4));  // above the control: still off it
  EXPECT_TRUE(s->StateBits() & Spin::kOutside);
  MoveHeld(s, Up(s));
  EXPECT_FALSE(s->StateBits() & Spin::kOutside);
  gui::Clock().Advance(100);  // to 960
  EXPECT_EQ(Now() - t0, 960);
  Release(s, Up(s));
  gui::Clock().Advance(1000);
  std::vector<std::int64_t> steps;
  for (std::int64_t t : d.NotedTimes()) steps.push_back(t - d.NotedTimes()[0]);
  // Times from the press. The mouse is off the arrow from 660 to 860, so the ticks from 700 to 850
  // make no step, and 900 is the next that does. Seven steps take 8mm to 15mm.
  EXPECT_EQ(steps, (std::vector<std::int64_t>{0, 500, 550, 600, 650, 900, 950}));
  EXPECT_EQ(s->Buddy()->text(), "15mm");
  EXPECT_EQ(d.changes.back(), std::make_pair(kThickness - 1, std::string("15mm")));
  EXPECT_EQ(s->StateBits() & kPressState, 0u);
  EXPECT_FALSE(AnyTimer(s));
  EXPECT_EQ(MouseCapture(), nullptr);
}

TEST(KorUpDown, ADoubleClickIsAPress) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kTurns);
  s->Buddy()->setText("2");
  Press(s, Up(s));
  Release(s, Up(s));
  // The second press arrives as a double click only, as Qt sends it; both must step, so 2 becomes
  // 4.
  Mouse(s, QEvent::MouseButtonDblClick, Up(s), true);
  Release(s, Up(s));
  EXPECT_EQ(d.notes.size(), 2u);
  EXPECT_EQ(s->Buddy()->text(), "4");
}

// Whatever takes the mouse from a held arrow ends the press: no steps, no
// timers, no capture; the next press works again.
TEST(KorUpDown, LosingTheMouseEndsTheHold) {
  // take removes the mouse from the held arrow in one way, and giveBack undoes it so that the
  // control can be clicked again.
  struct Case {
    const char* name;
    std::function<void(Spin*)> take, giveBack;
  };
  // Shared because std::function needs callables that can be copied, which a captured unique_ptr
  // would prevent, and because both callbacks work on the same dialog.
  auto modal = std::make_shared<std::unique_ptr<QDialog>>();
  QWidget other;
  const Case cases[] = {
      {"a modal window",
       [modal](Spin*) {
         *modal = std::make_unique<QDialog>();
         (*modal)->setWindowModality(Qt::ApplicationModal);
         (*modal)->show();
         // Lets the events that showing the modal window brings be handled before the hold is
         // checked.
         gui::Pump();
       },
       [modal](Spin*) {
         modal->reset();
         gui::Pump();
       }},
      {"hiding", [](Spin* s) { s->hide(); }, [](Spin* s) { s->show(); }},
      {"disabling", [](Spin* s) { s->setEnabled(false); }, [](Spin* s) { s->setEnabled(true); }},
      {"another window's capture", [&other](Spin*) { SetMouseCapture(&other); },
       [&other](Spin*) { ReleaseMouseCapture(&other); }},
  };
  for (const Case& c : cases) {
    OpenDialog open;
    SpinDialog& d = open.dialog;
    Spin* s = d.Of(kTurns);
    s->Buddy()->setText("2");
    Press(s, Up(s));
    c.take(s);
    gui::Clock().Advance(1000);
    // The one note is the step of the press; a hold still alive would have repeated after 500 ms.
    EXPECT_EQ(d.notes.size(), 1u) << c.name;
    EXPECT_EQ(s->StateBits() & kPressState, 0u) << c.name;
    EXPECT_FALSE(AnyTimer(s)) << c.name;
    // Not compared with null, since in the last case the other window holds the capture.
    EXPECT_NE(MouseCapture(), s) << c.name;
    c.giveBack(s);
    ClickAt(s, Up(s));
    // The interrupted press had already taken 2 to 3, and the new click adds one more.
    EXPECT_EQ(s->Buddy()->text(), "4") << c.name;
  }
}

TEST(KorUpDown, SetRangeRereadsTheBuddyInTheNewScale) {
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kSize);
  s->Buddy()->setText("15.0");
  EXPECT_TRUE(s->SetRange("%.2f", 0.5f, 0, 10));
  EXPECT_EQ(s->Upper(), 20);
  // 15.0 in steps of 0.5 is position 30, past the new upper end of 20. The step down then gives
  // 19, shown as 9.50 in the new format.
  EXPECT_EQ(s->GetPos(), 20);  // 30 clamped
  EXPECT_EQ(s->Buddy()->text(), "15.0");  // until the next step
  ClickAt(s, Down(s));
  EXPECT_EQ(s->Buddy()->text(), "9.50");

  // A step that cannot scale: range 0..0, the arrows do nothing, the text stays.
  for (float step : {0.0f, INFINITY, NAN}) {
    s->Buddy()->setText("3.25");
    EXPECT_FALSE(s->SetRange("%.2f", step, 0, 10));
    EXPECT_EQ(s->Upper(), 0);
    EXPECT_EQ(s->Offset(), 0);
    // Cleared after setText and SetRange, so that anything recorded below comes from the two
    // clicks.
    d.notes.clear();
    d.changes.clear();
    ClickAt(s, Up(s));
    ClickAt(s, Down(s));
    EXPECT_TRUE(d.notes.empty());
    EXPECT_TRUE(d.changes.empty());
    EXPECT_EQ(s->Buddy()->text(), "3.25");
  }
  EXPECT_EQ(s->GetPos(), 0);
  // Also where presses at the ends count.
  auto* wrap = new Spin(&d, 301, s->Buddy(), "%.2f", 0, 0, 10, Spin::kWrap);
  // With kWrap the check for the range's end is passed over, so here it is the check of the scale
  // at the start of a press that must refuse it.
  ClickAt(wrap, Up(wrap));
  EXPECT_EQ(wrap->StateBits() & kPressState, 0u);
  EXPECT_TRUE(d.notes.empty());
  EXPECT_TRUE(d.changes.empty());
  EXPECT_EQ(s->Buddy()->text(), "3.25");
}

// The buddy keeps the point under a locale with a decimal comma: a comma
// would read back as a separator (0,2 as 2).
TEST(KorUpDown, TheBuddyTextKeepsThePointUnderACommaLocale) {
  // Made before the dialog, so that the rows' first texts are printed under this locale too.
  CommaLocale comma;
  ASSERT_TRUE(comma.Ok()) << "setup.sh generates de_DE.UTF-8";
  OpenDialog open;
  SpinDialog& d = open.dialog;
  Spin* s = d.Of(kScale);
  s->Buddy()->setText("0.30");
  std::vector<std::string> texts;
  for (bool up : {true, true, false, false, false}) {
    ClickAt(s, up ? Up(s) : Down(s));
    texts.push_back(s->Buddy()->text().toStdString());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"0.35", "0.40", "0.35", "0.30", "0.25"}));
  // 0.30 is 6 steps of 0.05 and the offset is -19, so it reads as position 25. Had a text come
  // back wrongly, the next click would start from another position.
  EXPECT_EQ(d.NotedPositions(), (std::vector<int>{25, 26, 27, 26, 25}));
}

// The arrows, pixel by pixel: rows (columns with kHorz) that shorten by a
// pixel at both ends; the pressed one drawn a pixel right and down.
TEST(KorUpDown, ArrowsArePaintedRowByRow) {
  using Pixels = std::set<std::pair<int, int>>;
  struct Run {
    int x0, y0, x1, y1;  // inclusive
  };
  struct Case {
    int w, h;
    bool horz;
    std::vector<Run> increment, decrement;
  };
  // The sizes cover even and odd widths and heights: at a width of 13 the rows are 7, 5, 3 and 1
  // pixels long, and a height of 21 splits into halves of 10 and 11.
  const Case cases[] = {
      {16, 22, false, {{4, 7, 11, 7}, {5, 6, 10, 6}, {6, 5, 9, 5}, {7, 4, 8, 4}},
       {{4, 15, 11, 15}, {5, 16, 10, 16}, {6, 17, 9, 17}, {7, 18, 8, 18}}},
      {13, 30, false, {{3, 10, 9, 10}, {4, 9, 8, 9}, {5, 8, 7, 8}, {6, 7, 6, 7}},
       {{3, 20, 9, 20}, {4, 21, 8, 21}, {5, 22, 7, 22}, {6, 23, 6, 23}}},
      {16, 21, false, {{4, 6, 11, 6}, {5, 5, 10, 5}, {6, 4, 9, 4}, {7, 3, 8, 3}},
       {{4, 14, 11, 14}, {5, 15, 10, 15}, {6, 16, 9, 16}, {7, 17, 8, 17}}},
      {30, 13, true, {{20, 3, 20, 9}, {21, 4, 21, 8}, {22, 5, 22, 7}, {23, 6, 23, 6}},
       {{10, 3, 10, 9}, {9, 4, 9, 8}, {8, 5, 8, 7}, {7, 6, 7, 6}}},
  };
  // Expands runs into single pixels; shift moves them right and down alike, as a pushed arrow is
  // drawn.
  auto pixels = [](const std::vector<Run>& runs, int shift) {
    Pixels out;
    for (const Run& r : runs)
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) out.insert({x + shift, y + shift});
    return out;
  };
  TWindow host;
  ASSERT_TRUE(host.Create());
  for (const Case& c : cases) {
    // Id 0 keeps the control from being bound to the host, and without kAutoBuddy it looks for no
    // edit among the host's children.
    auto* s = new Spin(&host, 0, nullptr, "%.0f", 1, 0, 10, c.horz ? static_cast<unsigned>(Spin::kHorz) : 0u);
    s->setGeometry(0, 0, c.w, c.h);
    // Black inside the arrows' faces, away from their raised edges.
    auto ink = [&](bool pressedIncrement) {
      // grab() paints the widget anew at once, so each call shows the current state without
      // waiting for an update.
      const QImage image = s->grab().toImage();
      Pixels out;
      for (int y = 2; y < c.h - 2; ++y)
        for (int x = 2; x < c.w - 2; ++x) {
          // The dark edge between the two faces falls in these four rows or columns and would
          // otherwise count as arrow pixels.
          const bool seam = c.horz ? (x >= c.w / 2 - 2 && x < c.w / 2 + 2) : (y >= c.h / 2 - 2 && y < c.h / 2 + 2);
          if (!seam && image.pixel(x, y) == qRgb(0, 0, 0)) out.insert({x, y});
        }
      if (pressedIncrement) {
        // The corner of a pushed face has the shadow colour. Side by side, the increment face
        // starts at half the width.
        EXPECT_EQ(image.pixel(c.horz ? c.w / 2 : 0, 0), qRgb(128, 128, 128));
      }
      return out;
    };
    Pixels both = pixels(c.increment, 0);
    for (auto p : pixels(c.decrement, 0)) both.insert(p);
    EXPECT_EQ(ink(false), both) << c.w << "x" << c.h;
    Press(s, Up(s));
    ASSERT_TRUE(s->StateBits() & Spin::kIncrementPressed);
    // Only the pressed arrow moves by a pixel; the other stays where it was.
    Pixels pushed = pixels(c.increment, 1);
    for (auto p : pixels(c.decrement, 0)) pushed.insert(p);
    EXPECT_EQ(ink(true), pushed) << c.w << "x" << c.h << " pressed";
    // Off the arrow it is drawn raised again.
    MoveHeld(s, Down(s));
    EXPECT_EQ(ink(false), both) << c.w << "x" << c.h << " off";
    Release(s, Down(s));
    delete s;
  }
}

}  // namespace
