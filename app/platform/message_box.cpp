/*
 * Looks up the program's texts by number in one constant table and shows them in boxes. A box by
 * number first copies its text into a fixed buffer through LoadResString; the variants with
 * arguments then fill the placeholders in Format. Both end in ShowMessage, which hands the box to
 * the answerer if one is installed and otherwise to the current UiContext, and the button's number
 * comes back unchanged along the same path. Code that wants only the text takes it uncut from
 * MessageText or copies it with LoadResString. Apart from the constant table nothing here outlives
 * a call: the buffers are on the stack.
 */
#include "app/platform/message_box.h"

#include <cstring>
#include <string>

#include "app/platform/answerer.h"

namespace {

// One row of the table. The text is a string literal that lives as long as the program, so a
// pointer to it may be handed out and kept without a copy.
struct Message {
  // Commands, file-type lists, tips and boxes share this one range of keys. A new row must not
  // reuse a number already taken, since the lookup returns whichever row comes first.
  int id;
  const char* text;
};

// The texts exactly as the program has always shown them; there is no 50002.
// File-type lists: label and pattern pairs, each part ended by '|' where
// the system's table ends it by a NUL (filter_texts.h splits them).
constexpr Message kMessages[] = {
    {2, "None"},  // the sun and light window's exposure of 0
    {15000, "Material (*.mat)|*.mat|All files (*.*)|*.*|"},
    {15001, "Function (*.fnc)|*.fnc|All files (*.*)|*.*|"},
    {15002, "Filter (*.flt)|*.flt|All files (*.*)|*.*|"},
    {15003, "Color map (*.clr)|*.clr|All files (*.*)|*.*|"},
    {15004, "Atmosphere (*.atm)|*.atm|All files (*.*)|*.*|"},
    {15005, "Vegetation (*.veg)|*.veg|All files (*.*)|*.*|"},
    {15006,
     "All objects (*.vob;*.dxf;*.raw)|*.vob;*.dxf;*.raw|Korvandelmir object (*.vob)|*.vob|DXF format object "
     "(*.dxf)|*.dxf|Raw format object (*.raw)|*.raw|All files (*.*)|*.*|"},
    {15007, "Korvandelmir object (*.vob)|*.vob|All files (*.*)|*.*|"},
    {15008,
     "All picture files  (*.bmp;*.gif;*.jpg;*.tga;*.dem)|*.bmp;*.gif;*.jpg;*.tga;*.dem|BMP  (*.bmp)|*.bmp|"
     "Compuserve Gif  (*.gif)|*.gif|JPEG  (*.jpg)|*.jpg|Targa  (*.tga)|*.tga|USGS Digital Elevation Model  "
     "(*.dem)|*.dem|All files  (*.*)|*.*|"},
    {15009,
     "All picture files  (*.bmp;*.gif;*.jpg;*.tga)|*.bmp;*.gif;*.jpg;*.tga|BMP  (*.bmp)|*.bmp|Compuserve Gif  "
     "(*.gif)|*.gif|JPEG  (*.jpg)|*.jpg|Targa  (*.tga)|*.tga|All files  (*.*)|*.*|"},
    {15010,
     "Korvandelmir landscape  (*.kor)|*.kor|Korvandelmir v1.2 landscape (*.psg)|*.psg|All files  (*.*)|*.*|"},
    {15011,
     "Autocad DXF export  (*.dxf)|*.dxf|PoV script  (*.pov)|*.pov|BMP  (*.bmp)|*.bmp|Compuserve Gif  "
     "(*.gif)|*.gif|JPEG  (*.jpg)|*.jpg|Targa  (*.tga)|*.tga|All files  (*.*)|*.*|"},
    // The AVI pair's pattern is the one its label names.
    {15012,
     "All animation files  (*.avi;*.bmp;*.gif;*.jpg;*.tga)|*.avi;*.bmp;*.gif;*.jpg;*.tga|Audio Video "
     "Interleaved  (*.avi)|*.avi|BMP  (*.bmp)|*.bmp|Compuserve Gif  (*.gif)|*.gif|JPEG  (*.jpg)|*.jpg|Targa  "
     "(*.tga)|*.tga|All files  (*.*)|*.*|"},
    // The browser's captions: a kind's string number plus 100.
    {15100, "Please select a material"},
    {15101, "Please select a function"},
    {15102, "Please select a filter"},
    {15103, "Please select a color map"},
    {15104, "Please select an atmosphere"},
    {15105, "Please select a vegetation"},
    {15106, "Please select an object"},
    {15110, "Please select a landscape"},
    // The menu items' hints, under their command numbers.
    {101, "Creates a sphere and places it at the center of the wireframe views."},
    {102, "Creates a cylinder and places it at the center of the wireframe views."},
    {103, "Creates a cube and places it at the center of the wireframe views."},
    {104, "Creates a cone and places it at the center of the wireframe views."},
    {105, "Creates a pyramid and places it at the center of the wireframe views."},
    {129, "Adds a directional light to the scene, and places it at the center of the wireframe views."},
    {140, "Adds an infinite water plane to the scene."},
    {141, "Adds an infinite ground plane to the scene."},
    {142, "Adds an infinite cloud plane to the scene."},
    {10046, "Adds a point light to the scene, and places it at the center of the wireframe views."},
    {10047, "Adds a spot light to the scene, and places it at the center of the wireframe views."},
    {11845, "Creates a plane and places it at the center of the wireframe views."},
    {12713, "Grows a vegetation, and places it at the center of the wireframe views, resting on the ground."},
    {11844, "Opens a visual browser, letting you select a new vegetation species."},
    {127, "Displays a visual browser, letting you load an object into the scene. The object is placed at the center of "
          "the wireframe views."},
    {11842, "Lets you import a VOB, DXF or RAW object into the scene. The object is placed at the center of the wireframe "
            "views."},
    {128, "Saves the currently selected objects for use in other scenes."},
    {13463, "Selects all objects inside the scene."},
    {13464, "Displays a visual browser, letting you pick a new material for the selected objects."},
    {10143, "Opens the terrain editor if a terrain editor is selected or the 3D mesh editor if a 3D mesh is selected."},
    {5019, "Hides (or displays) the top toolbar."},
    {2001, "Hides (or displays) the left toolbar."},
    {1000, "Hides (or displays) the object information panels on the right side of the interface."},
    {130, "Enlarges the main view so that it fills up all of the interface, or reverts to the 4 views display."},
    // The tool bars' hints, under their command numbers.
    {2117, "Deselects all objects inside the scene."},
    {10278, "Creates a new scene. You will have to select an atmosphere for the scene."},
    {24332, "Displays a visual browser letting you select the file to load."},
    {10159, "Saves the file onto disk, using the current filename"},
    {5000, "Cuts the currently selected objects out of the scene, and places them onto the clipboard."},
    {5001, "Makes a copy of the currently selected objects and puts it onto the clipboard."},
    {5002, "Pastes objects from the clipboard back into the scene."},
    {11843, "Duplicates the currently selected objects, with a slight offset."},
    {139, "Generates copies of the selected objects, while moving, rotating, sizing and twisting them around."},
    {108, "Undoes the last operation."},
    {51682, "Displays a visual browser, letting you select a new atmosphere for your scene."},
    {51683, "Saves the current atmosphere for use in other scenes."},
    {10131, "Lets you store current camera settings allowing quick retrieval."},
    {10124, "Restores this camera setting."},
    {2124, "Displays the Travo animation setup Wizard that will guide you as you create a new animation"},
    {10376, "Lets you modify the characteristics of the sun and lighting conditions."},
    {10283, "Lets you modify the characteristics of the sky and clouds."},
    {10080, "Lets you modify the characteristics of the fog and haze."},
    {5012, "Cycles through the currently selected objects, letting you pick any particular one out of the selection."},
    {10001, "Displays a summary of the materials used inside the scene."},
    {13462, "If nothing is selected, zooms views to display the whole scene; if not, zooms on the selected objects."},
    {13460, "Lets you define an area that will be enlarged in the wireframe views."},
    {10459, "Zooms into the wireframe views, showing smaller details."},
    {10458, "Zooms out of the wireframe views, showing larger details."},
    {10483, "Displays the last rendered picture."},
    {33333, "Saves the last rendered picture."},
    {2121, "Displays the timeline used for building animations"},
    // The time line's tooltips.
    {21004, "Move to start of animation"},
    {21006, "Move to previous keyframe"},
    {21002, "Stop animation"},
    {21001, "Play animation"},
    {21005, "Move to next keyframe"},
    {21003, "Move to end of animation"},
    {21008, "Render animation"},
    {21011, "Expand timeline"},
    {21012, "Current time"},
    {10344, "Renders the picture."},
    {10146, "Displays the function editor, enabling you to edit this function"},
    {10092, "Loads an existing function from disk"},
    {10157, "Saves this function onto disk, under the filename you will indicate"},
    {10223, "Displays help on the function editor"},
    {10145, "Displays the filter editor, enabling you to edit this filter"},
    {10091, "Loads an existing filter from disk"},
    {10156, "Saves this filter onto disk, under the filename you will indicate"},
    {10222, "Displays help on the filter editor"},
    {1001, "Saves this material onto disk, under the filename you will indicate"},
    {1002, "Loads an existing material from disk"},
    {1005, "Displays help on the material editor"},
    {10150, "Displays the color map editor, enabling you to edit this color map"},
    {10096, "Loads an existing color map from disk"},
    {10163, "Saves this color map onto disk, under the filename you will indicate"},
    {10225, "Displays help on the color map editor"},
    {10088, "Displays the render options, letting you customize the render engine."},
    {107, "Creates a terrain and places it at the center of the wireframe views, resting on the ground."},
    {10279, "Creates a terrain, first prompting you to indicate its size, and then displaying the terrain editor."},
    {5010, "Groups the selected objects."},
    {5018, "Makes a Boolean difference from the selected objects. The first selected object is \"solid\", all others "
           "are \"dug out\"."},
    {5016, "Makes a Boolean union from the selected objects."},
    {5017, "Makes a Boolean intersection from the selected objects."},
    {5011, "Ungroups the members of a group or a of a Boolean object."},
    {5008, "Performs a vertical flip of the selected objects (relative to the active view)."},
    {5009, "Performs a horizontal flip of the selected objects (relative to the active view)."},
    {255, "Aligns vertically the centers of the selected objects (relative to the active view)."},
    {256, "Aligns horizontally the centers of the selected objects (relative to the active view)."},
    {254, "Aligns the left sides of the selected objects (relative to the active view)."},
    {253, "Aligns the right sides of the selected objects (relative to the active view)."},
    {251, "Aligns the top sides of the selected objects (relative to the active view)."},
    {252, "Aligns the bottom sides of the selected objects (relative to the active view)."},
    {5013, "Selects all objects in the scene that have the same wireframe color as the selected object."},
    {5015, "Selects all objects in the scene that are made out of the same material as the selected object."},
    {5014, "Selects all objects in the scene that are of the same type as the selected object."},
    {138, "Vertically drops the selected objects onto the closest objects beneath them."},
    {13461, "Lets you zoom in and out of the wireframe views by moving the mouse up and down."},
    {2047, "Lets you select the area of the picture that will be rendered."},
    // The views' tips: what a click at the cursor would do, by hit code.
    {2201, "Move"}, {2202, "Rotate around view axes"}, {2203, "Rotate around view axes"},
    {2204, "Rotate inside view"}, {2205, "Resize globally"}, {2206, "Resize in this direction"},
    {2207, "Resize in this direction"}, {2208, "Move render area"}, {2209, "Resize render area"},
    {2210, "Resize render area"}, {2211, "Resize render area"}, {2212, "Resize render area"},
    {2213, "Resize render area"}, {2214, "Resize render area"}, {2215, "Resize render area"},
    {2216, "Resize render area"}, {2217, "Move key frame"},
    {50000, "No directional light defined. Cannot modify sun characteristics. Create sun?"},
    {50001, "No sun light!"},
    {50003, "Impossible to create file"},
    {50004, "Group objects before saving?"},
    {50005, "Nothing to drop object(s) onto!"},
    {50006, "You are editing a material that belongs to no material; closing editor and destroying material."},
    {50007,
     "The picture you are trying to paste into the terrain is either the wrong size, or not in 256 shades of "
     "gray. Use the predefined terrain style \"Picture\" to import a picture."},
    {50008, "Generating terrain"},
    {50009, "The dimensions of the terrain must be greater than 0 and less than 2048."},
    {50010, "A vital file is damaged or destroyed. Please re-install the software."},
    {50011,
     "Korvandelmir will now render a picture of your atmosphere. Please let the picture render completely."},
    {50012, "The landscape has been modified. Save before closing?"},
    {50013, "There is more than one editor currently open for this material. Closing old editors."},
    {50014,
     "If you lock this layer, all layers will be locked or hidden, which is not allowed. Please activate "
     "another layer before locking this one."},
    {50015,
     "You are about to render a picture that is larger than your display, without saving it to disk as it "
     "renders. Useless computation will result. Continue anyway?"},
    {50016, "You cannot make boolean objects using the camera or lights."},
    {50017, "The camera cannot be grouped with other objects."},
    {50018, "Saving objects that include a camera is not allowed. Camera will be left out."},
    {50019, "Unable to export terrain."},
    {50020,
     "Grouping or making boolean objects from objects that belong to different groups (or boolean objects) "
     "is not possible. Check that all selected objects belong to the same parent group."},
    {50021,
     "Some of the objects that you have selected are assigned different materials than others. If you "
     "continue, the material of the first object you selected will be assigned to all other selected "
     "objects. Continue?"},
    {50022, "Are you sure you want to abort rendering the animation?"},
    {50100, "Unable to read file %s."},
    {50101, "Unable to create file %s."},
    {50102, "Unable to read file %s. Please remove it from the directory."},
    {50103, "Unable to find file %s. Please check path validity. Continue anyway?"},
    {50104, "File %s already exists. Overwrite?"},
    {50105, "Are you sure you want to delete camera %s?"},
    {50106, "Are you sure you want to delete browser collection %s?"},
    {50200, "Unable to find file %s. Use file %s instead?"},
};

// A table text keeps at most 499 characters. The cut comes before any formatting, so a "%s" beyond
// that point would be lost together with its argument.
constexpr std::size_t kTextSize = 500;       // a loaded text, terminator included
constexpr std::size_t kFormattedSize = 1000;  // a formatted message, terminator included

// The texts fill the table's "%s" in order ("%%" is a percent sign); the
// table's own texts are the only formats, never a caller's text.
std::string Format(const char* format, const char* const* args, int count) {
  // Grows as needed while the message is built, so a long argument has no fixed buffer to overrun;
  // the length limit is applied once, at the end.
  std::string out;
  // Index of the argument for the next "%s". It moves on even when that argument is null, so the
  // second one keeps its own place: 50200 with null and "b.gif" gives "Unable to find file . Use
  // file b.gif instead?".
  int next = 0;
  // Reading p[1] stays in bounds even at the last character, where it is the terminator. A '%'
  // that starts neither "%s" nor "%%" is copied as it stands, so a "%d" in a table text would show
  // as "%d".
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // A text with more placeholders than arguments gets null here instead of a read past the
      // array: 50200 with the one argument "a.gif" gives "Unable to find file a.gif. Use file
      // instead?".
      const char* arg = next < count ? args[next] : nullptr;
      ++next;
      // The argument goes in whole and is not scanned again, so a "%s" inside a file name stays
      // plain text and uses up no further argument. Null has to be skipped, because appending a
      // null char pointer to a std::string is undefined.
      if (arg) out += arg;
      // Steps onto the 's'; the loop's own ++p then passes it, so neither character of the pair is
      // copied.
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  // Cuts the finished message, not the single arguments, so the end of the sentence goes first.
  // 50101 with a path of 3000 characters makes 22 + 3000 + 1 = 3023; the 999 kept are the 22 in
  // front and 977 of the path, without the full stop.
  if (out.size() > kFormattedSize - 1) out.resize(kFormattedSize - 1);
  return out;
}

// Common path of the two variants with arguments. args must hold at least count pointers; they are
// read only while the message is being built, before the box is raised.
int Show(int id, const char* const* args, int count, unsigned flags) {
  char text[kTextSize];
  LoadResString(text, id, sizeof text);
  // Owns the characters that ShowMessage receives as a bare pointer, so it has to last until that
  // call returns.
  const std::string message = Format(text, args, count);
  return ShowMessage(ProgramTitle(), message.c_str(), flags);
}

}  // namespace

