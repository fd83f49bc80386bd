/*
 * Runs the time line panel: lays out its controls, keeps the tree of animated objects and the
 * active camera's sorted key times, and turns buttons, typed times and bar moves into a new
 * current time. The scene holds that time; a change is written there first, then the bars, the
 * camera and the time edit follow. Refresh rebuilds the list and key times before the bars draw
 * from them. Ready is the shared gate: while it is 0, EvCommand drops the controls' notices, so
 * the panel can fill its own controls without taking this for user input. Playback is a timer that
 * derives the time from the clock.
 */
#include "app/animation/time_line.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/animation/animation_length.h"
#include "app/animation/animation_tool_box.h"
#include "app/animation/fly_over_button.h"
#include "app/animation/render_animation_options.h"
#include "app/animation/time_bars.h"
#include "app/panels/list_images.h"
#include "app/panels/list_of_objects.h"
#include "app/platform/clock.h"
#include "app/platform/controls.h"
#include "app/platform/key_state.h"
#include "app/platform/message_box.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/timers.h"
#include "app/platform/ui_context.h"
#include "app/render/render_job.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "runtime/kor_array.h"

namespace {

// The resource's pixels: dialog units at base units 6 x 13 (8 x 16 with
// large fonts).
QRect Units(int x, int y, int w, int h, bool big) {
  // Both edges are scaled and then subtracted, so controls that touch in dialog units still touch
  // after integer division. At base 6, x 17 with width 14 runs from 25 to 46, and the next button
  // at x 31 starts at 46.
  const int bx = big ? 8 : 6, by = big ? 16 : 13;
  return QRect(x * bx / 4, y * by / 8, (x + w) * bx / 4 - x * bx / 4, (y + h) * by / 8 - y * by / 8);
}

bool LargeFonts() { return CurrentScreenMetrics().logicalDpi > 96; }

// The scene reaches GetActiveCamera through info, so it must be set before the call. The result
// can be null, and the callers here test for that.
TCamera* ActiveCamera(TPaysage& scene, TDrawInfo& info) {
  info.scene = &scene;
  info.clipAltitude = -100000;
  return GetActiveCamera(&info);
}

}  // namespace

// Tooltips by the controls' ids, as the window system asks for them.
class TTimeLine::TipFilter final : public QObject {
 public:
  explicit TipFilter(TTimeLine& panel) : panel_(panel) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the control handle its other events as usual.
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    bool ok = false;
    // The id is read back from the widget's object name. A name that isn't a number leaves ok
    // false and ends as an empty text.
    const int id = widget ? widget->objectName().toInt(&ok) : 0;
    const std::string text = ok ? panel_.TipText(id) : std::string();
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromLatin1(text.c_str()), widget);
    }
    // The event is consumed even when there is no text, so Qt doesn't go on to show a tip of its
    // own.
    return true;
  }

 private:
  TTimeLine& panel_;
};

// The scene window is kept as a reference, so it must not be null and has to outlive the panel.
TTimeLine::TTimeLine(TKorChild* sceneWindow)
    : TDialogKorChildAModal(sceneWindow, "TimeLine", kHelpContext), window_(*sceneWindow) {}

// The popup owner is a shared pointer to the last panel that opened a row menu. It is cleared if
// it still names this panel, or it would dangle.
TTimeLine::~TTimeLine() {
  if (HasWindow()) KillTimer(kPlayTimer);
  if (LastRowPopupOwner() == this) LastRowPopupOwner() = nullptr;
}

TPaysage& TTimeLine::Scene() const { return window_.Scene; }

// Returns a reference to the one stored function, so a caller can put another dialog in its place;
// CmOptions runs whatever is stored at that moment.
std::function<void(TTimeLine&)>& TTimeLine::ToolBoxDialog() {
  static std::function<void(TTimeLine&)> dialog = [](TTimeLine& panel) { RunAnimationToolBox(panel.SceneWindow()); };
  return dialog;
}

