#pragma once
// The picture of a colour map (the browser's and the file dialogs' preview):
// the band drawn as the browser draws it into the picture rectangle, a drop
// target and drag source of "KOR_COLOR_GRADATION". The shown map belongs to
// the dialog that shows it.
//
// Notices from the button to its parent: (0, 0) for a change made in the
// editor or by a load; (id, 0, button) after a paste or a drop.
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/functions/element_picture.h"

class MemoryBlock;
class QMenu;
class TableDeCouleurs;
class TDragDrop;
class TTableCouleur;

class TImageTableDeCouleurs : public TElementPicture {
 public:
  // The browser's item pictures.
  static constexpr int kPreviewWidth = 200, kPreviewHeight = 80;

  TImageTableDeCouleurs(TableDeCouleurs* map, int x, int y, int width, int height, TWindow* parent, int style);
  // In the place of the parent's control resourceId.
  TImageTableDeCouleurs(TableDeCouleurs* map, int resourceId, TWindow* parent, int style);
  TImageTableDeCouleurs(TableDeCouleurs* map, QRect place, int id, TWindow* parent, int style);

  TableDeCouleurs* GetTable() const { return map_; }
  // Redraws the band from the map; callers call it after they change it.
  void DrawColorMap();

 protected:
  void SetTablePointer(TableDeCouleurs* map) { map_ = map; }
  void Redraw() override { DrawColorMap(); }
  std::vector<std::uint8_t> ElementBytes() const override;
  bool ReadInto(MemoryBlock& block) override;

 private:
  TableDeCouleurs* map_;
};

class TBoutonTableDeCouleurs : public TImageTableDeCouleurs {
 public:
  enum : int {
    kCmEdit = 10150,
    kCmCopy = 20151,
    kCmPaste = 30151,
    kCmLoad = 10096,
    kCmSave = 10163,
    kCmHelp = 10225,
  };
  static constexpr int kHelpContext = 1069;

  // In the place of the parent's control resourceId, or at place with id;
  // title (the caller's) captions the editor. Made in the parent's SetupWindow.
  TBoutonTableDeCouleurs(TableDeCouleurs* map, int resourceId, const char* title, TWindow* parent, int style = 9);
  TBoutonTableDeCouleurs(TableDeCouleurs* map, QRect place, int id, const char* title, TWindow* parent, int style);
  // Closes an open editor first.
  ~TBoutonTableDeCouleurs() override;

  const char* Title() const { return title_; }
  // The band, and the open editor's.
  void Refresh();
  // Binds another map; an open editor follows it (with a new backup).
  void SetTable(TableDeCouleurs* map);
  // Only the pointer: the caller refreshes.
  void AssignTable(TableDeCouleurs* map) { SetTablePointer(map); }
  void EditorClosed();
  // The editor's change notice, passed on to the parent as (0, 0).
  void EditorChanged();
  TTableCouleur* Editor() const { return editor_.get(); }
  bool EditorOpen() const { return editorOpen_; }
  // The button, its children, the open editor and its children; any widget
  // while the editor's colour chooser runs.
  bool BelongsToEditor(const QWidget* widget) const;

  bool SendCommand(int id);
  std::unique_ptr<QMenu> MakePopupMenu();
  void CmEdit();
  void CmCopy();
  void CmPaste();
  void CmLoad();
  // A colour-map file into the map; 50100 (nothing changed) when it does not read.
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
  // A read that replaced the map: the editor closes, the band redraws, the parent hears.
  void Replaced();
  std::unique_ptr<TTableCouleur> editor_;
  bool editorOpen_ = false;
  const char* title_;
};
