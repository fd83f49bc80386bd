/*
 * Rewrites a string byte by byte with plain text rules, without parameters, weights or random
 * draws. RewriteStringSimple offers each byte to ApplySimpleRule, copies it when no rule takes it,
 * and replaces the text only if the result fits.
 */
#include "ruzoviviv/simple_rules.h"

#include <string>

TListOfSimpleRules* SimpleGrowthRules = nullptr;
TListOfSimpleRules* SimpleFinishRules = nullptr;

void InitSimpleRuleLists() {
  SimpleGrowthRules = new TListOfSimpleRules(1, 0, 1);
  SimpleFinishRules = new TListOfSimpleRules(1, 0, 1);
}

void FreeSimpleRuleLists() {
  delete SimpleGrowthRules;
  delete SimpleFinishRules;
  SimpleGrowthRules = SimpleFinishRules = nullptr;
}

namespace {
struct SimpleRuleListsLifetime {
  SimpleRuleListsLifetime() { InitSimpleRuleLists(); }
  ~SimpleRuleListsLifetime() { FreeSimpleRuleLists(); }
} simple_rule_lists_lifetime;
}  // namespace

bool ApplySimpleRule(BoundedText& output, char symbol, TListOfSimpleRules* list) {
  for (const char* rule : *list) {
    if (rule == nullptr || rule[0] != symbol) continue;
    // A rule of one byte has no third byte to point at; it yields nothing, which deletes the
    // symbol.
    output.Append(rule[1] == '\0' ? "" : rule + 2);
    return true;
  }
  return false;
}

bool RewriteStringSimple(BoundedText& text, TListOfSimpleRules* list) {
  BoundedText work(text.limit());
  // Reads the old text while work grows, so inserted bytes wait for the next pass.
  for (char c : text.str())
    if (!ApplySimpleRule(work, c, list)) work.Append(c);
  if (work.overflowed()) return false;
  text.mutable_str() = std::move(work.mutable_str());
  return true;
}
