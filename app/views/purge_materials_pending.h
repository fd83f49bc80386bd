#pragma once
// Asks the idle handler to purge, at its next idle time, the materials no
// object uses. Set by the drawing thread after each deletion it makes, read
// and cleared on the GUI thread.
#include <atomic>

std::atomic<bool>& PurgeMaterialsPending();
