#pragma once
// The frame the three atmosphere windows share (sky and clouds, sun and
// light, fog and haze): a modeless window of two pages over the tab control
// 10386, with OK, Cancel and Help on its right. Each page is a dialog in the
// page form, made at its first show over the tab control's display area,
// that writes every change straight into the scene. Cancel (and Escape on
// the frame) gives back what the window found when it opened; OK and the
// close box keep the edits.
//
// A window of its own: derive from AtmosphereWindow, give the constructor
// its two pages, and implement TakeSnapshot and RestoreSnapshot; a page
// derives from AtmospherePage and implements Fill and Transfer.
#include <array>
#include <memory>
#include <string>

#include <QPointer>
#include <QSize>

#include "app/editors/materials/atmosphere_core.h"
#include "app/editors/materials/atmosphere_layout.h"
#include "app/platform/dialog_kor.h"
#include "app/platform/tab_control.h"

class QGridLayout;
class QLineEdit;
class QVBoxLayout;
class THSlider;
struct TPaysage;
class AtmosphereWindow;

class AtmospherePage : public TDialogKorAModal {
 public:
  AtmospherePage(AtmosphereWindow& window, const char* resourceName, TPaysage& scene);

  // Every control from the scene, with Ready clear meanwhile.
  void UpdateControls();
  // Enter and Escape reach the window as its OK and Cancel.
  void CmOk() override;
  void CmCancel() override;
  // The page's transfer: command 2 closes the window (where the page says
  // so), the page's buttons run, then a change of a control goes into the
  // scene once the page is filled.
  void EvCommand(int id, int code, QWidget* control) override;

  AtmosphereWindow& Window() const { return window_; }
  TPaysage& Scene() const { return scene_; }

 protected:
  virtual void Fill() = 0;
  // After the scene's Modified is set: the change of control id into the scene.
  virtual void Transfer(int id, int code) = 0;
  // Every command that reaches the filled page, whatever its code, before
  // the codes are narrowed.
  virtual void Reached(int id, int code) {
    (void)id;
    (void)code;
  }
  // Whether command 2 closes the window keeping the edits (sky and fog
  // pages) rather than reaching Cancel.
  virtual bool EscapeCloses() const { return true; }
  // The notification codes that are changes: 0 to 8 and EN_CHANGE.
  virtual bool TakesCode(int code) const;

  // Called by a Fill that could not fill: the page stays unready, its
  // commands ignored until the next fill.
  void LeaveUnready() { unready_ = true; }
  // Writes that the page's own handlers ignore (Ready clear meanwhile).
  void WriteText(int id, const std::string& latin1);
  std::string ReadText(int id) const;
  void WriteSlider(int id, int position);
  int SliderAt(int id) const;
  // A slider of 0..maximum with ticks every unit, bound to id.
  THSlider* MakeSlider(int id, int maximum);
  // An edit bound to id, characters wide.
  QLineEdit* MakeEdit(int id, int characters = 8);
  // A titled group at the end of column holding a row's slider and edit
  // over the texts of the slider's ends.
  template <class Holder>
  void AddRowGroup(QVBoxLayout* column, const char* title, const ValueRow<Holder>& row, const char* low,
                   const char* high, int characters = 8) {
    QGridLayout* group = AddGridGroup(title, column);
    AddValueRow(group, 0, nullptr, MakeSlider(row.slider, row.maximum), MakeEdit(row.edit, characters));
    AddEndLabels(group, 1, low, high);
  }
  // Each row's edit and slider from holder, in the rows' order.
  template <class Holder>
  void FillRows(const std::vector<ValueRow<Holder>>& rows, const Holder& holder) {
    for (const ValueRow<Holder>& row : rows) {
      const RowTexts texts = FillRow(row, holder);
      WriteText(row.edit, texts.text);
      WriteSlider(row.slider, texts.position);
    }
  }
  // A row's slider moved (its edit follows) or its edit changed (its slider
  // follows); false for a control of no row.
  template <class Holder>
  bool TransferRow(const std::vector<ValueRow<Holder>>& rows, Holder& holder, int id, int code) {
    const ValueRow<Holder>* row = RowOf(rows, id);
    if (!row) return false;
    if (id == row->slider && code != kEnChange) WriteText(row->edit, SlideRow(*row, holder, SliderAt(id)));
    if (id == row->edit && code == kEnChange) WriteSlider(row->slider, TypeRow(*row, holder, ReadText(id)));
    return true;
  }

 private:
  AtmosphereWindow& window_;
  TPaysage& scene_;
  bool unready_ = false;
};

class AtmosphereWindow : public TDialogKorChildAModal {
 public:
  static constexpr int kIdTabs = 10386;

  AtmosphereWindow(TWindow* sceneWindow, TPaysage& scene, const char* resourceName, int helpId, const char* caption,
                   std::array<const char*, 2> tabs);
  ~AtmosphereWindow() override;

  // The tab shown last; kept while the program runs.
  int SelectedTab = 0;
  // Shows the selected tab's page refilled from the scene, making it at its
  // first show. The scene window's refresh of this window.
  void ShowSelectedPage();
  AtmospherePage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
  // While the window is open; null otherwise.
  TTabControl* Tabs() const { return tabs_.data(); }
  // The tab control's display area, where the pages go.
  QSize PageSize() const;
  TPaysage& Scene() const { return scene_; }

  // Cancel gives the snapshot back, then closes.
  void CmCancel() override;
  int EvNotify(int id, int code, NotifyHeader& data) override;

 protected:
  void SetPages(std::unique_ptr<AtmospherePage> first, std::unique_ptr<AtmospherePage> second);
  void SetupWindow() override;
  virtual void TakeSnapshot() = 0;
  virtual void RestoreSnapshot() = 0;
  // The sun and light window takes its snapshot before the page shows.
  virtual bool SnapshotFirst() const { return false; }
  // After each ShowSelectedPage.
  virtual void PageShown() {}

 private:
  TPaysage& scene_;
  const char* caption_;
  std::array<const char*, 2> tabNames_;
  std::array<std::unique_ptr<AtmospherePage>, 2> pages_;
  QPointer<TTabControl> tabs_;
};
