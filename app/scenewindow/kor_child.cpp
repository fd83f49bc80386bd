#include "app/scenewindow/kor_child.h"

#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"

TKorChild::TKorChild(TWindow* parent)
    : TWindow(parent), selection_(std::make_unique<ObjectsList>()) {
  SelectedObjects = selection_.get();
  ConnectSelectedObjectList(SelectedObjects);
}

TKorChild::~TKorChild() {
  if (ConnectedSelection() == SelectedObjects) ConnectSelectedObjectList(nullptr);
  // The undo copy shares the scene's objects (its materials are its own):
  // it deletes none of them.
  UndoScene.ForgetBorrowed(TPaysage::kBorrowedObjects);
}

std::uint32_t TKorChild::ChangeBits(int kind) {
  static constexpr std::uint32_t kBits[22] = {0x00, 0xFF, 0xF4, 0xF5, 0xF1, 0xF5, 0xF5, 0xF5, 0xD5, 0xB5, 0x75,
                                              0xE5, 0x01, 0x02, 0x04, 0x00, 0x08, 0x00, 0x20, 0x40, 0x80, 0x10};
  return kind >= 0 && kind <= 21 ? kBits[kind] : 0xF5;
}

void TKorChild::NotifyChange(int kind) {
  if (kind == 0)
    changeFlags_ = 0;
  else
    changeFlags_ |= ChangeBits(kind);
}

bool TKorChild::CanClose() { return true; }

float TKorChild::GetFrameRate() const { return Scene.frameRate; }
