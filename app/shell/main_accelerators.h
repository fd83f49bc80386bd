#pragma once
// The main frame's accelerator table, in table order: where two entries
// share a key, the first is the one the key sends. The modeless dialogs
// translate their keys through this same table.
#include <span>

#include "app/platform/accelerators.h"

std::span<const Accelerator> MainAccelerators();
