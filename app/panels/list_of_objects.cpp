/*
 * Shows the scene's layers and objects as an owner-drawn tree and turns mouse, menu and rename
 * actions into changes of the scene. The model owns the rows and the selection, while the list
 * widget holds bare rows and a second copy of the selection, which ShowSelection and
 * TakeListSelection carry across. A change of rows goes through Rebuild, whose command comes back
 * to EvCommand and ends in Fill. A left press passes from Press to Decided and then Move and
 * Release, with pending_ and dragging_ carrying its state. The model's ready flag holds back
 * updates and selection messages while the list is being changed.
 */
#include "app/panels/list_of_objects.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "app/panels/label_edit.h"
#include "app/panels/list_images.h"
#include "app/panels/row_drops.h"
#include "app/platform/accelerators.h"
#include "app/platform/command_enabler.h"
#include "app/platform/harbor.h"
#include "app/platform/menu.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/tool_cursors.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/drag_drop.h"
#include "app/views/draw_thread.h"
#include "app/views/material_drag_record.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

namespace {

// One tree level is indented by one picture cell, so this has to equal list_images::kCellWidth.
constexpr int kColumn = 15;
const QColor kGreyText(0x80, 0x80, 0x80);

}  // namespace

// The list as a target of dragged materials: the rows under the cursor
// select what would take the material.
class TListOfObjects::DropTarget final : public TDragDrop {
 public:
  explicit DropTarget(TListOfObjects& panel) : TDragDrop(KorFormat::Material), panel_(panel) {}

 protected:
  void DragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys) override {
    TDragDrop::DragEnter(data, point, keys);
    if (!Accepting()) return;
    TEnableDrawMainThread parked;
    MaterialDragEnter(*panel_.sceneWindow_, SharedMaterialDrag());
    panel_.Rebuild();
    // repaint draws at once, whereas update would wait for the event loop.
    panel_.list_->viewport()->repaint();
  }
  bool DragOver(QPoint point, Qt::KeyboardModifiers keys) override {
    if (!Accepting()) return TDragDrop::DragOver(point, keys);
    const int row = panel_.list_->ItemFromPoint(point);
    TEnableDrawMainThread parked;
    if (MaterialDragOver(*panel_.sceneWindow_, panel_.model_.Rows(), row, keys & Qt::ShiftModifier)) panel_.Rebuild();
    // The material is welcome only while the scene has something selected to take it.
    return !panel_.sceneWindow_->SelectedObjects->IsEmpty();
  }
  void DragLeave() override {
    TEnableDrawMainThread parked;
    if (MaterialDragLeave(*panel_.sceneWindow_, SharedMaterialDrag())) panel_.Rebuild();
  }
  // Taken or refused, the drop ends the drag: the saved selection comes
  // back either way.
  bool Drop(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys) override {
    TEnableDrawMainThread parked;
    // The drop itself runs before DragLeave, while the selection made by the drag still stands.
    const bool used = TDragDrop::Drop(data, point, keys);
    if (SharedMaterialDrag().holding) DragLeave();
    if (used) panel_.Rebuild();
    return used;
  }
  bool DataDropped(MemoryBlock& block) override { return DropMaterialBlock(*panel_.sceneWindow_, block); }

 private:
  TListOfObjects& panel_;
};

// The panel window's own presses go to the host; the list follows its size.
class TListOfObjects::PanelEvents final : public QObject {
 public:
  explicit PanelEvents(TListOfObjects& panel) : panel_(panel) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != panel_.Widget()) return false;
    // The resize is only watched: the filter returns false, so the panel still gets the event
    // itself.
    if (event->type() == QEvent::Resize && panel_.list_) {
      panel_.list_->resize(panel_.Widget()->size());
      panel_.list_->SetHorizontalExtent(3 * panel_.list_->viewport()->width());
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        panel_.PassPressToHost(e->position().toPoint(), e->modifiers());
        return true;  // the host has it: it must not reach it twice
      }
    }
    return false;
  }

 private:
  TListOfObjects& panel_;
};

