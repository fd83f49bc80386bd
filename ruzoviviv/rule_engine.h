#pragma once
// Parametric, stochastic rewriting: each module of a string is replaced in one
// parallel pass by the successor of a rule chosen for its symbol, its parameter
// values substituted in.
#include <vector>

#include "runtime/kor_array.h"
#include "ruzoviviv/bounded_text.h"

using RulePredicate = bool (*)(const float* parameters);
using RuleWeight = float (*)(const float* parameters);

// Byte that stands for a parameter in a stored successor, followed by its index
// printed "%2d"; "@" followed by two digits calls a successor function.
inline constexpr char kParameterMarker = '\376';
inline constexpr char kRuleArrow = '\273';
inline constexpr int kSuccessorSize = 500;
inline constexpr int kRuleTextSize = 600;

struct TRule {
  char symbol = 0;
  int count = 0;                  // formal parameters; 0 without a parameter list
  std::vector<float> parameters;  // the current module's values while the rule is tried
  char successor[kSuccessorSize] = {};
  RulePredicate predicate = nullptr;
  RuleWeight weight_function = nullptr;
  float weight = 0.0f;

  // Neither weight function nor weight: applied at once, whatever else qualifies.
  bool IsImmediate() const { return weight_function == nullptr && weight == 0.0f; }
};

using TListOfRules = TArray<TRule>;

// The library's lists, alive from load to unload.
extern TListOfRules* GrowthRules;
extern TListOfRules* FinishRules;
extern TArray<int>* CandidateRules;
extern TArray<float>* CandidateWeights;
extern int LimitedRuleCount;

void InitRuleLists();
void FreeRuleLists();

// Reads "P(a,b) » successor" (blanks anywhere) into a new rule at the end of the
// list. False, and nothing added, for a text without the arrow.
bool AddWeightedRule(TListOfRules* list, const char* text, RulePredicate predicate, RuleWeight weight_function);
bool AddPredicateRule(TListOfRules* list, const char* text, RulePredicate predicate, float weight);

// Tries the list on the module whose symbol is at the cursor, reading no further
// than `end` (the string's terminator). On success appends the expanded successor
// and leaves the cursor on the module's last byte.
bool ApplyRules(BoundedText& output, char*& cursor, char* end, TListOfRules* list);

// One parallel pass over `text`. A result longer than text.limit() is dropped and
// the text kept as it was; false then.
bool RewriteString(BoundedText& text, TListOfRules* list);

// Copies `source` with ASCII capitals lowered; every other byte stays.
void CopyLowerCase(char* destination, const char* source);
void RemoveSpaces(char* text);

bool AllowThreeTimes(const float* parameters);
float EarlyWeight(const float* parameters);
float LateWeight(const float* parameters);
// Successor function n of a rule's parameters ("@06": the first plus 1).
float RuleParamFunction(int n, const float* parameters, int count);
