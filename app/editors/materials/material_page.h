#pragma once
// The material editor's page protocol, which every page of the editor
// follows (the simple and mixed pages, the tab pages and their sub-pages):
// a dialog in the page form made at its first show, on its resource's
// pixels, editing the material it is pointed at.
//
// Ready is 0 while the page writes its own controls and until its first
// fill; nothing is written back meanwhile. EvCommand: the refresh command
// (0, 0, no control) goes on to the parent at once; 2 (Escape, Cancel)
// closes the editor keeping the edits (Parent()->EvClose(), passed up);
// then the response table; then, with Ready and a change code (0..7,
// EN_CHANGE), Transfer reads the sender into the material and the refresh
// follows unless the code is 5. Enter is the editor's OK.
//
// A later page derives from it: MakeControls builds its controls (and its
// buttons, on its current material), UpdateControls fills, Transfer reads,
// SetMaterial re-points its nested pages and buttons; MaterialButtons lists
// its nested material buttons.
#include <QRect>
#include <string>
#include <vector>

#include "app/platform/dialog_kor.h"

class QLineEdit;
class QWidget;
class TBoutonTexture;
class TTexture;
class Texture;

class TMaterialPage : public TDialogKor {
 public:
  TMaterialPage(TWindow* parent, const char* resourceName, int helpId, TTexture* editor, Texture* material);

  TTexture* Editor() const { return editor_; }
  Texture* Material() const { return material_; }
  // Re-points the page, its nested pages and its buttons; fills nothing.
  virtual void SetMaterial(Texture* material) { material_ = material; }
  // Fills the controls from the material (Ready 0 meanwhile, 1 after).
  virtual void UpdateControls() { Ready = 1; }
  // The nested material buttons that exist (sub-materials, underlying).
  virtual std::vector<TBoutonTexture*> MaterialButtons() const { return {}; }

  // Made on first need, then shown at (x, y) in its own size, or over rect.
  bool ShowPageAt(int x, int y);
  bool ShowPageIn(const QRect& rect);
  void HidePage();
  bool Shown() const;
  // The client rectangle right after the page's own set-up.
  QRect SetupRect() const { return setupRect_; }

  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;
  // A page's close is the editor's: passed up, the page's window going
  // with the editor's.
  void EvClose() override { CloseEditor(); }

  static bool IsChangeCode(int code) { return (code >= 0 && code <= 7) || code == 0x300; }

 protected:
  // Builds the controls on the page's widget, sized to the resource.
  virtual void MakeControls() {}
  // Reads the sender into the material (Ready is 0 meanwhile).
  virtual void Transfer(int /*id*/, int /*code*/, QWidget* /*control*/) {}
  void SetupWindow() override;
  // The refresh command to the parent.
  void SendRefresh();
  // Closes the editor keeping the edits.
  void CloseEditor();
  // Sizes the page to width x height resource units.
  void SizeToUnits(int width, int height);
  // A tab control's notices: a change of tab or a key refills the page; a
  // change is always allowed.
  int TabNotify(int code);
  // A resource rectangle in the page's pixels (base units 6 x 13, 8 x 16
  // with large fonts).
  QRect Units(int x, int y, int width, int height) const;
  // Whether the editor is swapping its material: notices are ignored then.
  bool Detached() const;

 private:
  TTexture* editor_;
  Texture* material_;
  QRect setupRect_;
};

// Placing controls on a page by resource units.
namespace material_page {
QWidget* Label(QWidget* page, const char* text, QRect at, Qt::Alignment align = Qt::AlignLeft);
QWidget* Group(QWidget* page, const char* title, QRect at);
// Controls bound to page's ids: an edit at r, a radio button in group (its
// own exclusive set) at r in the page's pixels, a placeholder that a picture
// control replaces.
QLineEdit* Edit(TWindow& page, QWidget* w, int id, QRect r);
void Radio(TWindow& page, QWidget* group, int id, const char* text, QRect r);
void Placeholder(TWindow& page, QWidget* w, int id, QRect r);
// An edit's text as the program's Latin-1 bytes (names, the degree sign).
void SetLatin1Text(QWidget* edit, const std::string& text);
std::string Latin1Text(const QWidget* edit);
}  // namespace material_page
