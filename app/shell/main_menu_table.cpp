/*
 * Holds the whole main menu as one flat constant array, in display order, and hands out a view of
 * it. Nesting is expressed by position: a popup entry opens a level, the entries after it belong
 * to that level, and an end entry closes it. The shortcut texts are part of the captions, while
 * the keys themselves are listed in the accelerator table, so a changed shortcut has to be changed
 * in both places.
 */
#include "app/shell/main_menu_table.h"

namespace {

// The id is the command the item stands for. The caption may carry a shortcut text after a
// backspace character, as in "&Save\bCtrl+S".
constexpr MenuEntry I(int id, const char* caption, bool checked = false) {
  return {MenuEntry::Item, id, caption, checked};
}
// Opens a level and has no command of its own, hence the id 0. Each P needs a matching kEnd.
constexpr MenuEntry P(const char* caption) { return {MenuEntry::Popup, 0, caption}; }
constexpr MenuEntry kSep{MenuEntry::Separator, 0, ""};
// Closes the innermost open popup. One too few would pull the following menus into the level left
// open; one too many would close the parent early.
constexpr MenuEntry kEnd{MenuEntry::End, 0, ""};

// Seven popups stand at the top level, from File to Help, and some hold further ones: under Edit,
// "Select by" opens and closes before "Select all" continues the Edit level. Three items show a
// shortcut whose key sends a different command: 102 shows Shift+C, which sends 10131, and the zoom
// items 10459 and 10458 show keypad keys that send 13459 and 13458. "Camera 1" shows no shortcut,
// though Ctrl with keypad 0 sends its command 10124.
constexpr MenuEntry kMenu[] = {
    P("&File"),
    I(10278, "&New...\bCtrl+N"), I(24332, "&Open...\bCtrl+O"), I(10159, "&Save\bCtrl+S"), I(10161, "Save &as..."),
    kSep, I(10323, "O&ptions..."), kSep, I(24310, "&Exit\bCtrl+Q"),
    kEnd,
    P("&Edit"),
    I(108, "&Undo\bCtrl+Z"), kSep,
    I(5000, "Cu&t\bCtrl+X"), I(5001, "&Copy\bCtrl+C"), I(5002, "&Paste\bCtrl+V"), I(11843, "&Duplicate\bCtrl+D"),
    kSep,
    P("&Select by"),
    I(5013, "Select by wireframe &color\bCtrl+Shift+W"), I(5014, "Select by object &type\bCtrl+Shift+O"),
    I(5015, "Select by object &material\bCtrl+Shift+M"),
    kEnd,
    I(13463, "Select &all\bCtrl+A"), I(5012, "&Walk selection\bTab"), I(2117, "D&eselect all\bEscape"),
    kSep,
    P("Ali&gn"),
    I(255, "Align centers &vertically"), I(256, "Align centers &horizontally"), kSep, I(251, "Align &top sides"),
    I(252, "Align &bottom sides"), I(254, "Align &left sides"), I(253, "Align &right sides"),
    kEnd,
    P("&Flip"), I(5008, "Flip &vertically"), I(5009, "Flip &horizontally"), kEnd,
    I(138, "Drop &objects\bShift+D"), I(139, "Scatter o&bjects"),
    kEnd,
    P("&Objects"),
    P("&Create"),
    I(140, "&Water\bShift+W"), I(141, "&Ground plane\bShift+G"), I(142, "&Cloud plane\bShift+A"), kSep,
    I(101, "&Sphere\bShift+S"), I(102, "C&ylinder\bShift+C"), I(103, "C&ube\bShift+U"), I(104, "C&one\bShift+O"),
    I(105, "&Pyramid\bShift+Y"), I(11845, "Pla&ne\bShift+P"), kSep, I(107, "&Terrain\bShift+T"),
    I(10279, "Terrain in &editor...\bCtrl+Shift+T"), kSep, I(12713, "&Vegetation\bShift+V"),
    I(11844, "&Load vegetation...\bCtrl+Shift+V"),
    kEnd,
    P("&Add light"),
    I(10046, "&Point light\bShift+L"), I(10047, "&Spot light\bShift+X"), I(129, "&Directional light\bShift+Q"),
    kEnd,
    kSep, I(5010, "&Group objects\bCtrl+G"),
    P("Make &Boolean object"),
    I(5018, "Boolean &difference\bCtrl+Shift+D"), I(5016, "Boolean &union\bCtrl+Shift+U"),
    I(5017, "Boolean &intersection\bCtrl+Shift+I"),
    kEnd,
    I(5011, "&Ungroup objects\bCtrl+U"), kSep,
    I(13464, "Change object &material...\bCtrl+M"), I(10143, "&Edit object...\bCtrl+E"), kSep,
    I(127, "&Load object...\bCtrl+L"), I(11842, "&Import object..."), I(128, "&Save object...\bCtrl+Shift+S"),
    kEnd,
    P("&Atmosphere"),
    I(51682, "&Load atmosphere...\bF5"), I(51683, "&Save atmosphere..."), kSep,
    I(10376, "S&un and light...\bF2"), I(10283, "S&ky and &clouds...\bF3"), I(10080, "&Fog and haze...\bF4"),
    kEnd,
    P("&Display"),
    I(10131, "&Store camera settings...\bShift+C"),
    P("&Activate camera settings"), I(10124, "Camera 1"), kEnd,
    kSep,
    I(13462, "&Frame all / selected objects"), I(13460, "F&rame selected area"),
    I(10459, "Zoom &into view\bCtrl Num +"), I(10458, "Zoom &out of view\bCtrl Num -"), I(13461, "&Manual zoom"),
    kSep, I(10001, "Dis&play material summary\bF6"), kSep,
    I(5019, "Display &control bar", true), I(2001, "Display o&bject tool bar", true),
    I(1000, "Display object i&nformation", true),
    kSep, I(130, "Only display main vie&w\bF7"), kSep,
    I(2121, "Display &timeline\bF11"), I(2124, "Display Tra&vo Wizard\bCtrl+F11"),
    kEnd,
    P("&Picture"),
    I(2047, "&S&elect render area"), kSep,
    I(10088, "Render &options...\bCtrl+F9"), I(10344, "&Render\bF9"), I(2120, "Res&ume render\bCtrl+Shift+F9"),
    kSep, I(10483, "Displa&y &last render\bF8"), I(33333, "Sa&ve last render...\bCtrl+F8"),
    kEnd,
    P("&Help"),
    I(10234, "&Overview\bF1"), I(10113, "&Kick start tutorial"), I(10361, "&Menu commands"),
    I(10327, "About the &interface"), I(10478, "&Quick reference tutorials"), kSep,
    I(10447, "&About Korvandelmir..."),
    kEnd,
};

}  // namespace

// The array is a constant with static storage, so the span stays valid for the whole run and takes
// its length from the array; new entries need no count updated here.
std::span<const MenuEntry> MainMenu() { return kMenu; }
