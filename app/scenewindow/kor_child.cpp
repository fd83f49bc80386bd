#include "app/scenewindow/kor_child.h"

TKorChild::TKorChild(TWindow* parent) : TWindow(parent) {}

TKorChild::~TKorChild() = default;

bool TKorChild::CanClose() { return true; }