TListOfObjects::TListOfObjects(TDockableDialog* host, int id, int mode, TKorChild* sceneWindow)
    : TDialogKorAModal(host, "ObjectsList", 0),
      sceneWindow_(sceneWindow),
      host_(host),
      id_(id),
      mode_(mode),
      model_(sceneWindow) {
  // Until SetupWindow has finished, Update does nothing and selection messages are ignored.
  model_.SetReady(false);
}

TListOfObjects::~TListOfObjects() {
  // A newer panel may have taken the slot since, so it is cleared only if it still names this one.
  if (LastRowPopupOwner() == this) LastRowPopupOwner() = nullptr;
  // The box and the drop target hold on to the list's window.
  rename_.reset();
  dropTarget_.reset();
}

QWidget* TListOfObjects::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = TDialogKorAModal::MakeWidget(parentWidget);
  // A child of its dock, not a window of its own.
  widget->setWindowFlags(Qt::Widget);
  widget->resize(kWidth, kHeight);
  list_ = new TOwnerDrawList(this, id_, widget);
  list_->setGeometry(0, 0, kWidth, kHeight);
  list_->viewport()->setMouseTracking(false);
  TOwnerDrawList::Hooks hooks;
  hooks.press = [this](QPoint p, Qt::KeyboardModifiers m) { Press(p, m); };
  hooks.decided = [this](bool dragging, QPoint, Qt::KeyboardModifiers m) { Decided(dragging, m); };
  hooks.move = [this](QPoint p, Qt::KeyboardModifiers m) { Move(p, m); };
  hooks.release = [this](QPoint p, Qt::KeyboardModifiers m) { Release(p, m); };
  hooks.doubleClick = [this](QPoint p, Qt::KeyboardModifiers) { DoubleClick(p); };
  hooks.rightRelease = [this](QPoint p) { RightRelease(p); };
  list_->SetHooks(std::move(hooks));
  QObject::connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, list_->viewport(),
                   [this] { list_->viewport()->update(); });
  return widget;
}

void TListOfObjects::SetupWindow() {
  TDialogKorAModal::SetupWindow();
  list_->SetHorizontalExtent(3 * list_->viewport()->width());
  panelEvents_ = std::make_unique<PanelEvents>(*this);
  Widget()->installEventFilter(panelEvents_.get());
  dropTarget_ = std::make_unique<DropTarget>(*this);
  dropTarget_->RegisterDragDrop(list_->viewport());
  // The flag has to be set before Update, which returns at once while the model is not ready.
  model_.SetReady(true);
  Update();
}

void TListOfObjects::CleanupWindow() {
  // The box is a child of the list's viewport and writes to a name in the scene, so it is
  // cancelled first, while both the window and the list still stand.
  CancelRename();
  if (dropTarget_) dropTarget_->RevokeDragDrop();
  if (Widget() && panelEvents_) Widget()->removeEventFilter(panelEvents_.get());
  TDialogKorAModal::CleanupWindow();
}

void TListOfObjects::Update() {
  if (!model_.Ready()) return;
  Fill();
}

// Refills the model and then gives the list one bare row per item; EvDrawItem later finds the
// content by row index. An open rename is dropped first, because its box lies over a row that may
// move or vanish.
void TListOfObjects::Fill() {
  CancelRename();
  model_.Fill();
  if (!list_) return;
  // Clearing and selecting rows can make the list report selection changes. With the flag down
  // EvCommand ignores them, so a half-filled list never overwrites the model's selection.
  model_.SetReady(false);
  const int top = list_->TopIndex(), caret = list_->Caret();
  list_->setUpdatesEnabled(false);
  list_->Clear();
  for (std::size_t i = 0; i < model_.Rows().Items.size(); ++i) list_->InsertRow(-1);
  ShowSelection();
  // The caret from before the refill replaces the one ShowSelection has set. If it was 9 and 5
  // rows are left it becomes 4, and an empty list gives -1.
  list_->SetCaret(std::min(caret, list_->Count() - 1));
  list_->SetTopIndex(top);
  list_->setUpdatesEnabled(true);
  list_->viewport()->update();
  model_.SetReady(true);
}