// Every box raised in this file leaves through here. The answerer and the context are looked up
// anew at each call, so installing or removing an answerer takes effect with the next box.
int ShowMessage(const char* caption, const char* text, unsigned flags) {
  // With an answerer installed the UiContext is not called at all. Either one gets the flags
  // unchanged, and the number it returns goes straight to the caller.
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerBox(caption, text, flags);
  return CurrentUiContext().ShowMessageBox(caption, text, flags);
}

// Returns a literal, so the pointer stays valid after the call. The tests compare captions with
// this exact text and have to change along with it.
const char* ProgramTitle() { return "Korvandelmir"; }

// Scans from the top and stops at the first match. The rows are grouped by use, not sorted (2,
// then 15000, later 101), so a binary search would miss entries. The text comes back whole, with
// its placeholders unfilled.
const char* MessageText(int id) {
  for (const Message& m : kMessages)
    if (m.id == id) return m.text;
  // Null sets a missing number apart from an empty text; TMenu::Append relies on this to give no
  // status tip to an id without a hint.
  return nullptr;
}

void LoadResString(char* buffer, int id, std::size_t size) {
  // With size 0 there is no room even for the terminator, and size - 1 would wrap to the largest
  // size_t and let the copy run past the buffer. The buffer is left untouched in this case.
  if (!buffer || size == 0) return;
  const char* text = MessageText(id);
  // Counts no further than size - 1, which reserves the last place for the terminator. With size
  // 6, text 50001 "No sun light!" gives n = 5 and the buffer "No su".
  const std::size_t n = text ? strnlen(text, size - 1) : 0;
  // Keeps the null text of an unknown id away from memcpy, which may not be given a null pointer
  // even for a length of 0.
  if (n) std::memcpy(buffer, text, n);
  // Runs for an unknown id too, so the caller reads an empty string and not what the buffer held
  // before. n is at most size - 1, so the index is in range.
  buffer[n] = '\0';
}

// Leaves out Format, so placeholders show as written: 50101 appears as "Unable to create file
// %s.", and a "%%" would keep both signs. A text with a "%s" to fill needs one of the variants
// with arguments.
int MessageBoxRes(int id, unsigned flags) {
  char text[kTextSize];
  LoadResString(text, id, sizeof text);
  return ShowMessage(ProgramTitle(), text, flags);
}

int MessageBoxResArg(int id, const char* text, unsigned flags) {
  // The array's length and the count passed below must agree, since Format checks its index
  // against the count alone. A text without a "%s" never reads the argument: 50001 stays "No sun
  // light!".
  const char* args[] = {text};
  return Show(id, args, 1, flags);
}

// The arguments go by position in the text, so a reworded text must keep its placeholders in the
// same order. In the table only 50200 has two: "first.gif" and "second.gif" give "Unable to find
// file first.gif. Use file second.gif instead?".
int MessageBoxResArgs(int id, const char* first, const char* second, unsigned flags) {
  const char* args[] = {first, second};
  return Show(id, args, 2, flags);
}
