#pragma once
// The main frame's menu as data: the menu bar's pop-ups in order, each a run
// of entries closed by End; a Popup inside a pop-up opens a nested one. A
// caption's '\b' right-aligns the shortcut text after it; '&' marks the
// mnemonic. The scene window rebuilds the stored-camera pop-up (10124) as
// cameras are stored.
#include <cstdint>
#include <span>

struct MenuEntry {
  enum Kind : std::uint8_t { Item, Separator, Popup, End };
  Kind kind;
  int id;  // the command of an item; 0 otherwise
  const char* caption;
  bool checked = false;
};

std::span<const MenuEntry> MainMenu();

// The group counts of the frame's menu descriptor: pop-ups in the file
// group and in the help group.
inline constexpr int kMenuFileGroupPopups = 4;
inline constexpr int kMenuHelpGroupPopups = 1;