void TListOfObjects::Rebuild() { SendCommand(0, kNotifyRebuild); }

// Copies the model's selection to the list. When the model's selection covers no rows, the list
// keeps its caret and anchor.
void TListOfObjects::ShowSelection() {
  if (!list_) return;
  const RowSelection& selection = model_.Selection();
  for (int row = 0; row < list_->Count(); ++row) list_->SetSel(row, selection.IsSelected(row));
  if (selection.Count() > 0) {
    list_->SetCaret(std::clamp(selection.Caret(), 0, list_->Count() - 1));
    list_->SetAnchor(std::clamp(selection.Anchor(), 0, list_->Count() - 1));
  }
}

// The opposite of ShowSelection: the list's state overwrites the model's. The model's selection is
// first resized when the row counts differ, so that there is a slot for each row.
void TListOfObjects::TakeListSelection() {
  RowSelection& selection = model_.Selection();
  if (selection.Count() != list_->Count()) selection.Reset(list_->Count());
  for (int row = 0; row < list_->Count(); ++row) selection.Set(row, list_->IsSelected(row));
  selection.Place(list_->Caret(), list_->Anchor());
}

void TListOfObjects::ClearSelection() {
  if (!model_.Ready()) return;
  model_.ClearSelection();
  // Keeps the list's own clearing from coming back through EvCommand as a selection made by the
  // user.
  model_.SetReady(false);
  if (list_) list_->ClearSelection();
  CancelRename();
  if (Widget()) Widget()->update();
  if (list_) list_->viewport()->update();
  model_.SetReady(true);
}

void TListOfObjects::ShowLayerUnderCursor() {
  TEnableDrawMainThread parked;
  if (!list_) return;
  // Uses the point saved by RightRelease, since the pointer has moved on to the menu by the time a
  // command is picked.
  model_.ShowLayerOfRow(list_->ItemFromPoint(popupPoint_));
}

void TListOfObjects::CmCancel() {
  TEnableDrawMainThread parked;
  if (sceneWindow_) sceneWindow_->CmDeselectAll();
}

bool TListOfObjects::WindowKey(int virtualKey, unsigned modifiers, bool dialogHasFocus, int repeat) {
  // Plain Return and Escape are passed on as if the dialog had the focus. With a modifier held,
  // the caller's value stands.
  if (modifiers == 0 && (virtualKey == kVkReturn || virtualKey == kVkEscape)) dialogHasFocus = true;
  return TDialogKorAModal::WindowKey(virtualKey, modifiers, dialogHasFocus, repeat);
}

void TListOfObjects::EvCommand(int id, int code, QWidget* control) {
  if (id == id_ && code == kLbnSelChange) {
    // Changes the panel makes itself arrive here too, and while the flag is down they are dropped.
    if (!model_.Ready() || !list_) return;
    TakeListSelection();
    TEnableDrawMainThread parked;
    model_.SyncSelection(EngineEnvironment().CenterOnBrowserSelection != 0);
    return;
  }
  if (code == kNotifyRebuild) {
    Update();
    return;
  }
  TDialogKorAModal::EvCommand(id, code, control);
}

void TListOfObjects::EvMeasureItem(int id, MeasureItemStruct& measure) {
  if (id != id_) return;
  measure.itemHeight = kRowHeight;
  if (list_) measure.itemWidth = 3 * list_->viewport()->width();
}

