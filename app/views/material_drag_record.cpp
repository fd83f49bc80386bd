/*
 * Builds the shared drag record at the first call for it.
 */
#include "app/views/material_drag_record.h"

MaterialDragRecord& SharedMaterialDrag() {
  static MaterialDragRecord record;
  return record;
}
