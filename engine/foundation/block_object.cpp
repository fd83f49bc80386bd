#include "engine/foundation/block_object.h"

BlockObject::~BlockObject() {
  // Unlocked and freed, whatever uses were left open.
  block.Free();
}
