#pragma once
// The picture of a colour map (the browser's and the file dialogs' preview):
// the band drawn as the browser draws it into the picture rectangle, a drop
// target and drag source of "KOR_COLOR_GRADATION". The shown map belongs to
// the dialog that shows it.
#include <QPoint>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/picture_display/picture_display.h"

class MemoryBlock;
class TableDeCouleurs;
class TDragDrop;

class TImageTableDeCouleurs : public TAffichageImage {
 public:
  // The browser's item pictures.
  static constexpr int kPreviewWidth = 200, kPreviewHeight = 80;

  TImageTableDeCouleurs(TableDeCouleurs* map, int x, int y, int width, int height, TWindow* parent, int style);
  // In the place of the parent's control resourceId.
  TImageTableDeCouleurs(TableDeCouleurs* map, int resourceId, TWindow* parent, int style);
  ~TImageTableDeCouleurs() override;

  TableDeCouleurs* GetTable() const { return map_; }
  // Redraws the band from the map; callers call it after they change it.
  void DrawColorMap();
  TDragDrop& DragDrop();

 protected:
  void SetTablePointer(TableDeCouleurs* map) { map_ = map; }
  // The map's bytes as the clipboard and drags carry them; empty when it
  // cannot be written.
  std::vector<std::uint8_t> MapBytes() const;
  // Reads block into the map; false (the map unchanged) when it does not read.
  bool ReadInto(MemoryBlock& block);
  void BeginDrag();
  // A drop of a map's bytes: drawn and told as (id, 5); true when used.
  virtual bool DataDropped(MemoryBlock& block);
  void NotifyPasted();
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool DragDetected(QMouseEvent* event);
  bool pressed_ = false;

 private:
  class Drop;
  void SetUpPicture();
  std::unique_ptr<Drop> drop_;
  TableDeCouleurs* map_;
  QPoint pressedAt_;
};
