/*
 * Builds the browser's controls and moves between collections, items and the final choice.
 * SetupWindow lays out the widgets and calls ShowCollection, which clamps the scroll position,
 * draws the grid, picks an item and has ShowSelected fill the lower area. List changes, scrolling,
 * New and Del lead back to ShowCollection, while Choose and CmFile write the result and end the
 * dialog. The current index, scroll positions and selections live in the caller's BrowserKind, so
 * they outlast the dialog. Ready is 0 while code sets the widgets, which keeps their signals from
 * being taken for the user's actions.
 */
#include "app/browser/browser.h"


#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <array>
#include <cstring>

#include "app/browser/description_dialogs.h"
#include "app/browser/item_preview.h"
#include "app/browser/preview_cache.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/clock.h"
#include "app/platform/controls.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/render/load_picture.h"
#include "app/shell/kind_table.h"
#include "runtime/kor_random.h"

namespace {

constexpr int kMargin = 10;
constexpr int kGridLeft = 190;  // Rect1's place, right of the list
constexpr const char* kNewCollectionText =
    "Please indicate the name of this new collection. \n\nThis is the name that will be displayed on the list of "
    "available collections inside the visual browser:";

// Stops at the field's size, so a name that fills its field without a terminating zero is still
// read correctly.
std::string Text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Trailing slashes are dropped first, so "/data/sets/" gives "sets". The root "/" gives an empty
// string.
std::string LastComponent(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.find_last_of('/');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

// Both kind and result are kept as references and must outlive the dialog. Result stays empty
// unless a file is chosen. Cells are at least 1 pixel, even for a preview of size 0 or 1.
TBrowser::TBrowser(BrowserKind& kind, int previewWidth, int previewHeight, std::string& result, TWindow* parent)
    : TDialogKor(parent, "BROWSER", kHelpContext),
      kind_(kind),
      cellWidth_(std::max(previewWidth / 2, 1)),
      cellHeight_(std::max(previewHeight / 2, 1)),
      result_(result) {
  result_.clear();
}

TBrowser::~TBrowser() = default;

CommandCall TBrowser::Find(int id, int code) {
  using Table = ResponseTable<TBrowser>;
  static const Table table = {
      Table::Command(1, &TBrowser::CmOk),
      Table::Command(kIdList, &TBrowser::EvListChange, kLbnSelChange),
      Table::Command(kIdNew, &TBrowser::CmNew),
      Table::Command(kIdDel, &TBrowser::CmDel),
      Table::Command(kIdFile, &TBrowser::CmFile),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TBrowser::EvCommand(int id, int code, QWidget* control) {
  // A cell's own double click chooses the item it holds; the zoomed icon's
  // the selected one.
  if (code == 5 && id >= kIdFirstCell && id < kIdFirstCell + grid_.Cells()) {
    // With first_ at 8, id 32002 means item 10. Cells after the last item ignore the double click.
    const int item = first_ + (id - kIdFirstCell);
    if (item < CurrentCount()) {
      selected_ = item;
      Choose();
    }
    return;
  }
  if (code == 5 && id == kIdZoomedIcon) {
    if (selected_ >= 0) Choose();
    return;
  }
  TDialogKor::EvCommand(id, code, control);
}

// The pointer leads into the collections vector, so an insert or erase there makes it invalid. An
// index of -1, or 0 in an empty list, gives null.
TFamily* TBrowser::Current() const {
  const int index = kind_.currentCollection;
  if (index < 0 || index >= static_cast<int>(kind_.collections.size())) return nullptr;
  return &kind_.collections[static_cast<std::size_t>(index)];
}

int TBrowser::CurrentCount() const {
  const TFamily* family = Current();
  return family ? family->itemCount : 0;
}

TAffichageImageNotify* TBrowser::Cell(int index) const {
  return index >= 0 && index < static_cast<int>(cells_.size()) ? cells_[static_cast<std::size_t>(index)] : nullptr;
}

void TBrowser::SetupWindow() {
  // Filling the list and setting the scroll bar raise signals; while this is 0, EvListChange and
  // EvScroll return at once.
  Ready = 0;
  QWidget* w = Widget();
  char caption[200];
  LoadResString(caption, kind_.stringNumber + 100, sizeof caption);
  w->setWindowTitle(QString::fromLatin1(caption));

  list_ = new TListBox(w);
  list_->setGeometry(kMargin, kMargin, kGridLeft - 2 * kMargin, 160);
  Bind(list_, kIdList);
  const struct {
    int id;
    const char* text;
    QRect place;
  } buttons[] = {
      {kIdNew, "New", {kMargin, 176, 80, 24}},
      {kIdDel, "Del", {kMargin + 90, 176, 80, 24}},
      {kIdFile, "File", {kMargin, 206, 170, 24}},
  };
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text, w);
    // Qt would otherwise let a focused push button take the Enter key from OK.
    button->setAutoDefault(false);
    button->setGeometry(b.place);
    Bind(button, b.id);
  }

  // Rect1 only marks the grid's area.
  auto* area = new QLabel("Rect1", w);
  area->setGeometry(kGridLeft, kMargin, kRect1Width, kRect1Height);
  area->hide();
  Bind(area, kIdRect1);
  grid_ = LayOutGrid(kGridLeft, kMargin, kRect1Width, kRect1Height, cellWidth_, cellHeight_);
  for (int row = 0; row < grid_.rows; ++row)
    for (int column = 0; column < grid_.columns; ++column) {
      // Cells are made row by row, so a cell's index in cells_, its id minus kIdFirstCell and its
      // item minus first_ are the same number. DrawGrid, ShowSelected and EvCommand rely on this
      // order.
      auto* cell = new TAffichageImageNotify(grid_.CellLeft(column), grid_.CellTop(row), cellWidth_, cellHeight_,
                                             kIdFirstCell + row * grid_.columns + column, this,
                                             TAffichageImage::StyleSunken | TAffichageImage::StyleSelectable);
      cell->SetNotify([this](int message, int id, QPoint point) { EvCellMouse(message, id, point); });
      cells_.push_back(cell);
    }
  scrollBar_ = new QScrollBar(Qt::Vertical, w);
  const int gridRight = grid_.CellLeft(grid_.columns) + 3;
  scrollBar_->setGeometry(gridRight, grid_.top - 3, 16, grid_.rows * (cellHeight_ + 5) + 1);
  scrollBar_->setSingleStep(1);
  // One scroll bar step is a row of the grid, not an item, so a page is the number of visible
  // rows.
  scrollBar_->setPageStep(grid_.rows);
  scrollBar_->setObjectName(QString::number(kIdScrollBar));
  QObject::connect(scrollBar_, &QScrollBar::valueChanged, [this](int position) { EvScroll(position); });

  // Twice the cell is the full preview, less a pixel if its size was odd; the 6 leaves room for
  // the 3-pixel frame on each side.
  const int zoomWidth = 2 * cellWidth_ + 6, zoomHeight = 2 * cellHeight_ + 6;
  const int groupTop = kMargin + kRect1Height + 10;
  const int groupWidth = gridRight + 16 - kMargin;
  const int groupHeight = std::max(zoomHeight, 90) + 30;
  auto* group = new QGroupBox(w);
  group->setGeometry(kMargin, groupTop, groupWidth, groupHeight);
  Bind(group, kIdGroup);
  group->setTitle(QString("Selected %1").arg(QString::fromLatin1(kind_.kindName)));
  auto* zoom = new TAffichageImageNotify(kMargin + 10, groupTop + 20, zoomWidth, zoomHeight, kIdZoomedIcon, this, 0);
  // A click on it acts as a click at that point of the dialog.
  zoom->SetNotify([this](int message, int id, QPoint point) { EvCellMouse(message, id, point); });
  zoom_ = zoom;
  const int textLeft = kMargin + 20 + zoomWidth, textWidth = groupWidth - (textLeft - kMargin) - 10;
  auto* name = new QLabel(w);
  QFont large = name->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.4);
  name->setFont(large);
  name->setGeometry(textLeft, groupTop + 20, textWidth, 26);
  Bind(name, kIdName);
  auto* description = new QLabel(w);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description->setGeometry(textLeft, groupTop + 50, textWidth, groupHeight - 80);
  Bind(description, kIdDescription);
  auto* path = new QLabel(w);
  QFont small = path->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  path->setFont(small);
  path->setStyleSheet("color: gray");
  path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  path->setGeometry(textLeft, groupTop + groupHeight - 26, textWidth, 18);
  Bind(path, kIdPath);

  const int buttonsTop = groupTop + groupHeight + 10;
  const struct {
    int id;
    const char* text;
  } ends[] = {{1, "OK"}, {2, "Cancel"}, {kIdHelp, "Help"}};
  int x = kMargin + groupWidth;
  // Placed from the right edge leftwards, so the loop runs backwards to read OK, Cancel, Help.
  for (int i = 2; i >= 0; --i) {
    x -= 90;
    auto* button = new QPushButton(ends[i].text, w);
    button->setGeometry(x, buttonsTop, 80, 26);
    if (ends[i].id == 1) button->setDefault(true);
    button->setAutoDefault(false);
    Bind(button, ends[i].id);
  }
  w->setFixedSize(kMargin * 2 + groupWidth, buttonsTop + 26 + kMargin);

  FillList();
  // A first showing: no collection is current yet.
  const int current = kind_.currentCollection < 0 ? 0 : kind_.currentCollection;
  // ShowCollection treats the current index as a mere scroll. Without the -1 it would skip the
  // cache check, the scroll bar's range and the selection.
  kind_.currentCollection = -1;
  TFamily* family = current < static_cast<int>(kind_.collections.size()) ? &kind_.collections[static_cast<std::size_t>(current)] : nullptr;
  if (family) {
    ShowCollection(current, family->firstVisible);
  } else {
    kind_.currentCollection = 0;
    DrawGrid();
    ClearSelectedArea();
    scrollBar_->hide();
  }
  Ready = 1;
}

void TBrowser::CleanupWindow() {
  // Must come before the pointers are dropped and the dialog goes, so the next showing finds the
  // same item selected.
  StoreSelection();
  cells_.clear();
  zoom_ = nullptr;
  list_ = nullptr;
  scrollBar_ = nullptr;
}

void TBrowser::StoreSelection() {
  if (TFamily* family = Current()) family->selected = selected_;
}

void TBrowser::FillList() {
  // The old value is put back rather than 1, because SetupWindow also calls this while Ready has
  // to stay 0.
  const int ready = Ready;
  Ready = 0;
  list_->clear();
  for (const TFamily& family : kind_.collections) list_->addItem(QString::fromLatin1(Text(family.name, sizeof family.name).c_str()));
  if (Current()) list_->setCurrentRow(kind_.currentCollection);
  Ready = ready;
}

// Works in two ways. For the current collection it only scrolls: the selection stays, even if its
// cell moves out of view. For another index it does the full change, and callers that need this
// for the same index set currentCollection to -1 first. A negative index means 0, and one past the
// end does nothing.
void TBrowser::ShowCollection(int index, int first) {
  if (index < 0) index = 0;
  if (index >= static_cast<int>(kind_.collections.size())) return;
  TFamily& family = kind_.collections[static_cast<std::size_t>(index)];
  if (index == kind_.currentCollection) {
    if (first != first_) {
      first_ = first;
      family.firstVisible = first;
      DrawGrid();
      for (int i = 0; i < static_cast<int>(cells_.size()); ++i) cells_[static_cast<std::size_t>(i)]->SetSelected(first_ + i == selected_);
    }
    return;
  }
  kind_.currentCollection = index;
  if (!CheckCache(family, kind_, cellWidth_, cellHeight_)) FillList();
  family.firstVisible = first;
  // Leaves firstVisible at the start of a row, which the division for the scroll bar needs. With 4
  // columns, 10 becomes 8, which is position 2.
  ClampToCollection(family, grid_);
  first_ = family.firstVisible;
  DrawGrid();
  const int ready = Ready;
  Ready = 0;
  if (NeedsScrollBar(grid_, family.itemCount)) {
    scrollBar_->setRange(0, ScrollRange(grid_, family.itemCount));
    scrollBar_->setValue(first_ / grid_.columns);
    scrollBar_->show();
  } else {
    scrollBar_->setRange(0, 0);
    scrollBar_->hide();
  }
  list_->setCurrentRow(index);
  Ready = ready;
  // The shared sequence is drawn only when a random item is wanted.
  const bool hasSelection = family.selected >= 0 && family.selected < family.itemCount;
  selected_ = ItemToSelect(family, grid_, first_, hasSelection ? 0 : KorRand());
  // Item numbers start again in each collection, so an old click must not pair with a new one on
  // the same number.
  lastClickItem_ = -1;
  ShowSelected();
}

void TBrowser::DrawGrid() {
  const TFamily* family = Current();
  std::vector<TDib24> previews;
  // Only the visible page is read. With 12 cells, 30 items and first_ at 24, 6 previews are asked
  // for and the other 6 cells are cleared.
  if (family && family->itemCount > 0)
    previews = ReadCachedPreviews(*family, kind_, cellWidth_, cellHeight_, first_,
                                  std::min(grid_.Cells(), family->itemCount - first_));
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i < previews.size()) {
      cells_[i]->ShowPicture(previews[i]);
    } else {
      cells_[i]->Clear();
    }
  }
  if (!family || family->itemCount == 0) ClearSelectedArea();
}

