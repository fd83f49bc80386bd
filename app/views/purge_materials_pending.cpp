#include "app/views/purge_materials_pending.h"

std::atomic<bool>& PurgeMaterialsPending() {
  static std::atomic<bool> pending{false};
  return pending;
}
