#pragma once
// What a view asks of the window that holds it (the scene window): its scene,
// its other views, the layout, the selection as the menu needs it, and the
// window its commands go to. The views' library cannot see the scene window
// itself, which is built on top of it.
#include "app/views/context_menu.h"

class TKorWireFrame;
class ViewTools;
class TWindow;
struct TPaysage;

class ViewOwner {
 public:
  virtual ~ViewOwner();
  virtual TPaysage& ViewedScene() = 0;
  // By index: 0 main camera view, 1 top, 2 front, 3 side.
  virtual TKorWireFrame& ViewAt(int index) = 0;
  // Places every view where the layout puts it and redraws them.
  virtual void RestoreViewLayout() = 0;
  virtual void RedrawAllViews() = 0;
  // A view became the active one: the selection box is computed anew.
  virtual void ViewActivated() = 0;
  // The selection's part of the right-button menu (the view fills its kind
  // and hit code).
  virtual ContextMenuState SelectionForMenu() = 0;
  // A left double click that the views pass on.
  virtual void ViewDoubleClicked() = 0;
  // Where the menu's commands are sent.
  virtual TWindow& CommandWindow() = 0;
  // The mouse tools the four views share; without them a left press only
  // activates a view and a right release only opens its menu.
  virtual ViewTools* Tools() { return nullptr; }
};
