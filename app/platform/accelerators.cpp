/*
 * Finds a key's command by scanning in order; earlier duplicates win.
 */
#include "app/platform/accelerators.h"

int FindAccelerator(std::span<const Accelerator> table, int key, unsigned modifiers) {
  for (const Accelerator& a : table)
    if (a.key == key && a.modifiers == modifiers) return a.command;
  return 0;
}
