#pragma once
// Accelerator tables as data: (key, modifiers, command) in table order. Keys
// are the system's virtual-key codes, so that tables read as they always
// have; the window system maps its own keys to them at its edge.
#include <cstdint>
#include <span>

enum VirtualKey : int {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0d, kVkEscape = 0x1b, kVkSpace = 0x20,
  kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
  kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVkInsert = 0x2d, kVkDelete = 0x2e,
  kVkNumpad0 = 0x60, kVkMultiply = 0x6a, kVkAdd = 0x6b, kVkSubtract = 0x6d, kVkDecimal = 0x6e, kVkDivide = 0x6f,
  kVkF1 = 0x70, kVkF9 = 0x78, kVkF12 = 0x7b,
};

enum KeyModifiers : unsigned { kModNone = 0, kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct Accelerator {
  int key;
  unsigned modifiers;
  int command;
};

// The command of the first entry matching key and modifiers exactly, or 0.
int FindAccelerator(std::span<const Accelerator> table, int key, unsigned modifiers);
