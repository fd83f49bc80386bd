/*
 * Rewrites strings of modules such as "A(1.00)" by rules kept in lists. ReadRuleText turns a
 * rule's text into a TRule whose successor carries numbered markers where the parameter names
 * stood. RewriteString walks a copy of the string module by module; ApplyRules reads a module's
 * values, sifts the rules for its symbol and lets Expand print the chosen successor with the
 * values filled in. The candidate arrays and LimitedRuleCount are shared by all passes and no lock
 * is taken here, so passes must not overlap.
 */
#include "ruzoviviv/rule_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/kor_random.h"
#include "ruzoviviv/c_numbers.h"
#include "ruzoviviv/ruzoviviv.h"

TListOfRules* GrowthRules = nullptr;
TListOfRules* FinishRules = nullptr;
// Parallel to CandidateWeights: entry c of both describes the same candidate. Both are scratch
// space, emptied at the start of each ApplyRules call.
TArray<int>* CandidateRules = nullptr;
TArray<float>* CandidateWeights = nullptr;
int LimitedRuleCount = 0;

// Room for two entries, growing by one, as the lists always had.
void InitRuleLists() {
  GrowthRules = new TListOfRules(1, 0, 1);
  FinishRules = new TListOfRules(1, 0, 1);
  CandidateRules = new TArray<int>(1, 0, 1);
  CandidateWeights = new TArray<float>(1, 0, 1);
}

void FreeRuleLists() {
  delete GrowthRules;
  delete FinishRules;
  delete CandidateRules;
  delete CandidateWeights;
  GrowthRules = FinishRules = nullptr;
  CandidateRules = nullptr;
  CandidateWeights = nullptr;
}

namespace {
// The pointers above are constant-initialised to null before this constructor runs, so its
// assignments stay. Static initialisers in other source files cannot count on the lists being
// there yet.
struct RuleListsLifetime {
  RuleListsLifetime() { InitRuleLists(); }
  ~RuleListsLifetime() { FreeRuleLists(); }
} rule_lists_lifetime;

bool ReadRuleText(const char* text, TRule& rule) {
  char buffer[kRuleTextSize];
  // strncpy leaves no terminator when the text fills the buffer, hence the next line. The cut
  // comes before blanks are removed, so blanks count towards the limit.
  std::strncpy(buffer, text, kRuleTextSize - 1);
  buffer[kRuleTextSize - 1] = '\0';
  RemoveSpaces(buffer);
  char* arrow = std::strchr(buffer, kRuleArrow);
  if (arrow == nullptr || arrow == buffer) return false;
  *arrow = '\0';
  std::string successor(arrow + 1);

  rule.symbol = buffer[0];
  rule.count = 0;
  if (buffer[1] == '(') {
    // Each byte between commas is a name, and its occurrences in the successor become the marker
    // plus the index: "A(k,d)" turns k into marker " 0" and d into marker " 1". Blanks are already
    // gone from the text, so the one that "%2d" pads with survives.
    for (const char* p = buffer + 2; *p != '\0' && *p != ')'; ++p) {
      if (*p == ',') {
        ++rule.count;
        continue;
      }
      // One left-to-right sweep: the marker text may itself hold the name byte
      // (a blank or a digit), which a search from the start would chase forever.
      std::string marker = kParameterMarker + FormatC("%2d", {rule.count});
      std::string replaced;
      for (char c : successor) {
        if (c == *p)
          replaced += marker;
        else
          replaced += c;
      }
      successor = std::move(replaced);
    }
    // Commas counted so far are one fewer than the parameters.
    ++rule.count;
  }
  rule.parameters.assign(static_cast<std::size_t>(rule.count), 0.0f);
  std::size_t kept = std::min<std::size_t>(successor.size(), kSuccessorSize - 1);
  std::memcpy(rule.successor, successor.data(), kept);
  rule.successor[kept] = '\0';
  return true;
}

// Moves the cursor n bytes, never past the string's terminator.
char* Step(char* cursor, int n, char* end) { return end - cursor < n ? end : cursor + n; }

// Two digits after a marker, as atol reads them.
int MarkerNumber(const char* digits, const char* end) {
  const char* stop = std::min(digits + 2, end);
  return static_cast<int>(ParseIntegerPrefix(digits, stop));
}

// Copies the successor up to the next marker or "@", prints the value in its place and goes on
// behind the two digits. With a first parameter of 1, "A(@06)" becomes "A(2.00)".
void Expand(BoundedText& output, const TRule& rule) {
  const char* p = rule.successor;
  const char* end = p + std::strlen(p);
  while (true) {
    const char* at = static_cast<const char*>(std::memchr(p, '@', static_cast<std::size_t>(end - p)));
    const char* marker = static_cast<const char*>(std::memchr(p, kParameterMarker, static_cast<std::size_t>(end - p)));
    const char* first = at == nullptr ? marker : marker == nullptr ? at : std::min(at, marker);
    if (first == nullptr) break;
    output.Append(std::string_view(p, static_cast<std::size_t>(first - p)));
    int n = MarkerNumber(first + 1, end);
    float value;
    if (*first == kParameterMarker)
      value = n >= 0 && n < rule.count ? rule.parameters[static_cast<std::size_t>(n)] : 0.0f;
    else
      value = RuleParamFunction(n, rule.parameters.data(), rule.count);
    output.Append(FormatC("%.02f", {value}));
    p = std::min(first + 3, end);
  }
  output.Append(std::string_view(p, static_cast<std::size_t>(end - p)));
}
}  // namespace