// A sequence end of 0 counts as not set, and the last key time is used instead. With keys at 1 and
// 4.5, an end of 0 gives 4.5 and an end of 3 gives 3. This relies on keyTimes_ being sorted;
// without keys, or with a negative last key, the result is 0.
float TTimeLine::AnimationEnd() const {
  const float end = Scene().sequenceEndTime;
  return end != 0 ? end : (keyTimes_.empty() ? 0.0f : std::max(keyTimes_.back(), 0.0f));
}

// The running timer is itself the play state; there is no separate flag to keep in step.
bool TTimeLine::Playing() const { return HasWindow() && TimerRunning(Handle(), kPlayTimer); }

int TTimeLine::OuterHeight() const { return timebar::FoldOuterHeight(unfolded_, LargeFonts()); }

void TTimeLine::MakeControls() {
  QWidget* w = Widget();
  const bool big = LargeFonts();
  w->setWindowTitle("Time Line");
  w->setWindowFlag(Qt::Tool, true);
  QFont font = w->font();
  font.setPixelSize(big ? 13 : 10);
  w->setFont(font);
  const auto button = [&](int id, const char* picture, QRect r) {
    buttons_.push_back(std::make_unique<TFlyOverButton>(this, id, picture));
    if (QPushButton* b = buttons_.back()->Button()) b->setGeometry(r);
  };
  static constexpr struct {
    int id;
    const char* picture;
    int x;
  } kTransport[] = {{kIdStart, "StartAnimation", 2}, {kIdPrevious, "ReverseAnimation", 17},
                    {kIdStop, "StopAnimation", 31},  {kIdPlay, "PlayAnimation", 45},
                    {kIdNext, "ForwardAnimation", 58}, {kIdEnd, "EndAnimation", 72}};
  for (const auto& t : kTransport) button(t.id, t.picture, Units(t.x, 2, 14, 12, big));
  // Unfold and Fold sit at the same place. ApplyHeight shows one and hides the other, so it has to
  // run after the controls are made.
  button(kIdUnfold, "UnfoldAnimation", Units(4, 18, 10, 10, big));
  button(kIdFold, "FoldAnimation", Units(4, 18, 10, 10, big));
  time_ = new QLineEdit(w);
  time_->setGeometry(Units(26, 17, 51, 10, big));
  // The resource's edit has no room for Qt's frame and margins.
  time_->setFrame(false);
  time_->setTextMargins(1, 0, 0, 0);
  Bind(time_, kIdTime);
  list_ = new TOwnerDrawList(this, kIdList, w);
  list_->setGeometry(Units(2, 29, 86, 55, big));
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ruler_ = new TTimeBar(Units(90, 2, 236, 25, big), kIdRuler, *this);
  propertyBar_ = new TAnimPropertyTimeBar(Units(90, 29, 236, 55, big), kIdPropertyBar, *this);
  // The tree list's menu of scene commands.
  TOwnerDrawList::Hooks hooks;
  // The row under the pointer is stored before the menu opens, because ShowLayerUnderCursor later
  // works on popupRow_ and not on the selection. A click below the rows may leave no valid row,
  // which is tested there.
  hooks.rightRelease = [this](QPoint point) {
    list_->setFocus();
    popupRow_ = list_->ItemFromPoint(point);
    LastRowPopupOwner() = this;
    ShowSceneCommandPopup(window_, *list_, point);
  };
  list_->SetHooks(std::move(hooks));
  // The bands follow the list's top row.
  QObject::connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, propertyBar_,
                   [this] { propertyBar_->Repaint(); });
  button(kIdOptions, "OptionsAnimation", Units(329, 4, 24, 20, big));
  button(kIdRender, "RenderAnimation", Units(351, 4, 24, 20, big));
  tips_ = std::make_unique<TipFilter>(*this);
  // The filter goes in last, as Control must be able to find the widgets. The list isn't among
  // them and gets no tips from here.
  for (int id : {kIdStart, kIdPrevious, kIdStop, kIdPlay, kIdNext, kIdEnd, kIdRender, kIdOptions, kIdUnfold, kIdFold,
                 kIdTime, kIdRuler, kIdPropertyBar})
    if (QWidget* control = Control(id)) control->installEventFilter(tips_.get());
}

