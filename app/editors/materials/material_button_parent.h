#pragma once
// What a material button asks of the window it stands in, when that window
// has a say (the summary of materials): whether the button stands for a
// material at all, and what goes before the button opens its editor.
class TBoutonTexture;

class MaterialButtonParent {
 public:
  virtual ~MaterialButtonParent() = default;
  // False when the button stands for no material of the window's; the
  // window has then done what it does instead.
  virtual bool ButtonInUse(TBoutonTexture& button) = 0;
  // Before the button's editor opens on one of its materials.
  virtual void BeforeEdit(TBoutonTexture& button) = 0;
};