void TBrowser::ClearSelectedArea() {
  selected_ = -1;
  if (zoom_) zoom_->Clear();
  for (int id : {kIdName, kIdDescription, kIdPath})
    if (auto* label = qobject_cast<QLabel*>(Control(id))) label->clear();
  for (TAffichageImageNotify* cell : cells_) cell->SetSelected(false);
  if (QWidget* ok = Control(1)) ok->setEnabled(false);
}

void TBrowser::ShowSelected() {
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) cells_[static_cast<std::size_t>(i)]->SetSelected(first_ + i == selected_);
  if (QWidget* ok = Control(1)) ok->setEnabled(selected_ >= 0);
  const TFamily* family = Current();
  if (!family || selected_ < 0) return;
  // The cache gives only the item's name. The path is built from it, and the item's own file then
  // supplies the larger picture, the shown name and the description.
  const std::optional<std::string> name = CachedItemName(*family, kind_, cellWidth_, cellHeight_, selected_);
  if (!name) return;
  const std::string path = ItemPath(*family, *name);
  const std::optional<ItemPreview> item = ReadItemPreview(path, kind_.extension, 2 * cellWidth_, 2 * cellHeight_);
  if (!item) return;
  // The preview inside a 3-pixel sunken frame.
  QPainter* painter = zoom_->BeginDraw();
  const QRect all = zoom_->GetPictureRect();
  painter->fillRect(all, TAffichageImage::ButtonFace());
  DrawSunkenFrame(*painter, 0, 0, all.width(), all.height());
  zoom_->EndDraw(painter);
  zoom_->ShowPicture(item->picture, 3, 3);
  if (auto* label = qobject_cast<QLabel*>(Control(kIdName))) label->setText(DisplayText(item->name));
  if (auto* label = qobject_cast<QLabel*>(Control(kIdDescription))) label->setText(DisplayText(item->description));
  if (auto* label = qobject_cast<QLabel*>(Control(kIdPath))) label->setText(QString::fromLocal8Bit(ShortenPathForDisplay(path, 45).c_str()));
}

