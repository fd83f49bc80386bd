// The species grown by parametric rewriting alone, with a header of turtle
// commands in front where they have one.
#include "ruzoviviv/c_numbers.h"
#include "ruzoviviv/species.h"
#include "ruzoviviv/species_texts.h"

namespace {
// Header and work string together stay within the caller's buffer: the passes
// get what the header leaves.
std::string Joined(const std::string& header, const BoundedText& work) { return header + work.str(); }

// x = (0.8 + R(0.4)) * scale, the size factor most species share.
float SizeFactor(float scale) { return (0.8f + R(0.0000122074f)) * scale; }
}  // namespace

// The header is formatted first because its length decides how much room the rewriting gets. It is
// joined on only after the passes, so no rule can rewrite the letters in it. The other species
// with a header keep to the same order.
std::string GrowSpecies0() {
  const char* const* t = kSpecies0Texts;
  // Both rule lists are global and are filled anew for each plant, so they are emptied before the
  // first rule goes in.
  EmptyRuleLists();
  float x = 0.8f + R(0.0000122074f);
  std::string header = FormatC(t[4], {6.0f * x, 2.3f * x, 0.15f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  AddImmediateRule(GrowthRules, t[1]);
  AddImmediateRule(FinishRules, t[2]);
  AddImmediateRule(FinishRules, t[3]);
  RunPasses(work, GrowthRules, 5);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies3() {
  const char* const* t = kSpecies3Texts;
  EmptyRuleLists();
  BoundedText work;
  work.Append(t[0]);
  // The three weights add up to 1: 0.5, 0.3 and 0.2.
  AddConstantRule(GrowthRules, t[1], 0.5f);
  AddConstantRule(GrowthRules, t[2], 0.3f);
  AddConstantRule(GrowthRules, t[3], 0.2f);
  for (int i = 4; i <= 8; ++i) AddImmediateRule(GrowthRules, t[i]);
  AddImmediateRule(FinishRules, t[9]);
  AddImmediateRule(FinishRules, t[10]);
  // The rule in t[9] is repeated for four more symbols. The string WithSymbol returns lives only
  // until the end of this statement, so AddImmediateRule must be done with the pointer when it
  // returns.
  for (char symbol : {'E', 'F', 'G', 'H'}) AddImmediateRule(FinishRules, WithSymbol(t[9], symbol).c_str());
  AddImmediateRule(FinishRules, t[11]);
  AddImmediateRule(FinishRules, t[12]);
  RunPasses(work, GrowthRules, 5);
  RunPasses(work, FinishRules, 1);
  return work.str();
}

std::string GrowSpecies4() {
  const char* const* t = kSpecies4Texts;
  EmptyRuleLists();
  // The draw can only enlarge the plant: x runs from 1.4 to 1.68, and the second header value from
  // 2.1 to 2.52.
  float x = 1.4f * (1.0f + R(0.0000061037f));
  std::string header = FormatC(t[6], {6.0f * x, 1.5f * x, 0.15f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  // The weight of these two rules comes from a function instead of a fixed number.
  AddWeightedRule(GrowthRules, t[1], nullptr, EarlyWeight);
  AddWeightedRule(GrowthRules, t[2], nullptr, LateWeight);
  for (int i = 3; i <= 5; ++i) AddImmediateRule(FinishRules, t[i]);
  RunPasses(work, GrowthRules, 6);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies5() {
  const char* const* t = kSpecies5Texts;
  EmptyRuleLists();
  // s runs from 0.75 to 0.95 and scales both start values. d0 gets a second draw of its own, so
  // the ratio of d0 to l0 varies: with s = 0.75, l0 is 2.625 and d0 lies between 3.6 and 4.5.
  float s = 0.75f + R(0.0000061037f);
  float d0 = (0.8f + R(0.0000061037f)) * 6.0f * s;
  float l0 = 3.5f * s;
  BoundedText work;
  // The start values are written into the string that is rewritten, not into a separate header, so
  // the work text may use the whole buffer.
  work.Append(FormatC(t[0], {d0, l0}));
  AddConstantRule(GrowthRules, t[1], 0.15f);
  AddConstantRule(GrowthRules, t[2], 0.85f);
  AddImmediateRule(GrowthRules, t[3]);
  AddImmediateRule(GrowthRules, t[4]);
  AddImmediateRule(FinishRules, t[5]);
  AddImmediateRule(FinishRules, t[6]);
  RunPasses(work, GrowthRules, 10);
  RunPasses(work, FinishRules, 1);
  return work.str();
}

std::string GrowSpecies6() {
  const char* const* t = kSpecies6Texts;
  EmptyRuleLists();
  BoundedText work;
  work.Append(t[0]);
  AddConstantRule(GrowthRules, t[1], 0.35f);
  AddConstantRule(GrowthRules, t[2], 0.65f);
  AddConstantRule(FinishRules, t[3], 0.5f);
  // The second leaf bends the other way: the same text with the other bend range.
  std::string other(t[3]);
  std::string_view from(t[5]);
  // t[5] must occur in t[3]: if find came back with npos, replace would throw std::out_of_range.
  // Only the first occurrence is exchanged, so a change to either text has to keep them matching.
  other.replace(other.find(from), from.size(), t[4]);
  AddConstantRule(FinishRules, other.c_str(), 0.5f);
  AddImmediateRule(FinishRules, t[6]);
  AddImmediateRule(FinishRules, t[7]);
  // The number of passes is drawn here, before the first growth pass runs, and each pass adds one
  // segment to the main axis.
  RunPasses(work, GrowthRules, static_cast<int>(8.0f + R(0.000122074f)));  // 8 to 11
  RunPasses(work, FinishRules, 1);
  return work.str();
}

std::string GrowSpecies7() {
  const char* const* t = kSpecies7Texts;
  EmptyRuleLists();
  float s = 0.75f + R(0.0000061037f);
  float d0 = (0.8f + R(0.0000061037f)) * 5.0f * s;
  float l0 = 4.0f * s;
  BoundedText work;
  // Only t[0] goes through FormatC; t[1] is added as it stands. They are joined first, so a single
  // Append handles both.
  work.Append(FormatC(t[0], {d0, l0}) + t[1]);
  AddConstantRule(GrowthRules, t[2], 0.2f);
  AddConstantRule(GrowthRules, t[3], 0.8f);
  AddImmediateRule(FinishRules, t[4]);
  RunPasses(work, GrowthRules, 15);
  RunPasses(work, FinishRules, 1);
  return work.str();
}

std::string GrowSpecies8() {
  const char* const* t = kSpecies8Texts;
  EmptyRuleLists();
  // x lies between 0.48 and 0.72, which puts the first header value between 2.88 and 4.32 and the
  // second between 2.4 and 3.6.
  float x = SizeFactor(0.6f);
  std::string header = FormatC(t[5], {6.0f * x, 5.0f * x, 0.15f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  AddWeightedRule(GrowthRules, t[1], nullptr, EarlyWeight);
  AddWeightedRule(GrowthRules, t[2], nullptr, LateWeight);
  AddImmediateRule(FinishRules, t[3]);
  AddImmediateRule(FinishRules, t[4]);
  RunPasses(work, GrowthRules, 8);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies14() {
  const char* const* t = kSpecies14Texts;
  EmptyRuleLists();
  float x = SizeFactor(0.6f);
  // The header format is borrowed from species 8, so a change to that text alters both plants.
  // This species' own t[5] is a rule, used in the last pass.
  std::string header = FormatC(kSpecies8Texts[5], {6.0f * x, 5.0f * x, 0.15f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  AddConstantRule(GrowthRules, t[1], 0.5f);
  AddConstantRule(GrowthRules, t[2], 0.5f);
  AddImmediateRule(FinishRules, t[3]);
  AddImmediateRule(FinishRules, t[4]);
  RunPasses(work, GrowthRules, 7);
  RunPasses(work, FinishRules, 1);
  // Finishing takes two stages. Emptying the list first means the last pass applies t[5] alone, to
  // the text the first stage has left.
  FinishRules->SetCount(0);
  AddImmediateRule(FinishRules, t[5]);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies15() {
  const char* const* t = kSpecies15Texts;
  EmptyRuleLists();
  float x = SizeFactor(0.6f);
  std::string header = FormatC(t[6], {6.0f * x, 5.0f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  for (int i = 1; i <= 3; ++i) AddConstantRule(GrowthRules, t[i], 0.3f);
  RunPasses(work, GrowthRules, 9);
  AddImmediateRule(FinishRules, t[4]);
  // The three passes run with t[4] as the only finishing rule, each on the result of the last.
  RunPasses(work, FinishRules, 3);
  // The list is not emptied here, unlike in species 14, so t[4] is still in force in the last pass
  // beside these two rules.
  AddImmediateRule(FinishRules, t[5]);
  AddImmediateRule(FinishRules, WithSymbol(t[5], 'E').c_str());
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies16() {
  const char* const* t = kSpecies16Texts;
  EmptyRuleLists();
  // Twice the scale of species 8, 14 and 15: x lies between 0.96 and 1.44, so the first header
  // value runs from 5.76 to 8.64.
  float x = SizeFactor(1.2f);
  std::string header = FormatC(t[5], {6.0f * x, 5.0f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  AddConstantRule(GrowthRules, t[1], 0.6f);
  AddConstantRule(GrowthRules, t[2], 0.4f);
  RunPasses(work, GrowthRules, 7);
  AddImmediateRule(FinishRules, t[3]);
  AddImmediateRule(FinishRules, t[4]);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies17() {
  const char* const* t = kSpecies17Texts;
  EmptyRuleLists();
  float x = SizeFactor(0.6f);
  std::string header = FormatC(t[8], {6.0f * x, 5.0f * x, 0.15f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  AddConstantRule(GrowthRules, t[1], 0.4f);
  AddConstantRule(GrowthRules, t[2], 0.6f);
  RunPasses(work, GrowthRules, 5);
  for (int i = 3; i <= 5; ++i) AddImmediateRule(FinishRules, t[i]);
  RunPasses(work, FinishRules, 1);
  // The rules of the first stage must be gone before the second, or they would be applied again to
  // the text they have just produced.
  FinishRules->SetCount(0);
  AddImmediateRule(FinishRules, t[6]);
  AddImmediateRule(FinishRules, t[7]);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

std::string GrowSpecies19() {
  const char* const* t = kSpecies19Texts;
  EmptyRuleLists();
  float x = SizeFactor(0.6f);
  std::string header = FormatC(t[10], {6.0f * x, 10.0f * x});
  BoundedText work(kMaxTurtleLength - header.size());
  work.Append(t[0]);
  // Growth mixes two kinds of weight: a function for the first pair of rules, fixed numbers adding
  // up to 1 for the second.
  AddWeightedRule(GrowthRules, t[1], nullptr, EarlyWeight);
  AddWeightedRule(GrowthRules, t[2], nullptr, LateWeight);
  AddConstantRule(GrowthRules, t[3], 0.7f);
  AddConstantRule(GrowthRules, t[4], 0.3f);
  AddImmediateRule(FinishRules, t[5]);
  AddConstantRule(FinishRules, t[6], 0.7f);
  AddConstantRule(FinishRules, t[7], 0.3f);
  RunPasses(work, GrowthRules, 7);
  // The second pass lets these rules work on what the first one wrote. They are then dropped, and
  // t[8] and t[9] make the final pass.
  RunPasses(work, FinishRules, 2);
  FinishRules->SetCount(0);
  AddImmediateRule(FinishRules, t[8]);
  AddImmediateRule(FinishRules, t[9]);
  RunPasses(work, FinishRules, 1);
  return Joined(header, work);
}

namespace {
// Must not be less than the largest n that GrowSpecies21 can draw, since the room kept for the
// roots is worked out from it.
constexpr int kMostRootGroups = 9;
}

// The final string is the prefix, the roots, t[12] and then the rewritten text. The roots are
// drawn last though they stand near the front; drawing them before the passes would change the
// plant a seed gives.
std::string GrowSpecies21() {
  const char* const* t = kSpecies21Texts;
  EmptyRuleLists();
  float x = SizeFactor(0.6f);
  std::string prefix = FormatC(t[10], {6.0f * x, 5.0f * x});
  // The roots are drawn after the passes; keep room for the most there can be,
  // each with the widest angle (under 380, six characters).
  std::size_t header_room =
      prefix.size() + kMostRootGroups * FormatC(t[11], {999.99}).size() + std::string_view(t[12]).size();
  // The number of roots is not known yet, so the passes get what is left after nine of them. With
  // fewer roots some of the room stays unused.
  BoundedText work(kMaxTurtleLength - header_room);
  work.Append(t[0]);
  // The weights come in two pairs, 0.4 with 0.6 and 0.5 with 0.5, and each pair adds up to 1.
  AddConstantRule(GrowthRules, t[1], 0.4f);
  AddConstantRule(GrowthRules, t[2], 0.6f);
  AddConstantRule(GrowthRules, t[3], 0.5f);
  AddConstantRule(GrowthRules, t[4], 0.5f);
  for (int i = 5; i <= 7; ++i) AddImmediateRule(FinishRules, t[i]);
  RunPasses(work, GrowthRules, 7);
  RunPasses(work, FinishRules, 1);
  FinishRules->SetCount(0);
  // t[8] and t[9] each go in twice at 0.5, so the list holds four rules, and whichever of a pair
  // is chosen the same text applies.
  for (int i : {8, 8, 9, 9}) AddConstantRule(FinishRules, t[i], 0.5f);
  RunPasses(work, FinishRules, 1);

  BoundedText result;
  result.Append(prefix);
  // The cast gives 5 to 9 roots. They are spaced evenly with up to 20 degrees added to each: n = 5
  // puts them 72 degrees apart before that.
  int n = static_cast<int>(5.0f + R(0.0001525925f));
  for (int i = 0; i < n; ++i) {
    float angle = R(0.00061037f) + static_cast<float>(i) * 360.0f / static_cast<float>(n);
    result.Append(FormatC(t[11], {angle}));
  }
  result.Append(t[12]);
  // Fits because of the room kept above; a work text that had used the whole buffer would not fit
  // behind the prefix and the roots.
  result.Append(work.str());
  return result.str();
}
