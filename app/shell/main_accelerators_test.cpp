/*
 * Looks keys up in the real accelerator table and compares the commands they send. The first two
 * tests list keys by hand, including combinations that must send nothing; the last walks the main
 * menu, turns each shortcut text into a key with ParseShortcut and checks it against the item's
 * id. A change to either table can therefore fail here.
 */
#include "app/shell/main_accelerators.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell/main_menu_table.h"

namespace {

// A result of 0 means that no entry matches the key with exactly these modifiers.
int Key(int key, unsigned modifiers) { return FindAccelerator(MainAccelerators(), key, modifiers); }

TEST(MainAccelerators, NudgesAnswerAllFourFormsOfTheArrowsAndPages) {
  const struct {
    int key, command;
  } nudges[] = {{kVkUp, 5003}, {kVkDown, 5004}, {kVkRight, 5005}, {kVkLeft, 5006}, {kVkNext, 10319}, {kVkPrior, 10321}};
  for (auto n : nudges) {
    // The elements of a braced list in a range-for must share one type, hence the 1u factor on the
    // single flags.
    for (unsigned m : {0u, 1u * kModShift, 1u * kModCtrl, kModCtrl | kModShift}) EXPECT_EQ(Key(n.key, m), n.command) << n.key << " " << m;
    EXPECT_EQ(Key(n.key, kModAlt), 0);
  }
}

TEST(MainAccelerators, KeysTheMenuDoesNotShow) {
  const struct {
    int key;
    unsigned modifiers;
    int command;
  } cases[] = {
      {kVkBack, kModAlt, 108},        {kVkBack, kModNone, 0},         {kVkDelete, kModNone, 1005},
      {kVkDelete, kModShift, 5000},   {kVkInsert, kModCtrl, 5001},    {kVkInsert, kModShift, 5002},
      {kVkAdd, kModCtrl, 13459},      {kVkSubtract, kModCtrl, 13458}, {kVkAdd, kModNone, 0},
      {'C', kModShift, 10131},        // before the cylinder's 102
      {'C', kModCtrl | kModShift, 0}, {'Z', kModCtrl, 108},
  };
  for (auto c : cases) EXPECT_EQ(Key(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;
  for (int k = 0; k <= 9; ++k) {
    EXPECT_EQ(Key(kVkNumpad0 + k, kModCtrl), 10124 + 100 * k);
    EXPECT_EQ(Key(kVkNumpad0 + k, kModNone), 0);
  }
}

// The shortcut text a menu caption shows, read as a key of the table.
bool ParseShortcut(const std::string& text, int& key, unsigned& modifiers) {
  modifiers = kModNone;
  std::string rest = text;
  // The keypad forms have a space after "Ctrl" instead of a plus, so the prefix loop below would
  // not recognise them.
  if (rest == "Ctrl Num +" || rest == "Ctrl Num -") {
    key = rest.back() == '+' ? kVkAdd : kVkSubtract;
    modifiers = kModCtrl;
    return true;
  }
  // Strips prefixes in whatever order they come: "Ctrl+Shift+F9" sets both flags and leaves "F9",
  // which becomes kVkF1 + 8.
  for (;;) {
    if (rest.rfind("Ctrl+", 0) == 0) modifiers |= kModCtrl, rest = rest.substr(5);
    else if (rest.rfind("Shift+", 0) == 0) modifiers |= kModShift, rest = rest.substr(6);
    else break;
  }
  if (rest == "Tab") key = kVkTab;
  else if (rest == "Escape") key = kVkEscape;
  else if (rest.size() >= 2 && rest[0] == 'F') key = kVkF1 + std::stoi(rest.substr(1)) - 1;
  else if (rest.size() == 1) key = rest[0];
  else return false;
  return true;
}

TEST(MainAccelerators, EveryShortcutTheMenuShowsSendsItsItemsCommand) {
  int shown = 0;
  for (const MenuEntry& entry : MainMenu()) {
    if (entry.kind != MenuEntry::Item) continue;
    const std::string caption = entry.caption;
    // A backspace character parts the caption from its shortcut; items without one are skipped.
    const std::size_t tab = caption.find('\b');
    if (tab == std::string::npos) continue;
    int key = 0;
    unsigned modifiers = 0;
    ASSERT_TRUE(ParseShortcut(caption.substr(tab + 1), key, modifiers)) << caption;
    ++shown;
    int expected = entry.id;
    if (entry.id == 102) expected = 10131;  // Shift+C stores camera settings: first in the table
    if (entry.id == 10459) expected = 13459;  // the keypad keys send the view zoom commands
    if (entry.id == 10458) expected = 13458;
    EXPECT_EQ(Key(key, modifiers), expected) << caption;
  }
  // Guards against shortcuts dropping out of the loop unnoticed. Adding or removing a shortcut
  // text in the menu means changing this number.
  EXPECT_EQ(shown, 58);
}

}  // namespace
