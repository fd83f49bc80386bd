#pragma once
// Materials for the preview tests and benchmarks: colours that vary across
// the shape, so a wrong ray or a missed row shows.
#include <vector>

#include "engine/foundation/dib24.h"
#include "engine/materials/texture.h"

inline Texture VeinedMaterial(int previewObject = 1) {
  Texture material;
  material.SetName("Veined");
  material.colourMode = Texture::ColourProcedural;
  material.colourMap.Flush();
  material.colourMap.Add(VALCLR{0, CLR{40, 90, 200}});  // stored blue, green, red
  material.colourMap.Add(VALCLR{10000, CLR{230, 220, 60}});
  material.previewOptions.previewObject = previewObject;
  return material;
}

// A mix that lacks its second sub-material: it cannot be prepared.
inline Texture BrokenMix() {
  Texture mix = VeinedMaterial(1);
  mix.kind = Texture::KindMixed;
  mix.material1 = new Texture(VeinedMaterial(1));
  mix.material1->owner = &mix;
  return mix;
}

// "Cliff": a mix of "Rock & moss" (itself a mix of "Moss" and "Rock") and
// "Sand", numbered 0, 1 (3, 4) and 2.
inline Texture NestedMix() {
  Texture root = VeinedMaterial(1);
  root.SetName("Cliff");
  root.kind = Texture::KindMixed;
  root.material1 = new Texture(VeinedMaterial(1));
  root.material2 = new Texture(VeinedMaterial(0));
  root.material1->SetName("Rock & moss");
  root.material2->SetName("Sand");
  Texture& inner = *root.material1;
  inner.kind = Texture::KindMixed;
  inner.material1 = new Texture(VeinedMaterial(1));
  inner.material2 = new Texture(VeinedMaterial(1));
  inner.material1->SetName("Moss");
  inner.material2->SetName("Rock");
  return root;
}

inline std::vector<std::uint8_t> PictureBytes(const TDib24& picture) {
  AccesDib24 pixels(picture);
  const std::size_t size = static_cast<std::size_t>(picture.Stride()) * picture.Height();
  return std::vector<std::uint8_t>(pixels.GetBits(), pixels.GetBits() + size);
}