void TListOfObjects::EvDrawItem(int id, DrawItemStruct& draw) {
  const std::vector<TListItem>& items = model_.Rows().Items;
  // Rows are looked up by index, so a request for a row the model does not have is skipped, as is
  // one without a painter.
  if (id != id_ || draw.item < 0 || draw.item >= static_cast<int>(items.size()) || !draw.painter) return;
  const TListItem& item = items[static_cast<std::size_t>(draw.item)];
  QPainter& p = *draw.painter;
  const QRect& rect = draw.rect;
  const TPaysage& scene = sceneWindow_->Scene;
  const int layer = item.GetLayer();
  // A row with no valid layer counts as status 2, the one StatusMark draws as an open eye, and so
  // is not greyed.
  const std::int32_t status = layer >= 0 && layer < TPaysage::kLayers ? scene.GetLayerStatus(layer) : 2;
  const bool selected = draw.state & DrawItemStruct::kSelected;
  const QPalette& palette = list_->palette();

  QFont hiddenFont("Sans Serif");
  hiddenFont.setStyleHint(QFont::SansSerif);
  hiddenFont.setPixelSize(8);
  hiddenFont.setItalic(true);
  const bool italic = status == TPaysage::kLayerHidden;
  p.setFont(italic ? hiddenFont : list_->font());
  QColor background = Qt::white, text = palette.color(QPalette::WindowText);
  if (selected) {
    background = palette.color(QPalette::Highlight);
    text = palette.color(QPalette::HighlightedText);
  } else if (status != TPaysage::kLayerNormal) {
    text = kGreyText;
  }

  // The left edge of a level's column: with rect.left() at 0, level 2 starts at 31.
  auto levelX = [&](int level) { return rect.left() + 1 + kColumn * level; };
  int textLevel;
  if (item.Kind == TListItem::kLayer) {
    DrawListCell(p, levelX(0), rect.top(), item.Image);
    textLevel = 1;
  } else {
    const int depth = item.Level;
    // An object at depth 3 tests bits 0 and 1 of Lines for the ancestors' vertical lines. Its
    // connector goes in column 2, its icon in column 3 and its name in column 4.
    for (int i = 0; i + 2 <= depth; ++i)
      if (item.Lines & (1u << i)) DrawListCell(p, levelX(i), rect.top(), list_images::kLine);
    if (depth >= 1) DrawListCell(p, levelX(depth - 1), rect.top(), item.Image);
    const BasicObject* object = item.ObjectOf();
    if (object) DrawListCell(p, levelX(depth), rect.top(), list_images::kObjectIcons + object->type);
    textLevel = depth + 1;
  }
  const char* name = item.Kind == TListItem::kLayer ? item.LayerName : item.ObjectOf() ? item.ObjectOf()->name : "";
  // A name may fill its 24 bytes without a terminating zero, so reading stops there. The added
  // space widens the coloured box a little past the last letter.
  const QString label = QString::fromLatin1(name ? name : "", name ? static_cast<int>(strnlen(name, 24)) : 0) + ' ';
  const QFontMetrics metrics = p.fontMetrics();
  const int x = levelX(textLevel), width = metrics.horizontalAdvance(label);
  const QRect textBox(x, rect.top(), width, metrics.height());
  // Only the label's box is filled, so a selection highlights the name and not the whole row.
  p.fillRect(textBox, background);
  p.setPen(text);
  p.drawText(x, rect.top() + metrics.ascent(), label);

  if (item.Kind == TListItem::kLayer) {
    p.setPen(palette.color(QPalette::WindowText));
    p.drawLine(x, rect.bottom(), rect.right(), rect.bottom());
    const int mark = (layer == scene.activeLayer ? list_images::kActiveLayerStatus : list_images::kLayerStatus) + status;
    // Puts the cell flush with the right edge: with rect.right() at 199 it starts at 185 and ends
    // at 199. Press and DoubleClick test the same last 15 pixels of the viewport.
    DrawListCell(p, rect.right() + 1 - kColumn, rect.top(), mark);
  }
  if (draw.state & DrawItemStruct::kFocused) {
    QPen dotted(selected ? text : palette.color(QPalette::WindowText));
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    // The frame ends one pixel above the row's bottom line, which leaves a layer's separator
    // visible.
    p.drawRect(x, rect.top(), width - 1, rect.height() - 2);
  }
}