void TBrowser::Choose() {
  // One double click can arrive twice, as a second press through EvCellMouse and as code 5 through
  // EvCommand. The flag lets only the first end the dialog.
  if (ended_) return;
  const TFamily* family = Current();
  if (!family || selected_ < 0) {
    ended_ = true;
    EndDialog(2);
    return;
  }
  const std::optional<std::string> name = CachedItemName(*family, kind_, cellWidth_, cellHeight_, selected_);
  // An item whose name can't be found ends the dialog as Cancel does, with result_ still empty.
  if (!name) {
    ended_ = true;
    EndDialog(2);
    return;
  }
  result_ = ItemPath(*family, *name);
  SetLastBrowserItemFile(result_);
  ended_ = true;
  EndDialog(1);
}

void TBrowser::CmOk() { Choose(); }

void TBrowser::EvListChange() {
  if (!Ready || !list_) return;
  const int row = list_->currentRow();
  if (row < 0 || row == kind_.currentCollection) return;
  // Must run before ShowCollection, which changes the current index and replaces selected_; later
  // the old item would be stored in the wrong collection.
  StoreSelection();
  ShowCollection(row, kind_.collections[static_cast<std::size_t>(row)].firstVisible);
}

void TBrowser::CmNew() {
  const std::optional<std::string> folder = ChooseFolder({"Select new family directory", ProgramFolder()});
  if (!folder || folder->empty()) return;
  std::string proposed = LastComponent(*folder);
  if (proposed.size() > 23) proposed.resize(23);
  const std::optional<std::string> name = InputBox({"New collection", kNewCollectionText, proposed, 23});
  if (!name || name->empty()) return;
  TFamily family;
  std::strncpy(family.folder, folder->c_str(), sizeof family.folder - 1);
  std::strncpy(family.name, name->c_str(), sizeof family.name - 1);
  StoreSelection();
  // The new collection goes right after the current one, or first when there is none: with 2
  // current it becomes number 3.
  const int at = Current() ? kind_.currentCollection + 1 : 0;
  kind_.collections.insert(kind_.collections.begin() + at, family);
  kind_.currentCollection = -1;
  FillList();
  ShowCollection(at, 0);
}

