#pragma once
// The function dialogs' drop-down lists of noises and combination modes, in
// the lists' own order (function_lists.h converts positions and codes).
class TWindow;

// Appends to window's combo box 10374: all 44 noises when full (the
// function editor), the first 41 otherwise (the turbulence dialog). Fills
// NoiseTypeNames as well. The box is not cleared first.
void FillNoiseTypeList(TWindow& window, bool full);
// Appends the nine modes to window's combo box 115.
void FillCombinationModeList(TWindow& window);
