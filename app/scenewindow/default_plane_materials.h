#pragma once
// The water and cloud planes' materials, written into the program folder at
// start-up where they are missing: a clear, reflective water and a white
// cumulus, each with the preview a material preview thread paints. A file
// the user has under either name, in whatever case, is never replaced.
#include <string>

class Texture;

inline constexpr const char* kDefaultWaterMaterialFile = "Materials/liquids/01_Default water.mat";
inline constexpr const char* kDefaultCloudMaterialFile = "Materials/clouds/07_Cumulus.mat";

Texture DefaultWaterMaterial();
Texture DefaultCloudMaterial();

// The material's whole preview on the shape of its options, as a preview
// thread paints it, into material's preview (marked complete); a material
// that cannot render keeps its picture and counter.
void RenderMaterialPreview(Texture& material);

// Writes each of the two files missing from programFolder; false when one
// that was missing could not be written.
bool EnsureDefaultPlaneMaterials(const std::string& programFolder);
