#include "ruzoviviv/species.h"

void EmptyRuleLists() {
  GrowthRules->SetCount(0);
  FinishRules->SetCount(0);
}

void AddImmediateRule(TListOfRules* list, const char* text) { AddWeightedRule(list, text, nullptr, nullptr); }

void AddConstantRule(TListOfRules* list, const char* text, float weight) {
  AddPredicateRule(list, text, nullptr, weight);
}

// A pass that would outgrow the text's limit is dropped; the next one starts
// again from the string as it was.
void RunPasses(BoundedText& text, TListOfRules* list, int passes) {
  for (int i = 0; i < passes; ++i) RewriteString(text, list);
}

std::string WithSymbol(const char* text, char symbol) {
  std::string s(text);
  if (!s.empty()) s[0] = symbol;
  return s;
}
