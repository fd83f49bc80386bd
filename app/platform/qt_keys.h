#pragma once
// Qt's keys as the system's virtual-key codes and modifiers, at the edge.
class QKeyEvent;

struct VirtualKeyPress {
  int key = 0;          // 0: no virtual key for it
  unsigned modifiers = 0;
};

VirtualKeyPress VirtualKeyOf(const QKeyEvent& event);
// Keys a focused control edits or moves with: they are never forwarded.
bool IsEditingKey(int virtualKey);