void TListOfObjects::EvTimer(int id) {
  if (id != kRenameTimer) {
    TDialogKorAModal::EvTimer(id);
    return;
  }
  // The timer would go on firing, so it is stopped to open the box once. OpenRename checks the row
  // again, as the list may have been refilled during the delay.
  KillTimer(kRenameTimer);
  OpenRename(renameRow_);
}

TLabelEdit* TListOfObjects::RenameBox() const { return rename_ && rename_->HasWindow() ? rename_.get() : nullptr; }

// Closes the box without keeping the text and frees it. A box that was closed by a key also stays
// in rename_ until it is freed here or by the destructor.
void TListOfObjects::CancelRename() {
  if (!rename_) return;
  rename_->CloseWindow(2);
  rename_.reset();
}

void TListOfObjects::OpenRename(int row) {
  const TreeRows& rows = model_.Rows();
  if (!list_ || !rows.IsRow(row)) return;
  const TListItem& item = rows.Items[static_cast<std::size_t>(row)];
  char* name = item.Kind == TListItem::kLayer ? item.LayerName : item.ObjectOf() ? item.ObjectOf()->name : nullptr;
  if (!name) return;
  const int start = kColumn * (item.GetLevel() + 1);
  // If the name starts left of the visible part, the list is scrolled to bring it to the edge. A
  // level 2 object starts at 45, so with a scroll of 60 left is -15, the scroll becomes 45 and the
  // box opens at 0.
  int left = start - list_->HorizontalScroll();
  if (left < 0) {
    list_->SetHorizontalScroll(start);
    list_->viewport()->repaint();
    left = 0;
  }
  const QRect rowRect = list_->ItemRect(row);
  // QRect counts both corners as inside, hence the width less one.
  const QRect box(QPoint(left, rowRect.top()), QPoint(list_->viewport()->width() - 1, rowRect.bottom()));
  CancelRename();
  rename_ = std::make_unique<TLabelEdit>(this, list_->viewport(), name, box, sceneWindow_);
  // The callback only repaints. Resetting rename_ here would destroy the box, and this function
  // with it, while its CloseWindow is still running.
  rename_->Closed = [this] {
    if (list_) list_->viewport()->update();
  };
  rename_->Create();
}

void TListOfObjects::PassPressToHost(QPoint panelPoint, Qt::KeyboardModifiers modifiers) {
  if (!host_ || !host_->Widget() || !Widget()) return;
  QWidget* target = host_->Widget();
  // The press must carry the host's coordinates, so the point is mapped from the panel first.
  // sendEvent delivers before it returns, which is why the event can live on the stack.
  const QPoint at = Widget()->mapTo(target, panelPoint);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &press);
}

