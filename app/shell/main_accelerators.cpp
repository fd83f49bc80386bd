/*
 * Builds the key table once, from a loop for the view nudges, a second loop for the keypad digits
 * and two literal lists, and hands out a view of it. The order of appending is the order of the
 * table, so it decides which entry wins when a key and its modifiers occur twice.
 */
#include "app/shell/main_accelerators.h"

#include <vector>

namespace {

// Counts from 1, so F(9) is kVkF1 + 8; this relies on the function key codes being consecutive.
constexpr int F(int n) { return kVkF1 + n - 1; }
constexpr unsigned S = kModShift, C = kModCtrl, CS = kModCtrl | kModShift, A = kModAlt, N = kModNone;

std::vector<Accelerator> Build() {
  std::vector<Accelerator> t;
  // The view nudges answer the arrows and pages alone and with Shift, Ctrl or both.
  const struct {
    int key, command;
  } nudges[] = {{kVkUp, 5003}, {kVkDown, 5004}, {kVkRight, 5005}, {kVkLeft, 5006}, {kVkNext, 10319}, {kVkPrior, 10321}};
  // Six keys by four modifier sets give 24 entries. Alt is in none of them.
  for (auto n : nudges)
    for (unsigned m : {N, S, C, CS}) t.push_back({n.key, m, n.command});
  const Accelerator rest[] = {
      {kVkDelete, N, 1005},   {kVkDelete, S, 5000},  {'X', C, 5000},      {kVkInsert, C, 5001},
      {'C', C, 5001},         {kVkInsert, S, 5002},  {'V', C, 5002},      {'Z', C, 108},
      {kVkBack, A, 108},      {'D', C, 11843},       {'A', C, 13463},     {kVkTab, N, 5012},
      {kVkEscape, N, 2117},   {kVkAdd, C, 13459},    {kVkSubtract, C, 13458},
  };
  t.insert(t.end(), std::begin(rest), std::end(rest));
  // Ctrl with keypad 0 sends 10124, with 1 sends 10224, and so on up to 11024 for 9.
  for (int k = 0; k <= 9; ++k) t.push_back({kVkNumpad0 + k, C, 10124 + 100 * k});
  // Shift+C stands here twice, as 10131 and further down as 102. The earlier one is sent, so
  // sorting or regrouping this list can change what the key does.
  const Accelerator more[] = {
      {'N', C, 10278},    {'O', C, 24332},    {'S', C, 10159},    {'Q', C, 24310},
      {F(9), N, 10344},   {F(9), C, 10088},   {F(9), CS, 2120},   {F(8), N, 10483},   {F(8), C, 33333},
      {F(2), N, 10376},   {F(3), N, 10283},   {F(4), N, 10080},   {F(5), N, 51682},   {F(6), N, 10001},
      {F(7), N, 130},     {F(11), N, 2121},   {F(11), C, 2124},   {F(1), N, 10234},
      {'D', S, 138},      {'C', S, 10131},    {'G', C, 5010},     {'U', C, 5011},     {'M', C, 13464},
      {'E', C, 10143},    {'W', S, 140},      {'G', S, 141},      {'S', S, 101},      {'C', S, 102},
      {'U', S, 103},      {'O', S, 104},      {'Y', S, 105},      {'T', S, 107},      {'T', CS, 10279},
      {'V', S, 12713},    {'V', CS, 11844},   {'A', S, 142},      {'Q', S, 129},      {'L', S, 10046},
      {'X', S, 10047},    {'P', S, 11845},    {'U', CS, 5016},    {'D', CS, 5018},    {'I', CS, 5017},
      {'O', CS, 5014},    {'M', CS, 5015},    {'W', CS, 5013},    {'L', C, 127},      {'S', CS, 128},
  };
  t.insert(t.end(), std::begin(more), std::end(more));
  return t;
}

}  // namespace

std::span<const Accelerator> MainAccelerators() {
  // Built on the first call and kept until the program ends, so the returned span stays valid; a
  // local that is not static would leave it dangling.
  static const std::vector<Accelerator> table = Build();
  return table;
}
