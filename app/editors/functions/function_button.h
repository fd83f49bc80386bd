#pragma once
// The function button: a function picture with the ways to change its
// function (popup menu, double click to load, drag and drop), each change
// told to the parent as (id, 0, button) and followed by a new render. It
// answers timer 101 itself: its first render starts 200 ms after it is made.
#include <string>

#include "app/editors/functions/function_picture.h"

class TFonction;

class TBoutonFonction3D : public TImageFonction3D {
 public:
  enum : int {
    kCmEdit = 10146,
    kCmCopy = 20146,
    kCmPaste = 30146,
    kCmLoad = 10092,
    kCmSave = 10157,
  };

  TBoutonFonction3D(Fonction3D* function, int resourceId, const char* title, TWindow* parent);
  // Takes an open editor down.
  ~TBoutonFonction3D() override;

  // Another function renders afresh (rows 100); the same one changes nothing.
  // An editor is rebound first, and an open one refreshed.
  void SetFonction(Fonction3D* function);

  // The modeless function editor on the shown function, a child of the
  // button's dialog; nothing while one is open. A closed editor's object
  // is replaced.
  void CmEdit();
  // The editor tells of its end: the button takes its main picture.
  void EditorClosed();
  TFonction* Editor() const { return editor_.get(); }
  bool EditorOpen() const { return editorOpen_; }
  // The button, its editor and the editor's windows (layer dialogs, the
  // procedural page, its fractal dialog and what its filter button claims).
  bool BelongsToEditor(const QWidget* widget) const;
  void PaintPreview() override;

  bool SendCommand(int id);
  // Edit (grey until the function editor exists), Copy, Paste (grey unless
  // the clipboard holds a function), Load, Save, Help.
  std::unique_ptr<QMenu> MakePopupMenu();
  void CmCopy();
  void CmPaste();
  // The browser on the function collection, then the chosen file.
  void CmLoad();
  // A function file with its picture into the shown function; 50100 when it
  // does not read, and nothing changes.
  bool LoadFile(const std::string& path);
  // Waits for the render (its blocks keep arriving), then the save dialog.
  void CmSave();
  // The function changed elsewhere (the editor): (0, 0) to the parent and a
  // new render.
  void FunctionEdited();

 protected:
  void TimerTick() override;
  bool BlockRendered(const FunctionPreviewBlock& block) override;
  bool DataDropped(MemoryBlock& block) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CloseEditor();
  std::unique_ptr<TFonction> editor_;
  bool editorOpen_ = false;
  bool inBlock_ = false;
};