void TListOfObjects::Press(QPoint point, Qt::KeyboardModifiers modifiers) {
  TEnableDrawMainThread parked;
  KillTimer(kRenameTimer);
  list_->setFocus();
  CancelRename();
  // Reset before any early return below, so that Decided cannot act on the row of an earlier
  // press.
  pending_ = {};
  dragging_ = false;
  const int row = list_->ItemFromPoint(point);
  if (row < 0) {
    sceneWindow_->CmDeselectAll();
    PassPressToHost(list_->viewport()->mapTo(Widget(), point), modifiers);
    return;
  }
  // A copy and not a reference, because Rebuild can replace the rows while item is still in use.
  const TListItem item = model_.Rows().Items[static_cast<std::size_t>(row)];
  if (ActivateLayerOf(*sceneWindow_, item.GetLayer())) Rebuild();
  const int scroll = list_->HorizontalScroll();
  if (item.Kind != TListItem::kObject && item.Kind != TListItem::kProperty) {
    // Finds the column in which EvDrawItem puts the expander: the first for a layer, the one
    // before its own level for other rows. At level 2 without scrolling, x from 15 to 29 toggles
    // the row.
    const int column = item.Kind == TListItem::kLayer ? 0 : item.Level - 1;
    const int x0 = kColumn * column - scroll;
    if (point.x() >= x0 && point.x() < x0 + kColumn) {
      ToggleRow(model_.Rows(), row);
      return;
    }
  }
  if (item.Kind == TListItem::kLayer && point.x() >= list_->viewport()->width() - kColumn) {
    StepLayerStatus(*sceneWindow_, item.Level);
    Rebuild();
    sceneWindow_->RedrawViews(false);
    return;
  }
  TakeListSelection();
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  const bool wasSelected = model_.Selection().IsSelected(row);
  pending_.row = row;
  // A plain press on a selected row may be the start of dragging the whole selection, so it
  // changes nothing yet and Decided settles it. With Shift or Ctrl on a selected row the selection
  // changes now and a drag is ruled out. A press on an unselected row takes effect now and may
  // still become a drag.
  pending_.plainOnSelected = wasSelected && !shift && !ctrl;
  pending_.noDrag = wasSelected && (shift || ctrl);
  if (!pending_.plainOnSelected) {
    const ObjectListModel::Press press = model_.PressRow(row, shift, ctrl);
    ShowSelection();
    if (press.rebuild) Rebuild();
  }
}

void TListOfObjects::Decided(bool dragging, Qt::KeyboardModifiers) {
  TEnableDrawMainThread parked;
  const int row = pending_.row;
  if (!model_.Rows().IsRow(row)) return;
  if (pending_.noDrag) dragging = false;
  if (model_.Rows().Items[static_cast<std::size_t>(row)].Kind != TListItem::kProperty) {
    dragging_ = dragging;
    list_->NotifySelChange();
  }
  if (dragging_) {
    // Refusal is settled once at the start of the drag; Move and Release only read the flag.
    dragRefused_ = !RowsDraggable(model_.Rows(), model_.Selection().Selected());
  } else if (pending_.plainOnSelected) {
    // No drag came of it, so the press that was held back is carried out now. The rename waits for
    // a timer, which gives a double click the time to stop it.
    const ObjectListModel::Press press = model_.PressRow(row, false, false);
    ShowSelection();
    if (press.renamePending) {
      renameRow_ = row;
      SetTimer(kRenameTimer, kRenameDelayMs);
    }
  }
  model_.SetReady(true);
  Ready = 1;
}

void TListOfObjects::Move(QPoint point, Qt::KeyboardModifiers modifiers) {
  if (!dragging_) return;
  QWidget* viewport = list_->viewport();
  if (point.y() < 0 && list_->TopIndex() > 0) {
    list_->SetTopIndex(list_->TopIndex() - 1);
    // Each move scrolls by one row, and the pointer is put back on the edge so that moving
    // outwards again scrolls further.
    QCursor::setPos(viewport->mapToGlobal(QPoint(point.x(), 0)));
  } else if (point.y() >= viewport->height() && list_->TopIndex() + list_->VisibleRows() < list_->Count()) {
    list_->SetTopIndex(list_->TopIndex() + 1);
    QCursor::setPos(viewport->mapToGlobal(QPoint(point.x(), viewport->height() - 1)));
  }
  if (dragRefused_) return;
  const int row = list_->ItemFromPoint(point);
  // The test for a negative row has to come first, since the last one uses row as an index.
  const bool forbidden = row < 0 || list_->IsSelected(row) ||
                         model_.Rows().Items[static_cast<std::size_t>(row)].Kind == TListItem::kProperty;
  if (forbidden) viewport->setCursor(Qt::ForbiddenCursor);
  else viewport->setCursor(ToolCursors()[modifiers & Qt::ControlModifier ? kCursorDragCopy : kCursorDragMove]);
  if (row >= 0) list_->SetCaret(row);
}