bool AddWeightedRule(TListOfRules* list, const char* text, RulePredicate predicate, RuleWeight weight_function) {
  TRule rule;
  if (!ReadRuleText(text, rule)) return false;
  rule.predicate = predicate;
  rule.weight_function = weight_function;
  rule.weight = 0.0f;
  return list->Add(rule);
}

bool AddPredicateRule(TListOfRules* list, const char* text, RulePredicate predicate, float weight) {
  TRule rule;
  if (!ReadRuleText(text, rule)) return false;
  rule.predicate = predicate;
  rule.weight_function = nullptr;
  rule.weight = weight;
  return list->Add(rule);
}

bool ApplyRules(BoundedText& output, char*& cursor, char* end, TListOfRules* list) {
  CandidateRules->Flush();
  CandidateWeights->Flush();
  const char symbol = *cursor;
  bool read = false;
  std::vector<float> values;
  const int rules = list->GetItemsInContainer();
  for (int i = 0; i < rules; ++i) {
    TRule& rule = (*list)[i];
    if (rule.symbol != symbol) continue;
    // The module is read once, by the first rule with its symbol, because ReadValue cuts the
    // string and may draw a random number. That rule's parameter count decides how much is read;
    // later rules get the same values, cut or padded with zeros to their own count.
    if (!read) {
      cursor = Step(cursor, rule.count > 0 ? 2 : 1, end);
      for (int p = 0; p < rule.count; ++p) {
        rule.parameters[static_cast<std::size_t>(p)] = ReadValue(cursor);
        cursor = Step(cursor, 1, end);
      }
      // The caller steps on by one byte itself. For "A(1.00)" the cursor stands behind the ")"
      // here and goes back onto it; without parameters it returns to the symbol.
      --cursor;
      values = rule.parameters;
      read = true;
    } else {
      rule.parameters = values;
      rule.parameters.resize(static_cast<std::size_t>(rule.count), 0.0f);
    }
    const float* parameters = rule.parameters.data();
    if (rule.predicate != nullptr && !rule.predicate(parameters)) continue;
    // Candidates collected so far are dropped, no draw is made and later rules are not tried.
    if (rule.IsImmediate()) {
      Expand(output, rule);
      return true;
    }
    float weight = rule.weight_function != nullptr ? rule.weight_function(parameters) : rule.weight;
    if (weight > 0.0f) {
      CandidateRules->Add(i);
      CandidateWeights->Add(weight);
    }
  }
  const int candidates = CandidateRules->GetItemsInContainer();
  if (candidates == 0) return false;
  // Stands for a lone candidate, which costs no draw, and for rounding that leaves r at or above
  // every weight.
  int chosen = candidates - 1;
  if (candidates > 1) {
    float total = 0.0f;
    for (int c = 0; c < candidates; ++c) total += (*CandidateWeights)[c];
    // Weights 0.25 and 0.75 with r = 0.6: the first is not above r, r falls to 0.35, and the
    // second is chosen.
    float r = static_cast<float>(KorRand()) * 0.0000305185f * total;
    for (int c = 0; c < candidates; ++c) {
      float w = (*CandidateWeights)[c];
      if (w > r) {
        chosen = c;
        break;
      }
      r -= w;
    }
  }
  Expand(output, (*list)[(*CandidateRules)[chosen]]);
  return true;
}

bool RewriteString(BoundedText& text, TListOfRules* list) {
  // ReadValue cuts terminators into the string it reads, so a pass reads a copy:
  // a dropped pass must leave the text as it was.
  std::string source = text.str();
  BoundedText work(text.limit());
  char* cursor = source.data();
  char* end = cursor + source.size();
  while (cursor < end && *cursor != '\0') {
    // A module that was read but found no rule has its closing ")" cut to NUL after a plain
    // number, so nothing is copied and the module vanishes. A symbol without parameters is still
    // under the cursor and is copied.
    if (!ApplyRules(work, cursor, end, list) && *cursor != '\0') work.Append(*cursor);
    ++cursor;
  }
  // Random draws and LimitedRuleCount are not rolled back when the pass is dropped.
  if (work.overflowed()) return false;
  text.mutable_str() = std::move(work.mutable_str());
  return true;
}

void CopyLowerCase(char* destination, const char* source) {
  for (; *source != '\0'; ++source, ++destination)
    *destination = *source >= 'A' && *source <= 'Z' ? static_cast<char>(*source - 'A' + 'a') : *source;
  *destination = '\0';
}

void RemoveSpaces(char* text) {
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != ' ') *out++ = *p;
  *out = '\0';
}

// Counts the times it says yes, not the times a rule is applied: a weighted rule that passes here
// and then loses the draw has used up one of the three. Nothing in the engine resets the count.
bool AllowThreeTimes(const float*) {
  if (LimitedRuleCount >= 3) return false;
  ++LimitedRuleCount;
  return true;
}

namespace {
// Falls below 1 once k exceeds 1 + sqrt(2), about 2.41. That is where EarlyWeight starts to shrink
// from 0.5 and LateWeight starts to rise from 0; at k = 3 the root is 0.882, giving 0.441 and
// 0.118.
float AgeRoot(const float* parameters) {
  float k = parameters[0];
  return std::sqrt((2.0f * k + 1.0f) / (k * k));
}
}  // namespace

float EarlyWeight(const float* parameters) {
  float s = AgeRoot(parameters);
  return 0.5f * std::min(1.0f, s);
}

float LateWeight(const float* parameters) {
  float s = 1.0f - AgeRoot(parameters);
  return std::max(0.0f, s);
}

float RuleParamFunction(int n, const float* parameters, int count) {
  if (n == 6 && count > 0) return parameters[0] + 1.0f;
  return 0.0f;
}
