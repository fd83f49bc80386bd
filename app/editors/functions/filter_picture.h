#pragma once
// The picture of a filter curve (the browser's and the file dialogs' preview)
// and the filter button that dialogs hold: the curve drawn white on light
// grey as the browser draws it, a drop target and drag source of
// "KOR_FILTER". The shown curve belongs to the dialog that shows it.
//
// Notices from the button to its parent: (0, 0) for a change made in the
// editor or by a load; (id, 0, button) after a paste or a drop.
#include <QPoint>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/editors/functions/element_picture.h"

class FiltreNumerique;
class MemoryBlock;
class QMenu;
class TDragDrop;
class TFiltre;

class TImageFiltreNumerique : public TElementPicture {
 public:
  // The browser's item pictures.
  static constexpr int kPreviewWidth = 120, kPreviewHeight = 80;

  TImageFiltreNumerique(FiltreNumerique* filter, int x, int y, int width, int height, TWindow* parent, int style);
  // In the place of the parent's control resourceId.
  TImageFiltreNumerique(FiltreNumerique* filter, int resourceId, TWindow* parent, int style);

  FiltreNumerique* GetFiltre() const { return filter_; }
  // Redraws the picture from the curve; callers call it after they change it.
  void DrawCurve();

 protected:
  void SetFiltrePointer(FiltreNumerique* filter) { filter_ = filter; }
  void Redraw() override { DrawCurve(); }
  std::vector<std::uint8_t> ElementBytes() const override;
  bool ReadInto(MemoryBlock& block) override;

 private:
  FiltreNumerique* filter_;
};

class TBoutonFiltreNumerique : public TImageFiltreNumerique {
 public:
  enum : int {
    kCmEdit = 10145,
    kCmCopy = 20145,
    kCmPaste = 30145,
    kCmLoad = 10091,
    kCmSave = 10156,
    kCmHelp = 10222,
  };
  static constexpr int kHelpContext = 1067;

  // In the place of the parent's control resourceId; title (the caller's)
  // captions the editor. Made in the parent's SetupWindow.
  TBoutonFiltreNumerique(FiltreNumerique* filter, int resourceId, const char* title, TWindow* parent,
                         int style = 9);
  // Closes an open editor first.
  ~TBoutonFiltreNumerique() override;

  const char* Title() const { return title_; }
  // The picture, and the open editor's.
  void Refresh();
  // Binds another curve; an open editor follows it. The caller refreshes.
  void SetFiltre(FiltreNumerique* filter);
  // The editor tells of its end.
  void EditorClosed();
  // The editor's change notice, passed on to the parent as (0, 0).
  void EditorChanged();
  TFiltre* Editor() const { return editor_.get(); }
  bool EditorOpen() const { return editorOpen_; }
  // The button, its children, the open editor and its children.
  bool BelongsToEditor(const QWidget* widget) const;

  bool SendCommand(int id);
  std::unique_ptr<QMenu> MakePopupMenu();
  void CmEdit();
  void CmCopy();
  void CmPaste();
  void CmLoad();
  // A filter file into the curve; 50100 (nothing changed) when it does not read.
  bool LoadFile(const std::string& path);
  void CmSave();
  void CmHelp();

 protected:
  bool DataDropped(MemoryBlock& block) override;
  std::unique_ptr<QMenu> ButtonMenu() override { return MakePopupMenu(); }
  void Clicked() override;
  void DoubleClicked() override { CmLoad(); }

 private:
  void CloseEditor();
  std::unique_ptr<TFiltre> editor_;
  bool editorOpen_ = false;
  const char* title_;
};
