#pragma once
// The terrain editor's tool pages under its tab control 10103: 0 Paint, 1
// Erode, 2 Effects. The editor makes the three objects when it is built and
// their windows (page form) the first time their tab is shown; it places
// them over the tab's display area. Until the tools are built each page is
// an empty child dialog.
#include <memory>

class TDialogKorAModal;
class TDialogPrinc;

std::unique_ptr<TDialogKorAModal> MakeTerrainEditorPage(TDialogPrinc& editor, int index);