void TListOfObjects::Release(QPoint point, Qt::KeyboardModifiers modifiers) {
  TEnableDrawMainThread parked;
  if (!dragging_) {
    // A release without a drag just reports the selection again.
    list_->NotifySelChange();
    return;
  }
  dragging_ = false;
  list_->viewport()->unsetCursor();
  if (!list_->viewport()->rect().contains(point)) return;
  // Inside the viewport but below the last row the target is negative, and DropRows receives it
  // like that.
  const int target = list_->ItemFromPoint(point);
  if (DropRows(*sceneWindow_, model_.Rows(), model_.Selection().Selected(), target,
               modifiers & Qt::ControlModifier, dragRefused_))
    Rebuild();
}

void TListOfObjects::DoubleClick(QPoint point) {
  TEnableDrawMainThread parked;
  // The first click of the pair may have started the rename delay.
  KillTimer(kRenameTimer);
  const int row = list_->ItemFromPoint(point);
  if (row < 0) return;
  const TListItem item = model_.Rows().Items[static_cast<std::size_t>(row)];
  if (item.Kind == TListItem::kLayer && point.x() >= list_->viewport()->width() - kColumn) {
    MakeLayerNormalAndActive(*sceneWindow_, item.Level);
    Rebuild();
    sceneWindow_->RedrawViews(false);
  } else if (item.Kind != TListItem::kObject) {
    ToggleRow(model_.Rows(), row);
  } else {
    sceneWindow_->SendCommand(10143);
  }
}

std::unique_ptr<QMenu> SceneCommandPopup(TKorChild& window, bool rowUnderPointer) {
  auto menu = std::make_unique<QMenu>();
  TWindow& target = window;
  for (const ContextMenuItem& item : ObjectListMenu(window, rowUnderPointer)) {
    if (item.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(MenuText(item.text));
    action->setData(item.id);
    TCommandEnabler enabler(item.id);
    target.EnableCommand(enabler);
    // An entry is live only if both the menu list and the window's own command check allow it.
    action->setEnabled(item.enabled && enabler.Enabled());
    // The id is copied because item ends with the loop, while the window is held by reference and
    // has to outlive the menu.
    QObject::connect(action, &QAction::triggered, [&target, id = item.id] { target.SendCommand(id); });
  }
  return menu;
}

void ShowSceneCommandPopup(TKorChild& window, TOwnerDrawList& list, QPoint point) {
  QMenu* menu = SceneCommandPopup(window, list.ItemFromPoint(point) >= 0).release();
  // setParent without flags would drop the popup type and embed the menu in the list. From here on
  // the list owns it.
  menu->setParent(&list, menu->windowFlags());
  // popup returns at once, so the menu deletes itself after hiding. deleteLater waits for the
  // event loop, which lets a chosen action still be delivered.
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(list.viewport()->mapToGlobal(point));
}

// Returns a reference so that callers can also set the slot. As an untyped pointer it serves for
// comparing and not for calling the panel.
const void*& LastRowPopupOwner() {
  static const void* owner = nullptr;
  return owner;
}

std::unique_ptr<QMenu> TListOfObjects::MakePopup(QPoint point) {
  return SceneCommandPopup(*sceneWindow_, list_ && list_->ItemFromPoint(point) >= 0);
}

void TListOfObjects::RightRelease(QPoint point) {
  list_->setFocus();
  // Saved before the menu opens, because a command picked from it runs after this method has
  // returned.
  popupPoint_ = point;
  LastRowPopupOwner() = this;
  ShowSceneCommandPopup(*sceneWindow_, *list_, point);
}
