#pragma once
// The preview options that every new material copies. New materials are made
// on the preview threads too while the preferences dialog may write the
// options, so every access goes through these guarded copies.
struct Options;

// Copies the materials' default preview options into out.
void CopyDefaultMaterialOptions(Options& out);
// Copies out the default preview options of functions and of materials.
void GetDefaultOptions(Options& functionOut, Options& materialOut);
// Replaces both (the preferences dialog).
void SetDefaultOptions(Options& function, Options& material);
