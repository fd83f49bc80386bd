/*
 * Checks both rewriting engines, the parametric one and the plain one, by running single passes
 * over short strings and comparing the whole result. Rules builds a list from literal entries and
 * Pass runs one pass over a start string. Tests that involve chance seed the shared sequence
 * first, so a failure repeats. In the literals \273 is the arrow and \376 the parameter marker.
 */
#include "ruzoviviv/rule_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/kor_random.h"
#include "ruzoviviv/simple_rules.h"

namespace {

// An entry with nothing but a text has no weight of either kind and so makes an immediate rule.
struct RuleEntry {
  const char* text;
  RulePredicate predicate = nullptr;
  RuleWeight weight_function = nullptr;
  float weight = 0.0f;
};

TListOfRules Rules(std::initializer_list<RuleEntry> entries) {
  TListOfRules list(1, 0, 1);
  for (const RuleEntry& r : entries) {
    if (r.weight_function != nullptr)
      EXPECT_TRUE(AddWeightedRule(&list, r.text, r.predicate, r.weight_function));
    else
      EXPECT_TRUE(AddPredicateRule(&list, r.text, r.predicate, r.weight));
  }
  return list;
}

// The result of RewriteString is ignored: a pass dropped for its length would show as the start
// string coming back unchanged.
std::string Pass(const std::string& start, TListOfRules& list, std::size_t limit = kMaxTurtleLength) {
  BoundedText text(limit);
  text.Append(start);
  RewriteString(text, &list);
  return text.str();
}

TEST(RewriteString, OnePassRewritesEveryModuleFromTheOldString) {
  struct Case {
    const char* name;
    std::initializer_list<RuleEntry> rules;
    const char* start;
    const char* expected;
  };
  // In "every name" the second argument is a range with equal bounds, so its draw cannot change
  // the result. In "age" the ranges belong to the successor and are copied as text, not drawn.
  const Case cases[] = {
      {"plain", {{"F \273 C"}}, "AFB", "ACB"},
      {"empty", {{"F \273 C"}}, "", ""},
      {"parallel", {{"A \273 AB"}, {"B \273 A"}}, "AB", "ABA"},
      {"age", {{"A(k) \273 [+((30:42))B] *0.8=L -((5:25))\350FA(@06)"}}, "xA(1.00)y",
       "x[+((30:42))B]*0.8=L-((5:25))\350FA(2.00)y"},
      {"every name", {{"A(k,d) \273 k(d)Bk"}}, "A(1.5,(2:2))", "1.50(2.00)B1.50"},
      {"number forms", {{"A(k) \273 X(k)"}}, "A( +3)A(-30:30)", "X(3.00)X(-30.00)"},
      // A module cut short by the end of the string reads nothing past it.
      {"cut module", {{"A(k) \273 X(k)"}}, "bA", "bX(0.00)"},
      {"cut list", {{"A(k) \273 X(k)"}}, "bA(", "bX(0.00)"},
      {"cut value", {{"A(k,j) \273 X(k,j)"}}, "A(4", "X(0.00,0.00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TListOfRules list = Rules(c.rules);
    EXPECT_EQ(Pass(c.start, list), c.expected);
  }
}

TEST(ApplyRules, ImmediateRulesWinAndWeightsDrawInProportion) {
  // Immediate listed after or before a weighted rule: it is applied either way.
  for (bool immediate_first : {false, true}) {
    TListOfRules list = immediate_first ? Rules({{"A \273 I"}, {"A \273 W", nullptr, nullptr, 0.9f}})
                                        : Rules({{"A \273 W", nullptr, nullptr, 0.9f}, {"A \273 I"}});
    // Many seeds, because a draw that wrongly took part would pick "I" for some of them by luck.
    for (int seed = 0; seed < 50; ++seed) {
      KorSrand(seed);
      ASSERT_EQ(Pass("A", list), "I");
    }
  }
  // Weights count only relative to each other, so a lone 0.2 is applied every time.
  TListOfRules lone = Rules({{"A \273 W", nullptr, nullptr, 0.2f}});
  for (int seed = 0; seed < 50; ++seed) {
    KorSrand(seed);
    ASSERT_EQ(Pass("A", lone), "W");
  }
  // Weights 0.25 and 0.75 over many modules: close to a quarter.
  TListOfRules pair = Rules({{"A \273 x", nullptr, nullptr, 0.25f}, {"A \273 y", nullptr, nullptr, 0.75f}});
  KorSrand(7);
  std::string out = Pass(std::string(4000, 'A'), pair);
  // Both successors are one byte long, so the length shows that no module was lost or doubled.
  ASSERT_EQ(out.size(), 4000u);
  double share = static_cast<double>(std::count(out.begin(), out.end(), 'x')) / 4000.0;
  // The standard deviation of the share is sqrt(0.25 * 0.75 / 4000), about 0.007; the tolerance is
  // more than four times that.
  EXPECT_NEAR(share, 0.25, 0.03);
  // No qualifying rule: a parametric module is consumed, a plain byte copied.
  TListOfRules none = Rules({{"A(k) \273 x", nullptr, nullptr, -1.0f}, {"B \273 y", nullptr, nullptr, 0.0f}});
  // With weight 0 and no function the rule for B is immediate, so the predicate is what keeps it
  // from being applied. The rule for A drops out by its negative weight.
  none[1].predicate = [](const float*) { return false; };
  EXPECT_EQ(Pass("cA(1)B", none), "cB");
}

TEST(RuleFunctions, WeightsOfAgeAndTheThreeTimesPredicate) {
  for (float k : {1.0f, 2.0f, 3.0f, 7.5f, 40.0f}) {
    double s = std::sqrt((2.0 * k + 1.0) / (static_cast<double>(k) * k));
    EXPECT_NEAR(EarlyWeight(&k), 0.5 * std::min(1.0, s), 1e-6) << k;
    EXPECT_NEAR(LateWeight(&k), std::max(0.0, 1.0 - s), 1e-6) << k;
  }
  float three = 3.0f;
  EXPECT_NEAR(EarlyWeight(&three), 0.441, 0.001);
  EXPECT_NEAR(LateWeight(&three), 0.118, 0.001);
  // The count is a global that earlier growths or tests may have raised, so it has to start from 0
  // here.
  LimitedRuleCount = 0;
  const bool expected[] = {true, true, true, false, false};
  for (bool e : expected) EXPECT_EQ(AllowThreeTimes(nullptr), e);
}

// Values are printed back with two decimals, so the 4 bytes of "A(1)" come out as 7 in each copy.
// The limit of 40 lies between the first pass's result and the second's.
TEST(RewriteString, APassThatWouldOutgrowTheLimitIsDroppedWhole) {
  TListOfRules list = Rules({{"A(k) \273 A(k)A(k)"}});
  BoundedText text(40);
  text.Append("A(1)A(2)");
  EXPECT_TRUE(RewriteString(text, &list));  // 4 modules of 7 bytes: 28
  EXPECT_EQ(text.str(), "A(1.00)A(1.00)A(2.00)A(2.00)");
  EXPECT_FALSE(RewriteString(text, &list));  // 56 bytes would not fit
  EXPECT_EQ(text.str(), "A(1.00)A(1.00)A(2.00)A(2.00)");  // untouched, terminators included
}

TEST(RuleText, MalformedTextsAreRefusedAndLongOnesCut) {
  TListOfRules list(1, 0, 1);
  EXPECT_FALSE(AddWeightedRule(&list, "A B C", nullptr, nullptr));
  EXPECT_FALSE(AddWeightedRule(&list, "\273 B", nullptr, nullptr));
  // A refused text leaves no entry behind, so the indices below start at 0.
  EXPECT_EQ(list.Count(), 0);
  // A name that its own marker text holds ("0") is replaced once, not chased forever.
  EXPECT_TRUE(AddWeightedRule(&list, "A(0) \273 0", nullptr, nullptr));
  EXPECT_EQ(std::string(list[0].successor), std::string("\376 0"));
  std::string huge = "A \273 " + std::string(700, 'x');
  EXPECT_TRUE(AddWeightedRule(&list, huge.c_str(), nullptr, nullptr));
  // The text is first cut to 599 bytes, which leaves 595 of the x's behind the arrow; the
  // successor then keeps 499 of them.
  EXPECT_LE(std::string(list[1].successor).size(), 499u);
}

TEST(CopyLowerCase, LowersAsciiCapitalsOnly) {
  // The bytes above 127 must come through unchanged whether char is signed or not.
  const char source[] = "AZaz[M](0.5)\311\351\273\376";
  char destination[sizeof source];
  CopyLowerCase(destination, source);
  EXPECT_STREQ(destination, "azaz[m](0.5)\311\351\273\376");
}

TEST(RewriteStringSimple, FirstMatchingRuleWinsAndItsArrowTailTravels) {
  struct Case {
    std::initializer_list<const char*> rules;
    const char* start;
    const char* expected;
  };
  // The successor starts at the rule's third byte, so "A \273 x" puts the arrow and its blank into
  // the string too. In the third case an arrow already in the string is copied like any byte
  // without a rule. The bare "A" has an empty successor and deletes its symbol.
  const Case cases[] = {
      {{"A \273 f\351 *0.98=D *0.98=L A"}, "A", "\273 f\351 *0.98=D *0.98=L A"},
      {{"A \273 x", "A \273 y"}, "AbA", "\273 xb\273 x"},
      {{"A \273 x"}, "\273 A c", "\273 \273 x c"},
      {{"A \273 x"}, "", ""},
      {{"A"}, "AbA", "b"},
  };
  for (const Case& c : cases) {
    TListOfSimpleRules list(1, 0, 1);
    for (const char* r : c.rules) list.Add(r);
    BoundedText text;
    text.Append(c.start);
    EXPECT_TRUE(RewriteStringSimple(text, &list));
    EXPECT_EQ(text.str(), c.expected) << c.start;
  }
  TListOfSimpleRules grow(1, 0, 1);
  grow.Add("A \273 AA");
  BoundedText text(7);
  text.Append("AA");
  EXPECT_FALSE(RewriteStringSimple(text, &grow));  // two tails of four bytes: 8
  EXPECT_EQ(text.str(), "AA");
}

}  // namespace