// Ready stays 0 until the controls exist and have their size, so notices raised while they are
// built are ignored.
void TTimeLine::SetupWindow() {
  Ready = 0;
  buttons_.clear();
  MakeControls();
  ApplyHeight();
  Ready = 1;
  Refresh();
  TEnvironment& env = EngineEnvironment();
  // The wizard is offered when the scene has no animation yet and the setting asks for it. It may
  // add keys, so the list, key times and button states are built a second time afterwards.
  if (AnimationLength(Scene()) == 0 && env.ShowWizardOnNewAnimation) {
    TKorChild::RunTravoWizard()(window_);
    window_.NotifyChange(1);
    window_.RedrawViews(false);
    Refresh();
  }
  ShowCurrentTime(Scene().currentTime);
}

// The timer is stopped while the window still exists. The control pointers are set to null before
// the base class cleans up, since the drawing and refresh methods test them to learn whether there
// is anything to update.
void TTimeLine::CleanupWindow() {
  if (HasWindow()) KillTimer(kPlayTimer);
  tips_.reset();
  buttons_.clear();
  ruler_ = nullptr, propertyBar_ = nullptr, list_ = nullptr, time_ = nullptr;
  TDialogKorChildAModal::CleanupWindow();
}

void TTimeLine::ApplyHeight() {
  QWidget* w = Widget();
  if (!w) return;
  const ScreenMetrics metrics = CurrentScreenMetrics();
  // OuterHeight includes caption and frame, while setFixedSize takes the client area, so both are
  // subtracted. The width is 374 dialog units: 561 pixels at base 6, 748 at base 8.
  const int client = OuterHeight() - metrics.smallCaption - 2 * metrics.frameWidth;
  w->setFixedSize(Units(0, 0, 374, 87, LargeFonts()).width(), client);
  if (QWidget* fold = Control(kIdFold)) fold->setVisible(unfolded_);
  if (QWidget* unfold = Control(kIdUnfold)) unfold->setVisible(!unfolded_);
}

void TTimeLine::PaintHook(QPainter& painter) {
  painter.drawTiledPixmap(Widget()->rect(), TimelinePicture("TimelineBack"));
}

// The fold buttons get their text from the panel's state, the other controls from the message
// table by id, cut to 200 characters. An unknown id gives an empty text, which TipFilter treats as
// no tip.
std::string TTimeLine::TipText(int id) const {
  if (id == kIdUnfold || id == kIdFold) return unfolded_ ? "Collapse timeline" : "Expand timeline";
  const char* text = MessageText(id);
  return text ? std::string(text).substr(0, 200) : std::string();
}

void TTimeLine::Refresh() {
  if (!HasWindow()) return;
  // The old value is restored at the end instead of 1, so a call made while Ready is already 0
  // doesn't open the gate early.
  const std::uint8_t ready = Ready;
  Ready = 0;
  UpdatePropertyList();
  UpdateKeyTimes();
  RepaintBars();
  const bool keys = AnimationLength(Scene()) > 0;
  // Without any animation there is nothing to play, step through or render. Options stays enabled,
  // so an animation can still be set up.
  for (int id : {kIdRender, kIdStart, kIdPrevious, kIdStop, kIdPlay, kIdNext, kIdEnd})
    if (QWidget* control = Control(id)) control->setEnabled(keys);
  Ready = ready;
}

// Without an active camera the list is left empty, not stale.
void TTimeLine::UpdateKeyTimes() {
  keyTimes_.clear();
  TDrawInfo info;
  TCamera* camera = ActiveCamera(Scene(), info);
  if (!camera) return;
  TArray<float> times(1, 0, 1);
  camera->GetAllKeyFrameList(times);
  keyTimes_.assign(times.begin(), times.end());
  // std::unique removes just neighbouring duplicates, so the sort must come first: 2, 0, 2 becomes
  // 0, 2, 2 and then 0, 2. AnimationEnd and CmRender also take the last element as the latest key.
  std::sort(keyTimes_.begin(), keyTimes_.end());
  keyTimes_.erase(std::unique(keyTimes_.begin(), keyTimes_.end()), keyTimes_.end());
}

