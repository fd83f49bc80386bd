#pragma once
// The material button: a material picture with the material menu (edit,
// copy, paste and load for the material and each sub-material, save and
// help), which relays its preview's blocks and its editor's refreshes to its
// parent. It owns the material editor it opens (EditMaterial) on the
// material or one of its sub-materials, re-points it when its material
// changes and tells its parent (id, 5) when the editor closes.
#include <functional>
#include <memory>
#include <string>

#include "app/editors/materials/material_nodes.h"
#include "app/editors/materials/material_picture.h"

class TTexture;

// What opening an editor does first to the scene (its undo snapshot); the
// program installs it, nothing by default.
void SetMaterialEditUndo(std::function<void()> hook);
// Whether a material belongs to the scene shown (its materials' and cloud
// layers' trees); RefreshMaterialPreviews skips the others. Every material
// by default.
void SetMaterialInScene(std::function<bool(const Texture*)> test);

class TBoutonTexture : public TImageTexture {
 public:
  TBoutonTexture(Texture* material, int resourceId, const char* title, TWindow* parent);
  // The open editor goes with the button.
  ~TBoutonTexture() override;

  // Another material: an open editor follows the same node of it (closed
  // when it has none); null closes it, the render stopped first.
  void SetTexture(Texture* material);
  TTexture* Editor() const { return editor_.get(); }
  bool EditorOpen() const { return editorOpen_; }
  // The editor's end: the picture, then (id, 5) to the parent.
  void EditorClosed();
  // The editor's refresh: a new render, relayed to the parent.
  void EditorChanged();
  // The button, its open editor and the windows of that editor's pages
  // and nested buttons, their editors included.
  bool OwnsWindow(const QWidget* widget) const;

  // The menu of the shown material; null without one.
  std::unique_ptr<QMenu> MakeMaterialMenu();
  // The commands of the menu (1000 + 100k .. 1004 + 100k, 1001, 1005) and
  // the refresh command (0): true when answered.
  bool SendCommand(int id) override;
  // Opens the editor on target, the material or one of its sub-materials.
  virtual void EditMaterial(Texture* target);
  // The node of the last EditMaterial, -1 before any.
  int SubIndex() const { return subIndex_; }
  // The parent's refresh: the material is to be rendered again and an open
  // editor filled from it.
  void Refresh();
  // Load of node: the browser on material files, then the chosen file.
  void CmLoadMaterial(int node);
  // Reads a file into node; 50100 when it does not read (the node kept).
  // The parent hears a refresh either way.
  bool LoadFile(int node, const std::string& chosen);
  // Waits for a running render of the preview, then "Save material".
  void CmSaveMaterial();

 protected:
  bool BlockRendered(const MaterialPreviewBlock& block) override;
  bool DataDropped(MemoryBlock& block) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CmCopy(int node);
  void CmPaste(int node);
  void CloseEditor();
  std::unique_ptr<TTexture> editor_;
  bool editorOpen_ = false;
  int subIndex_ = -1;
  bool editOnRelease_ = false;
};

// Repaints the previews showing a material equal to changed: the button's,
// and in its open editor the main preview, the stored trials and, through
// the nested buttons, theirs.
void RefreshMaterialPreviews(TBoutonTexture* button, const Texture* changed);
