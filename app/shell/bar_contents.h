#pragma once
// What the main frame's two tool bars hold, in their order on screen: each
// gadget's class, strip, glyph, commands and palette members, and the
// pictures' sizes. The bars and the art are built from these tables.
#include <span>
#include <vector>

#include "app/shell/bar_geometry.h"
#include "app/shell/settings_file.h"

enum class GadgetClass { Picture, Double, Palette };
enum class ButtonType { Command, NonExclusive };

struct PictureSize {
  const char* name;
  int width, height;
};

struct BarGadgetEntry {
  GadgetClass kind;
  PictureSize strip;
  int looks;          // 1 for a background piece (its strip is its glyph); 4; 5 for a double button
  const char* glyph;  // the blank glyph that sizes the button; null for a background piece
  int command;        // a palette's: its first member
  int secondCommand;  // a double button's, else 0
  std::vector<int> members;     // a palette's commands in palette order
  PictureSize palettePicture;   // a palette's, else {nullptr, 0, 0}
  ButtonType type = ButtonType::Command;
};

struct BarContents {
  const char* caption;
  bool vertical;
  DockLocation edge;  // its default harbour side
  std::vector<BarGadgetEntry> gadgets;
};

const BarContents& ControlBarContents();
const BarContents& ObjectToolbarContents();

// The blank glyphs: only sizes.
std::span<const PictureSize> BarGlyphs();
// A glyph's size by name; {nullptr, 0, 0} when there is none of that name.
PictureSize BarGlyph(const char* name);

// A gadget's size on its bar: a background piece's picture, else its glyph.
BarPoint GadgetSize(const BarGadgetEntry& entry);