void TTimeLine::UpdatePropertyList() {
  if (!list_) return;
  const std::uint8_t ready = Ready;
  Ready = 0;
  // Clearing the list loses the scroll position, so the top row is saved here and set again once
  // the new rows are in.
  const int top = list_->TopIndex();
  list_->setUpdatesEnabled(false);
  list_->Clear();
  rows_.Items.clear();
  rows_.SceneWindow = &window_;
  ObjectsList* objects = Scene().objects;
  const int count = objects ? objects->Count() : 0;
  // The last animated object is found beforehand because its mark uses a different image, and the
  // loop below can't tell that no other will follow.
  int lastAnimated = -1;
  for (int i = 0; i < count; ++i)
    if (objects->At(i) && objects->At(i)->IsAnimated()) lastAnimated = i;
  for (int i = 0; i <= lastAnimated; ++i) {
    BasicObject* object = objects->At(i);
    if (!object || !object->IsAnimated()) continue;
    const bool dropped = object->GetDroppedDown();
    const int mark = (dropped ? 4 : 3) + (i == lastAnimated ? list_images::kLastOffset : 0);
    // Taking the current size as the index appends the object after the property rows of those
    // expanded before it.
    const int row = static_cast<int>(rows_.Items.size());
    rows_.InsertItem(TListItem::ObjectRow(object, 0, mark, 0, nullptr), row);
    // The first row shows its properties even when it is not dropped down;
    // once, whichever way.
    if (dropped || row == 0) rows_.ExpandItem(row, 0, object);
  }
  // The list control gets one blank row for each entry of rows_, so both share the same index.
  // EvDrawItem looks up the content by that index when a row is painted.
  for (std::size_t i = 0; i < rows_.Items.size(); ++i) list_->InsertRow(-1);
  ObjectsList* selection = window_.SelectedObjects;
  for (int row = 0; row < static_cast<int>(rows_.Items.size()); ++row) {
    BasicObject* object = rows_.Items[row].ObjectOf();
    if (object && selection && selection->Find(object) >= 0) list_->SetSel(row, true);
  }
  list_->SetHorizontalExtent(3 * list_->viewport()->width());
  list_->SetTopIndex(top);
  list_->setUpdatesEnabled(true);
  list_->viewport()->update();
  Ready = ready;
}

// popupRow_ dates from the last right click, and the list may have been rebuilt since, hence the
// range test. The layer is made normal as well as active, and the guard covers both writes until
// the method returns.
void TTimeLine::ShowLayerUnderCursor() {
  if (!rows_.IsRow(popupRow_)) return;
  TEnableDrawMainThread suspended;
  const int layer = rows_.Items[popupRow_].GetLayer();
  Scene().SetLayerStatus(layer, TPaysage::kLayerNormal);
  Scene().activeLayer = layer;
}

void TTimeLine::RepaintBars() {
  if (ruler_) ruler_->Repaint();
  if (propertyBar_) propertyBar_->Repaint();
}

// Must come before the bars are drawn at a new time, as in GoTo and TypedTime; otherwise a bar
// would keep the key index it had at the old time.
void TTimeLine::ForgetKeys() {
  if (ruler_) ruler_->ForgetKey();
  if (propertyBar_) propertyBar_->ForgetKey();
}

// The id names the bar the change came from, and just the other one is drawn here.
void TTimeLine::InvalidateOtherBar(int id) {
  if (id == kIdRuler && propertyBar_) propertyBar_->Repaint();
  if (id == kIdPropertyBar && ruler_) ruler_->Repaint();
}

void TTimeLine::CurrentTimeChanged(int id) {
  TEnableDrawMainThread suspended;
  window_.UpdateCameraAtTime(false);
  InvalidateOtherBar(id);
}

// Setting the text can raise the edit's change notice. With Ready at 0 EvCommand drops it, so the
// formatted text isn't parsed back into the current time.
void TTimeLine::ShowCurrentTime(float t) {
  if (!time_) return;
  const std::uint8_t ready = Ready;
  Ready = 0;
  time_->setText(QString::fromLatin1(timebar::ShownTime(t, SceneFrameRate(&Scene())).c_str()));
  Ready = ready;
}

