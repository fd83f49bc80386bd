/*
 * Builds the contents of the two bars as tables, each once at its first request, and works out how
 * large a gadget is on its bar. Small helpers turn each table row into a gadget entry, filling in
 * the number of looks and the fields that its kind leaves unused. A strip holds all looks side by
 * side, so its width can't size a button; GadgetSize takes that from the blank glyph the entry
 * names, looked up by BarGlyph. Callers get const references to function statics, so both bars are
 * shared and not copied.
 */
#include "app/shell/bar_contents.h"

#include <cstring>

namespace {

// Fills the palette picture of entries that have none and is also BarGlyph's answer for a miss, so
// a null name marks both cases.
constexpr PictureSize kNoPicture{nullptr, 0, 0};

constexpr PictureSize kGlyphs[] = {
    {"Void21", 21, 32}, {"Void28", 28, 32}, {"Void32", 32, 32},
    {"VoidH22", 31, 22}, {"VoidH29", 31, 29}, {"VoidH34", 31, 34},
};

// With one look and no glyph, the width and height given here are also the piece's size on the
// bar.
BarGadgetEntry Back(const char* name, int width, int height) {
  return {GadgetClass::Picture, {name, width, height}, 1, nullptr, 2117, 0, {}, kNoPicture};
}
BarGadgetEntry Button(const char* name, int width, int height, const char* glyph, int command) {
  return {GadgetClass::Picture, {name, width, height}, 4, glyph, command, 0, {}, kNoPicture};
}
// Five looks share the strip: Duplicate's 145 pixels give 29 to each, one more than its glyph
// Void28 is wide.
BarGadgetEntry Double(const char* name, int width, int height, const char* glyph, int command, int second) {
  return {GadgetClass::Double, {name, width, height}, 5, glyph, command, second, {}, kNoPicture};
}
BarGadgetEntry Palette(const char* name, int height, PictureSize unfolded, const char* glyph, std::vector<int> members) {
  // Four looks of 31 pixels for each member, so the three members of Planes need 4 * 3 * 31 = 372.
  const int width = 4 * static_cast<int>(members.size()) * 31;
  // Must be read before the list is moved into the entry. The list needs at least one member, as
  // front() on an empty vector is undefined.
  const int first = members.front();
  return {GadgetClass::Palette, {name, width, height}, 4, glyph, first, 0, std::move(members), unfolded};
}

}  // namespace

const BarContents& ControlBarContents() {
  static const BarContents bar = [] {
    // Button leaves the type at Command, so this entry is changed first and then copied into its
    // place in the list.
    BarGadgetEntry toggle = Button("ToggleViews", 132, 32, "Void32", 130);
    toggle.type = ButtonType::NonExclusive;
    return BarContents{"Control bar", false, kDockTop,
                       {
                           Back("ToolBarBackLeft", 34, 32),
                           Button("NewFile", 112, 32, "Void28", 10278),
                           Button("OpenFile", 84, 32, "Void21", 24332),
                           Button("SaveFile", 116, 32, "Void28", 10159),
                           Button("Cut", 112, 32, "Void28", 5000),
                           Button("Copy", 84, 32, "Void21", 5001),
                           Button("Paste", 84, 32, "Void21", 5002),
                           Double("Duplicate", 145, 32, "Void28", 11843, 139),
                           Button("Undo", 132, 32, "Void32", 108),
                           Button("LoadAtmosphere", 132, 32, "Void32", 51682),
                           Button("SunAndLight", 112, 32, "Void28", 10376),
                           Button("SkyAndClouds", 84, 32, "Void21", 10283),
                           Button("FogAndHaze", 116, 32, "Void28", 10080),
                           Button("WalkSelection", 132, 32, "Void32", 5012),
                           Button("MaterialSummary", 132, 32, "Void32", 10001),
                           Button("ZoomSelection", 112, 32, "Void28", 13462),
                           Button("ManualZoom", 84, 32, "Void21", 13460),
                           Button("ZoomPlus", 84, 32, "Void21", 10459),
                           Button("ZoomMoins", 116, 32, "Void28", 10458),
                           toggle,
                           Button("DisplayLastRender", 112, 32, "Void28", 10483),
                           Button("SaveLastRender", 116, 32, "Void28", 33333),
                           Back("ToolBarBackMiddle", 7, 32),
                           Button("Timeline", 132, 32, "Void32", 2121),
                           Double("Render", 165, 32, "Void32", 10344, 10088),
                           Back("ToolBarBackRight", 960, 32),
                       }};
  }();
  return bar;
}

// The order inside a palette's braces matters twice: it is the palette order, and the first number
// also becomes the gadget's own command.
const BarContents& ObjectToolbarContents() {
  static const BarContents bar{
      "Object toolbar",
      true,
      kDockLeft,
      {
          Back("ObjectBarBackTop", 32, 5),
          Palette("Planes", 29, {"UnfoldedPlanes", 142, 28}, "VoidH29", {140, 141, 142}),
          Palette("Primitives", 22, {"UnfoldedPrimitives", 268, 28}, "VoidH22", {101, 102, 103, 105, 104, 11845}),
          Double("Terrains", 155, 22, "VoidH22", 107, 10279),
          Double("Plant", 155, 30, "VoidH29", 12713, 11844),
          Double("LoadSaveObjects", 155, 35, "VoidH34", 127, 128),
          Button("Group", 124, 29, "VoidH29", 5010),
          Palette("CSG", 22, {"UnfoldedCSG", 142, 28}, "VoidH22", {5018, 5016, 5017}),
          Button("Ungroup", 124, 29, "VoidH29", 5011),
          Palette("Lights", 34, {"UnfoldedLights", 142, 28}, "VoidH34", {10046, 10047, 129}),
          Double("Flips", 155, 29, "VoidH29", 5008, 5009),
          Palette("Alignments", 29, {"UnfoldedAlignments", 268, 28}, "VoidH29", {255, 256, 254, 253, 251, 252}),
          Palette("SelectTypes", 34, {"UnfoldedSelectTypes", 142, 28}, "VoidH34", {5013, 5015, 5014}),
          Button("Drop", 124, 34, "VoidH34", 138),
          Back("ObjectBarBackBottom", 32, 750),
      }};
  return bar;
}

std::span<const PictureSize> BarGlyphs() { return kGlyphs; }

// The whole name must match, case included. A null name is accepted and counts as a miss.
PictureSize BarGlyph(const char* name) {
  if (name)
    for (const PictureSize& glyph : kGlyphs)
      if (std::strcmp(glyph.name, name) == 0) return glyph;
  return kNoPicture;
}

BarPoint GadgetSize(const BarGadgetEntry& entry) {
  if (entry.looks == 1 || !entry.glyph) return {entry.strip.width, entry.strip.height};
  // A name absent from kGlyphs would give a gadget of 0 by 0, so a new glyph needs its row there.
  // Cut, with a strip of 112 by 32, comes out as 28 by 32 through Void28.
  const PictureSize glyph = BarGlyph(entry.glyph);
  return {glyph.width, glyph.height};
}
