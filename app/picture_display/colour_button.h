#pragma once
// A colour in a small sunken swatch, and the button that edits it. Both show
// the caller's CLR itself, never a copy: whatever changes it shows at the
// next paint. The button changes it through the colour chooser (a double
// click or its right-button menu) and the program's colour clipboard, and
// tells its parent: (0, 0) after a double click, chosen or not; (id, 5)
// after an edit from the menu and after a paste.
#include <memory>

#include "app/picture_display/picture_display.h"
#include "app/platform/response_table.h"
#include "engine/foundation/colour.h"

class QMenu;

// The colour chooser over owner, starting on colour: OK writes the choice
// into it and answers true, Cancel leaves it and answers false.
bool ChooseColorDialog(QWidget* owner, CLR& colour);

class TAffichageCouleur : public TFen {
 public:
  // In the place of the parent's control resourceId; colour must outlive
  // the swatch.
  TAffichageCouleur(int resourceId, CLR* colour, TWindow* parent);

  // Into the bound colour, shown at the next paint.
  void SetColor(const CLR& colour);
  CLR GetColor() const { return *colour_; }

 protected:
  CLR& Colour() const { return *colour_; }
  virtual void EvPaint(QPainter& painter);
  void paintEvent(QPaintEvent* event) override;

 private:
  CLR* colour_;
};

class TBoutonCouleur : public TAffichageCouleur {
 public:
  enum : int { kCmEditColor = 20150, kCmCopyColor = 20152, kCmPasteColor = 30152, kCmHelp = 20225 };
  static constexpr int kHelpContext = 1169;

  TBoutonCouleur(int resourceId, CLR* colour, TWindow* parent);

  // A command of the button's menu; false when the button has none of id.
  bool SendCommand(int id);
  // The right button's menu, Paste grey unless the clipboard holds a colour;
  // a chosen item comes back through SendCommand.
  std::unique_ptr<QMenu> MakePopupMenu();

  // The chooser on the colour, then (0, 0) to the parent.
  void EditColor();
  // EditColor, then (id, 5).
  void CmEditColor();
  void CmCopyColor();
  void CmPasteColor();
  void CmHelp();

 protected:
  // A double click edits, instead of the (id, 5) of a plain TFen.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  static const ResponseTable<TBoutonCouleur> kTable;
  void NotifyChanged();
};