void TTimeLine::EvMeasureItem(int id, MeasureItemStruct& measure) {
  if (id != kIdList) return;
  measure.itemHeight = kRowHeight;
  if (list_) measure.itemWidth = 3 * list_->viewport()->width();
}

void TTimeLine::EvDrawItem(int id, DrawItemStruct& draw) {
  if (id != kIdList || !draw.painter || !rows_.IsRow(draw.item)) return;
  QPainter& p = *draw.painter;
  const TListItem& row = rows_.Items[draw.item];
  const bool selected = draw.state & DrawItemStruct::kSelected;
  const int status = Scene().GetLayerStatus(static_cast<unsigned>(row.GetLayer()));
  const QPalette palette = list_ ? list_->palette() : QPalette();
  p.fillRect(draw.rect, selected ? palette.color(QPalette::Highlight) : QColor(Qt::white));
  // Selection decides the colour first; otherwise status 2 is drawn in the normal ink and the rest
  // in grey. Status 0 also gets the small italic font below.
  QColor ink = selected ? palette.color(QPalette::HighlightedText)
                        : status == 2 ? palette.color(QPalette::WindowText) : QColor(128, 128, 128);
  QFont font = p.font();
  if (status == 0) {
    font = QFont("MS Sans Serif");
    font.setPixelSize(8);
    font.setItalic(true);
  }
  p.setFont(font);
  const int x0 = draw.rect.left(), y0 = draw.rect.top();
  const int depth = row.GetLevel();
  // Levels are 15 pixels apart. At depth 1 the mark is at 17, the lines are at 1 and 16, and the
  // text starts at 31, or at 46 for an object, whose icon takes the cell before it.
  DrawListCell(p, x0 + 15 * depth + 2, y0, row.Image);
  // Bit n of Lines asks for a line at level n: a value of 5 at depth 2 draws at levels 0 and 2 and
  // leaves level 1 open.
  for (int level = 0; level <= depth; ++level)
    if (row.Lines & (1u << level)) DrawListCell(p, x0 + 15 * level + 1, y0, list_images::kLine);
  std::string text;
  int textX = x0 + 15 * (depth + 1) + 1;
  if (row.Kind == TListItem::kProperty) {
    // The buffer starts zeroed, so a row without a parent shows an empty name.
    char name[101] = {};
    if (row.Parent) row.Parent->GetAnimPropertyName(row.Property, name, sizeof name);
    text = name;
  } else if (row.Object) {
    DrawListCell(p, textX, y0, list_images::kObjectIcons + row.Object->type);
    textX += 15;
    // The name is a fixed-size field that may be filled to its end, so the length is bounded by
    // the field and not left to a terminator.
    text = std::string(row.Object->name, strnlen(row.Object->name, sizeof row.Object->name));
  }
  text += ' ';
  const QString shown = QString::fromLatin1(text.c_str());
  const QRect box(textX, y0, p.fontMetrics().horizontalAdvance(shown) + 2, draw.rect.height());
  p.setPen(ink);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
  if (draw.state & DrawItemStruct::kFocused) {
    p.setPen(QPen(ink, 1, Qt::DotLine));
    // With a one pixel pen drawRect reaches one pixel past the rectangle's width and height, so
    // the box is shrunk to stay inside.
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }
}

// Code 0 is a button click. The returned calls capture this and must not outlive the panel; other
// ids and codes go to the base class.
CommandCall TTimeLine::Find(int id, int code) {
  if (code == 0) switch (id) {
      case kIdPlay: return [this] { CmPlay(); };
      case kIdStop: return [this] { CmStop(); };
      case kIdStart: return [this] { CmStart(); };
      case kIdEnd: return [this] { CmEnd(); };
      case kIdNext: return [this] { CmNextKey(); };
      case kIdPrevious: return [this] { CmPreviousKey(); };
      case kIdRender: return [this] { CmRender(); };
      case kIdOptions: return [this] { CmOptions(); };
      case kIdUnfold: return [this] { CmFold(true); };
      case kIdFold: return [this] { CmFold(false); };
      case kIdHelp: return [this] { CmHelp(); };
      default: break;
    }
  return TDialogKorChildAModal::Find(id, code);
}

