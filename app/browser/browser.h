#pragma once
// The visual browser: the modal dialog "BROWSER" through which the user
// picks a stored item of one kind by its picture. The current collection is
// shown as a scrolling grid of half-size previews from its cache, the
// selected item larger with its name, description and path; collections are
// added and removed here, and File falls back to the open dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/browser_grid.h"
#include "app/platform/dialog_kor.h"

class QLabel;
class QPoint;
class QScrollBar;
class TAffichageImage;
class TAffichageImageNotify;
class TListBox;
struct BrowserKind;
struct TFamily;

// A kind's own open dialog for the browser's File (the element kinds show
// their preview there): true with the confirmed path. Kinds without one use
// OpenFileWithDescription. kind 0..7; null removes it.
using KindOpenDialog = std::function<bool(TWindow* owner, std::string& path)>;
void SetKindOpenDialog(int kind, KindOpenDialog dialog);

class TBrowser : public TDialogKor {
 public:
  static constexpr int kIdList = 101, kIdGroup = 102, kIdNew = 103, kIdDel = 104, kIdFile = 105;
  static constexpr int kIdName = 10387, kIdDescription = 10388, kIdPath = 10389;
  static constexpr int kIdRect1 = 10103, kIdScrollBar = 10364, kIdFirstCell = 32000;
  // Our own id for the zoomed icon, below the cells'.
  static constexpr int kIdZoomedIcon = 31999;
  static constexpr int kRect1Width = 330, kRect1Height = 220;
  static constexpr int kHelpContext = 1198;

  // previewWidth x previewHeight is the full preview (cells are half of
  // it). result is emptied; after OK (1) it holds the chosen file's path.
  TBrowser(BrowserKind& kind, int previewWidth, int previewHeight, std::string& result, TWindow* parent);
  ~TBrowser() override;

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;

  const BrowserGrid& Grid() const { return grid_; }
  int FirstVisible() const { return first_; }
  int SelectedItem() const { return selected_; }
  TAffichageImage* ZoomedIcon() const { return zoom_; }
  TAffichageImageNotify* Cell(int index) const;

  void CmOk() override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  // The current collection, null when there is none.
  TFamily* Current() const;
  int CurrentCount() const;
  void FillList();
  void ShowCollection(int index, int first);
  void DrawGrid();
  void ClearSelectedArea();
  void ShowSelected();
  void StoreSelection();
  void Choose();
  void EvListChange();
  void CmNew();
  void CmDel();
  void CmFile();
  void EvScroll(int position);
  void EvCellMouse(int message, int id, QPoint point);

  BrowserKind& kind_;
  int cellWidth_, cellHeight_;
  std::string& result_;
  BrowserGrid grid_;
  int first_ = 0;
  int selected_ = -1;
  bool ended_ = false;
  // The last click, for the second click that chooses.
  int lastClickItem_ = -1;
  std::int64_t lastClickMs_ = 0;
  std::vector<TAffichageImageNotify*> cells_;
  TAffichageImage* zoom_ = nullptr;
  TListBox* list_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
};
