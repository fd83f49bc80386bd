#pragma once
// Background threads (the views' drawing, the previews) run below the GUI.

// Best effort: the calling thread gets nice level `niceLevel` on Linux; a
// refusal leaves it as it is.
void LowerThisThreadsPriority(int niceLevel);