// The edit isn't written back here, so the user's text and cursor stay as they are while typing.
void TTimeLine::TypedTime() {
  if (!time_) return;
  TPaysage& scene = Scene();
  scene.currentTime = timebar::TypedTime(time_->text().toLatin1().toStdString(), SceneFrameRate(&scene));
  ForgetKeys();
  if (ruler_) ruler_->ShowTime(scene.currentTime);
  // The camera and the views follow the time typed.
  CurrentTimeChanged(kIdRuler);
}

void TTimeLine::EvCommand(int id, int code, QWidget* control) {
  // Tested ahead of Ready, so a layer change updates the list even while other notices are being
  // dropped.
  if (code == kLayersChanged) {
    UpdatePropertyList();
    return;
  }
  if (!Ready || !((code >= 0 && code <= 7) || code == kEnChange)) return;
  TEnableDrawMainThread suspended;
  // Closed while the time is handled, so notices raised by the updates below don't enter again.
  Ready = 0;
  if (id == kIdTime && code == kEnChange) TypedTime();
  const bool fromBar = id == kIdRuler || id == kIdPropertyBar;
  if (fromBar) {
    CurrentTimeChanged(id);
    ShowCurrentTime(Scene().currentTime);
  }
  // Opened before the base class runs the button's command: CmNextKey and the like reach GoTo,
  // which sends a ruler command of its own, and that would be dropped with Ready still 0.
  Ready = 1;
  if (!fromBar && !(id == kIdTime)) TDialogKorChildAModal::EvCommand(id, code, control);
  Scene().modified = 1;
}

void TTimeLine::GoTo(float t) {
  Scene().currentTime = t;
  ForgetKeys();
  if (ruler_) {
    ruler_->ShowTime(t);
    // Acts as if the ruler had been moved by mouse: code 4 lies in the range EvCommand accepts,
    // and its bar branch updates the camera and the time edit.
    SendCommand(kIdRuler, 4, ruler_);
  }
}

// animationReserved serves as the sequence's start time; EvTimer and CmRender count from it too.
void TTimeLine::CmStart() { GoTo(Scene().animationReserved); }

// The end is capped at the ruler's length: a sequence end of 12 on a length of 10 goes to 10.
void TTimeLine::CmEnd() { GoTo(std::min(AnimationEnd(), ruler_ ? ruler_->Length() : AnimationEnd())); }

void TTimeLine::CmNextKey() {
  if (!ruler_) return;
  const float t = Scene().currentTime, next = ruler_->NextKeyTime(t);
  // NextKeyTime returns t itself when no later key exists, so an equal result means there is
  // nowhere to go.
  if (next != t) GoTo(next);
}

void TTimeLine::CmPreviousKey() {
  if (!ruler_) return;
  const float t = Scene().currentTime, previous = ruler_->PreviousKeyTime(t);
  if (previous != t) GoTo(previous);
}

// Stores the clock and the current time. The first is the base for EvTimer's calculation, the
// second is put back when playback reaches its end. The selection box is emptied while playing and
// computed again by CmStop.
void TTimeLine::CmPlay() {
  if (!HasWindow()) return;
  playStartTicks_ = Now();
  timeAtPlayStart_ = Scene().currentTime;
  window_.SelectionBox = TBoundingBox();
  SetTimer(kPlayTimer, 1);
  if (QWidget* stop = Control(kIdStop)) stop->grabMouse();
}