void TBrowser::CmDel() {
  TFamily* family = Current();
  if (!family) return;
  if (MessageBoxResArg(50106, Text(family->name, sizeof family->name).c_str(), kMbYesNo | kMbIconQuestion) != kIdYes)
    return;
  const int index = kind_.currentCollection;
  // Only the entry in the list goes; nothing here deletes the collection's folder or its files.
  kind_.collections.erase(kind_.collections.begin() + index);
  kind_.currentCollection = -1;
  FillList();
  if (kind_.collections.empty()) {
    kind_.currentCollection = 0;
    first_ = 0;
    DrawGrid();
    scrollBar_->hide();
    return;
  }
  // Shows the collection before the deleted one: after deleting 3 it is 2, and after deleting 0 it
  // is the new 0.
  const int shown = std::max(index - 1, 0);
  ShowCollection(shown, kind_.collections[static_cast<std::size_t>(shown)].firstVisible);
}

namespace {
std::array<KindOpenDialog, kKindCount>& KindOpenDialogs() {
  // Built on first use, so a dialog can be registered even while other static objects are still
  // being set up.
  static std::array<KindOpenDialog, kKindCount> dialogs;
  return dialogs;
}
}  // namespace

void SetKindOpenDialog(int kind, KindOpenDialog dialog) {
  if (kind >= 0 && kind < kKindCount) KindOpenDialogs()[static_cast<std::size_t>(kind)] = std::move(dialog);
}

