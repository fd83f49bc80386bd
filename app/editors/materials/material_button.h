#pragma once
// The material button: a material picture with the material menu (edit,
// copy, paste and load for the material and each sub-material, save and
// help), which relays its preview's blocks and its editor's refreshes to its
// parent. The editor itself is opened through EditMaterial, a hook that
// does nothing until the material editor exists.
#include <memory>
#include <string>

#include "app/editors/materials/material_nodes.h"
#include "app/editors/materials/material_picture.h"

class TBoutonTexture : public TImageTexture {
 public:
  TBoutonTexture(Texture* material, int resourceId, const char* title, TWindow* parent);

  // The menu of the shown material; null without one.
  std::unique_ptr<QMenu> MakeMaterialMenu();
  // The commands of the menu (1000 + 100k .. 1004 + 100k, 1001, 1005) and
  // the refresh command (0): true when answered.
  bool SendCommand(int id) override;
  // Opens the editor on target, the material or one of its sub-materials.
  virtual void EditMaterial(Texture* target);
  // The node of the last EditMaterial, -1 before any.
  int SubIndex() const { return subIndex_; }
  // The parent's refresh: the material is to be rendered again.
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
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CmCopy(int node);
  void CmPaste(int node);
  int subIndex_ = -1;
  bool editOnRelease_ = false;
};
