#pragma once
// The part the filter and colour-map pictures share: a picture that drags
// its element's bytes out, takes a drop of its format (drawn and told to
// the parent as (id, 0, picture)), and tells a drag from a click.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/picture_display/picture_display.h"
#include "app/views/drag_drop.h"

enum class KorFormat : int;
class MemoryBlock;
class QMenu;
class TDragDrop;

class TElementPicture : public TAffichageImage {
 public:
  TElementPicture(KorFormat format, int x, int y, int width, int height, int id, TWindow* parent, int style);
  TElementPicture(KorFormat format, int resourceId, TWindow* parent, int style);
  ~TElementPicture() override;

  TDragDrop& DragDrop();

 protected:
  // Drawn and made a drop target; the derived constructor calls it once its
  // element is bound.
  void SetUpPicture();
  virtual void Redraw() = 0;
  // The element's bytes as the clipboard and drags carry them; empty when
  // it cannot be written.
  virtual std::vector<std::uint8_t> ElementBytes() const = 0;
  // Reads block into the element; false (unchanged) when it does not read.
  virtual bool ReadInto(MemoryBlock& block) = 0;
  void BeginDrag();
  // A drop of the format: read, drawn and told; true when used.
  virtual bool DataDropped(MemoryBlock& block);
  void NotifyPasted();
  // A button's menu: made at a right press, shown at the cursor.
  virtual std::unique_ptr<QMenu> ButtonMenu() { return nullptr; }
  // A button's answer to a left click or the end of a drag started there.
  virtual void Clicked() {}
  // A button's answer to a left double click, after the parent heard (id, 5).
  virtual void DoubleClicked() {}
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Whether the held mouse left the drag distance: the drag then begins.
  bool DragDetected(QMouseEvent* event);
  DragPress press_;

 private:
  class Drop;
  std::unique_ptr<Drop> drop_;
};