void TBrowser::CmFile() {
  std::string path;
  // The kind's number is its position in KindTable, so kind_ must be an element of that table, not
  // a copy. The chosen dialog is copied into a temporary, which the const reference keeps alive
  // until the method returns.
  const auto kind = &kind_ - KindTable().data();
  const KindOpenDialog& own = kind >= 0 && kind < kKindCount ? KindOpenDialogs()[static_cast<std::size_t>(kind)]
                                                             : KindOpenDialog();
  if (own) {
    if (!own(this, path)) return;
  } else if (!OpenFileWithDescription(this, "Select file to load", kind_.extension, kind_.stringNumber, path)) {
    return;
  }
  result_ = path;
  SetLastBrowserItemFile(result_);
  ended_ = true;
  EndDialog(1);
}

void TBrowser::EvScroll(int position) {
  if (!Ready) return;
  // The position counts rows: with 4 columns, position 2 shows item 8 first.
  ShowCollection(kind_.currentCollection, position * grid_.columns);
}

void TBrowser::EvCellMouse(int message, int, QPoint point) {
  if (message != TAffichageImageNotify::kLeftButtonDown) return;
  const int item = HitTest(grid_, first_, CurrentCount(), point.x(), point.y());
  if (item < 0) return;
  const std::int64_t now = Now();
  // Compares items, not cells, so a scroll between two presses at the same place doesn't make a
  // double click. The time limit is the system's own.
  const bool second = item == lastClickItem_ && now - lastClickMs_ <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
  lastClickItem_ = item;
  lastClickMs_ = now;
  selected_ = item;
  ShowSelected();
  if (second) Choose();
}