void TTimeLine::EvTimer(int id) {
  if (id != kPlayTimer) return TDialogKorChildAModal::EvTimer(id);
  // A render under way keeps its camera.
  if (RenderInProgress) return;
  TEnableDrawMainThread suspended;
  QWidget* stop = Control(kIdStop);
  // The grab can be lost during playback, so it is taken again on a tick to keep mouse events
  // going to the Stop button.
  if (stop && QWidget::mouseGrabber() != stop) stop->grabMouse();
  TPaysage& scene = Scene();
  // Time comes from the milliseconds elapsed, not from counting ticks, so slow drawing skips ahead
  // and doesn't slow the animation. With a start of 1, 2500 ms after Play gives 3.5.
  const double t = static_cast<double>(Now() - playStartTicks_) * 0.001 + scene.animationReserved;
  if (t >= AnimationEnd()) {
    // Put back before CmStop, which moves the camera and fills the edit from the current time.
    // Stopping by the button skips this and keeps the time reached.
    scene.currentTime = timeAtPlayStart_;
    CmStop();
    return;
  }
  scene.currentTime = static_cast<float>(t);
  window_.UpdateCameraAtTime(false);
  RepaintBars();
  window_.RedrawViews(false);
  ShowCurrentTime(scene.currentTime);
  // Paints at once; a queued update could be merged with later ones and frames would not be seen.
  if (QWidget* scene_window = window_.Widget()) scene_window->repaint();
}

// Also valid when nothing is playing: the mouse is released just when Stop holds it.
void TTimeLine::CmStop() {
  TEnableDrawMainThread suspended;
  if (HasWindow()) KillTimer(kPlayTimer);
  window_.RedrawViews(false);
  window_.ComputeSelectionBox();
  RepaintBars();
  if (QWidget* stop = Control(kIdStop); stop && QWidget::mouseGrabber() == stop) stop->releaseMouse();
  window_.UpdateCameraAtTime(false);
  ShowCurrentTime(Scene().currentTime);
}

void TTimeLine::CmRender() {
  TPaysage& scene = Scene();
  if (Playing()) CmStop();
  const float time = scene.currentTime;
  TRenderAnimationOptions options(window_);
  // Cancel leaves before the render settings, the render area and the display are touched.
  if (options.Execute() == kIdCancel) return;
  TEnvironment& env = EngineEnvironment();
  env.RenderIntoMainView = 0;
  env.SavePicture = 0;
  const std::uint8_t areaSet = scene.renderAreaSet;
  scene.renderAreaSet = 0;
  window_.OpenRenderDisplay();
  const float fps = SceneFrameRate(&scene);
  const bool sequence = scene.animationFlag != 0;
  // A start left of 0 would render frame -1.
  const float start = std::max(0.0f, scene.animationReserved);
  const float end = sequence ? AnimationEnd() : (keyTimes_.empty() ? 0.0f : std::max(0.0f, keyTimes_.back()));
  // Times become frame numbers by rounding down: at 25 frames a second, 1.5 to 4 gives frames 37
  // to 100. Without the sequence flag the range runs from frame 0 to the last key.
  const int first = sequence ? static_cast<int>(std::floor(fps * start)) : 0;
  const int last = static_cast<int>(std::floor(fps * end));
  {
    TEnableDrawMainThread suspended;
    window_.RunAnimationPilot(first, last);
  }
  if (TWindow* frame = MainWindow(); frame && frame->Widget()) frame->Widget()->activateWindow();
  const int active = window_.GetActiveViewIndex();
  if (active >= 0 && window_.Views[active] && window_.Views[active]->Widget()) window_.Views[active]->Widget()->setFocus();
  WaitForEscapeRelease();
  // Playback may have been started meanwhile. It is stopped before the saved time is restored, or
  // the next tick would overwrite it.
  if (Playing()) CmStop();
  scene.currentTime = time;
  scene.renderAreaSet = areaSet;
  window_.UpdateCameraAtTime(false);
  if (QWidget* w = Widget()) w->setFocus();
  Refresh();
}

void TTimeLine::CmOptions() {
  TDrawInfo info;
  if (TCamera* camera = ActiveCamera(Scene(), info)) {
    // The undo state must be taken before the dialog runs, since the dialog can change the camera.
    // Without an active camera no undo is saved.
    ObjectsList list;
    list.Add(camera);
    window_.SaveUndo(&list);
  }
  ToolBoxDialog()(*this);
  window_.NotifyChange(1);
  window_.RedrawViews(false);
  if (QWidget* w = Widget()) w->setFocus();
}

void TTimeLine::CmFold(bool unfold) {
  // Set first, because ApplyHeight reads it for the height and for choosing which fold button to
  // show.
  unfolded_ = unfold;
  ApplyHeight();
}
