// The species that write all or part of their strings with formatted loops.
// Every generated piece (a bracket group, a ring, a whorl, a head) goes in whole
// or not at all; its draws are taken either way, so the sequence does not depend
// on what fitted.
#include <cmath>
#include <cstdlib>

#include "ruzoviviv/c_numbers.h"
#include "ruzoviviv/simple_rules.h"
#include "ruzoviviv/species.h"
#include "ruzoviviv/species_texts.h"

namespace {
constexpr float kTwoPi = 6.283185308f;
constexpr float kDegreesPerRadian = 57.29577950560105f;

// The simple rule lists are global and keep their entries from one call to the next, so a species
// that uses them empties both before adding its own. Otherwise an earlier plant's rules would take
// part in its passes.
void EmptySimpleRuleLists() {
  SimpleGrowthRules->SetCount(0);
  SimpleFinishRules->SetCount(0);
}

// A pass works on the result of the one before, so symbols written in one pass can be rewritten in
// the next. Zero passes leave the text as it is.
void RunSimplePasses(BoundedText& text, TListOfSimpleRules* list, int passes) {
  for (int i = 0; i < passes; ++i) RewriteStringSimple(text, list);
}
}  // namespace

std::string GrowSpecies1() {
  const char* const* t = kSpecies1Texts;
  EmptySimpleRuleLists();
  // A draw of 10 gives s = 1.0, 0 gives 0.925 and 20 gives 1.075.
  float s = 1.0f + (static_cast<float>(L(21)) * 0.05f - 0.5f) * 0.15f;
  BoundedText work;
  float d = 0.4f * s;
  float l = 0.6f * s + 0.1f - R(0.0000061037f);
  work.Append(FormatC(t[0], {d, l}));
  SimpleGrowthRules->Add(t[1]);
  SimpleGrowthRules->Add(t[2]);
  SimpleFinishRules->Add(t[3]);
  // The cast cuts the count down: s = 1.0 gives 6 passes, while s = 0.95 gives 5.7 and so 5.
  RunSimplePasses(work, SimpleGrowthRules, static_cast<int>(6.0f * s));
  RunSimplePasses(work, SimpleFinishRules, 1);

  // The crown: six rings of six leaves.
  int m = static_cast<int>(static_cast<float>(L(3)) + 5.0f * s);
  // m sets only the spacing, as a ring has six leaves whatever m is: m = 5 puts them 60 degrees
  // apart, right round the circle.
  float step = 360.0f / static_cast<float>(m + 1);
  for (int j = 0; j <= 5; ++j) {
    // The factor climbs up to ring 4 and drops for ring 5: with s = 1 it is 0.16, 0.21, 0.26,
    // 0.31, 0.36, then 0.31.
    float f = (j <= 3 ? 0.8f + 0.25f * j : 0.8f + 0.25f * (8 - j)) * 0.2f * s;
    // A ring goes in whole or not at all.
    std::string ring = j == 5 ? FormatC(t[4], {f * 3.75f, f * 1.0f, 2}) : FormatC(t[4], {f * 6.25f, f * 1.25f, 1});
    for (int k = 0; k <= 5; ++k) {
      float turn = static_cast<float>(L(40)) + static_cast<float>(k) * step - 20.0f;
      // The last ring has a fixed tilt and takes no draw for it; the others start at -75 plus the
      // draw and gain 27 a ring. Turn is drawn before tilt, and swapping them would change the
      // plant a seed gives.
      float tilt = j == 5 ? 80.0f : static_cast<float>(L(20) + 27 * j - 65 - 10);
      ring += FormatC(t[5], {turn, tilt});
    }
    work.Append(ring);
  }
  return work.str();
}

std::string GrowSpecies2() {
  const char* const* t = kSpecies2Texts;
  EmptySimpleRuleLists();
  BoundedText work;
  for (int i = 0; i <= 3; ++i) {
    for (int j = 0; j <= 3; ++j) {
      // R's factor is the wanted span divided by 32767, so this one runs from 0 to about 1. That
      // puts d between 0.1 and 0.167 for j = 0, and between 0.3 and 0.367 for j = 3.
      float d = 0.1f + (static_cast<float>(j) + R(0.0000305185f)) / 15.0f;
      float l = 0.2f + (static_cast<float>(j) + R(0.0000305185f)) / 15.0f;
      // The spread of half a unit keeps the four values of i in separate 45 degree sectors: i = 0
      // gives -45 to 0, i = 1 gives 45 to 90.
      float turn = (static_cast<float>(i) - 0.5f + R(0.00001525925f)) * 90.0f;
      float tilt = 45.0f - (static_cast<float>(j) + R(0.0000305185f)) * 10.0f;
      work.Append(FormatC(t[0], {d, l, turn, tilt, 0.1f + 0.1f * j, (0.6f - 0.1f * j) * 5.0f}));
    }
  }
  for (int k = 0; k <= 3; ++k) {
    float turn = (static_cast<float>(k) - 0.5f + R(0.00001525925f)) * 90.0f;
    // These four use the same sectors as above, but their tilt stays between 40 and 45 degrees.
    float tilt = 45.0f + (R(0.00001525925f) - 0.5f) * 10.0f;
    work.Append(FormatC(t[1], {turn, tilt, 0.4f, 15.0f}));
  }
  SimpleGrowthRules->Add(t[2]);
  SimpleGrowthRules->Add(t[3]);
  SimpleFinishRules->Add(t[4]);
  SimpleFinishRules->Add(t[5]);
  RunSimplePasses(work, SimpleGrowthRules, 2);
  RunSimplePasses(work, SimpleFinishRules, 1);
  return work.str();
}

std::string GrowSpecies9() {
  const char* const* t = kSpecies9Texts;
  EmptySimpleRuleLists();
  float r = R(0.00002136295f);
  // Squaring the draw pulls c toward its low end: r reaches 0.7, so c runs from 0.2 to 0.69, and
  // the middle value r = 0.35 gives only 0.3225.
  float c = r * r + 0.2f;
  BoundedText work;
  work.Append(FormatC(t[0], {-c, -c}));
  // The list keeps a pointer to the rule: the text lives with the library.
  static std::string finish_rule;
  float d = 1.0f + R(0.00001525925f);
  float l = 1.0f + R(0.0000305185f);
  // The lists were emptied at the top, so no entry still points at the old text when this
  // assignment replaces it.
  finish_rule = FormatC(t[1], {d, l});
  SimpleFinishRules->Add(finish_rule.c_str());
  int n = static_cast<int>(15.0f + R(0.0004577775f));
  for (int i = 0; i < n; ++i) {
    int u = L(60) + 20;
    float sd = (0.1f + R(0.000000915555f)) * 0.7f;
    // A small u allows slightly more length: u = 20 gives at most (0.1 + 0.012) * 0.7 = 0.0784, u
    // = 79 at most 0.0722.
    float sl = (0.1f + R(0.0000305185f) * static_cast<float>(100 - u) * 0.015f * 0.01f) * 0.7f;
    float turn = R(0.01098666f);
    work.Append(FormatC(t[2], {sd, sl, turn, u}));
  }
  RunSimplePasses(work, SimpleFinishRules, 1);
  return work.str();
}

namespace {
// One ring of species 10's stems around the centre.
void AppendStemRing(BoundedText& work, const char* format, int n, float radius, float s, float first_base,
                    float first_spread) {
  std::string ring;  // goes in whole or not at all
  for (int i = 0; i < n; ++i) {
    float theta = kTwoPi / static_cast<float>(n) * static_cast<float>(i);
    // phi runs up to 0.3 radian ahead of theta and is used for the direction only; the position
    // comes from theta.
    float phi = theta + R(0.00000915555f);
    // The offset is at most 0.2 of the radius either way, so inner rings scatter less: 0.1 at
    // radius 0.5, 0.03 at radius 0.15.
    float px = std::cos(theta) * radius + (R(0.0000305185f) - 0.5f) * 0.4f * radius;
    float py = std::sin(theta) * radius + (R(0.0000305185f) - 0.5f) * 0.4f * radius;
    float first = (first_base + first_spread * R(0.0000305185f)) * s;
    float turn = (R(0.0000305185f) - 0.5f) * 50.0f + phi * kDegreesPerRadian;
    float second = (18.0f + 3.0f * R(0.0000305185f)) * s;
    ring += FormatC(format, {px, py, first, turn, second});
  }
  work.Append(ring);
}
}  // namespace

std::string GrowSpecies10() {
  const char* const* t = kSpecies10Texts;
  BoundedText work;
  work.Append(t[0]);
  float s = 0.5f + (R(0.0000305185f) - 0.5f) * 0.1f;
  float g = 1.0f + (R(0.0000305185f) - 0.5f) * 0.5f;
  // R adds at most 2.99, so the cast gives 1, 2 or 3. A 4 would fail the rings == 3 test below and
  // lose the innermost ring.
  int rings = static_cast<int>(1.0f + R(0.000091250315f));
  AppendStemRing(work, t[1], static_cast<int>(6.0f * g), 0.5f, s, 14.0f, 21.0f);
  // The second and third rings share g and so have the same number of stems: g = 0.75 gives 9, g =
  // 1.2 gives 14.
  if (rings >= 2) AppendStemRing(work, t[2], static_cast<int>(12.0f * g), 0.3f, s, 16.0f, 10.0f);
  if (rings == 3) AppendStemRing(work, t[3], static_cast<int>(12.0f * g), 0.15f, s, 14.0f, 3.0f);
  EmptyRuleLists();
  AddConstantRule(GrowthRules, t[4], 0.5f);
  AddConstantRule(GrowthRules, t[5], 0.5f);
  for (int i = 6; i <= 8; ++i) AddConstantRule(FinishRules, t[i], 0.5f);
  RunPasses(work, GrowthRules, 3);
  RunPasses(work, FinishRules, 1);
  return work.str();
}

// No rewriting takes place here: the string is finished when the loop ends, and the rule lists are
// not touched.
std::string GrowSpecies11() {
  const char* const* t = kSpecies11Texts;
  BoundedText work;
  work.Append(t[0]);
  const float k0 = 7.0f;
  int n = static_cast<int>(40.0f + R(0.00122074f));
  float c = 5.0f + R(0.000305185f);
  // a0 stays below 31, which keeps the factor 31 - a0 in h above zero. It is also the lower limit
  // of u, so a plant with a low a0 gets larger pieces and a wider range of u.
  int a0 = static_cast<int>(10.0f + R(0.00061037f));
  for (int i = 0; i < n; ++i) {
    float u = static_cast<float>(a0) + R(0.0000305185f) * static_cast<float>(60 - a0);
    float rho = R(0.000122074f);
    float phi = R(0.000191753390822198f);
    // Largest at the centre and falling with rho: a0 = 10 and rho = 0 give 2 * 0.525 * 0.25 =
    // 0.2625, and far out the value tends to half of that.
    float h = (std::exp(-rho * rho / c) + 1.0f) * (static_cast<float>(31 - a0) * 0.05f * 0.5f) * 0.25f;
    float size = (5.0f + R(0.0000915555f)) * h;
    // Falls in a straight line as u rises: u = 10 gives 0.9 * 7 = 6.3, u = 60 gives 0.4 * 7 = 2.8.
    float v = ((90.0f - u) * 0.9f / 90.0f + 0.1f) * k0;
    // R spans 160 degrees here, so the turn stays within 80 degrees either side of phi.
    float turn = R(0.00488296f) + phi * kDegreesPerRadian - 80.0f;
    float roll = (R(0.0000305185f) - 0.5f) * 10.0f;
    work.Append(FormatC(t[1], {std::cos(phi) * rho, std::sin(phi) * rho, -0.2f * rho, turn, u, roll, v, 2.0f * v,
                               size, 0.05f * size}));
  }
  return work.str();
}

namespace {
// One whorl of species 12's leaves, drawn whether or not it then fits.
std::string Whorl(float s) {
  const char* const* t = kSpecies12Texts;
  std::string whorl(t[5]);
  int n = static_cast<int>(R(0.0000915555f) + 6.0f * s);
  float step = 360.0f / static_cast<float>(n + 1);
  float w = (8.0f + R(0.000122074f)) * 0.8f;
  // v lies between half of w and w, so v - w is not above zero. The last two rings therefore bend
  // the opposite way to the first four.
  float v = (5.0f + R(0.0001525925f)) * 0.1f * w;
  for (int j = 0; j <= 5; ++j) {
    whorl += t[6];
    // With w = 8 and v = 6 the six rings get 14.4, 14.4, 8, 2.4, -0.6 and -2.
    float c = j <= 1 ? 1.8f * w : j == 2 ? w : j == 3 ? 0.3f * w : j == 4 ? (v - w) * 0.3f : v - w;
    for (int k = 0; k < n; ++k) {
      float turn = R(0.00122074f) + static_cast<float>(k) * step - 20.0f;
      float tilt = j == 5 ? 80.0f : R(0.00183111f) + 15.0f * j - 40.0f - 30.0f;
      float length = (9.0f + R(0.0000915555f)) * 0.16f * 0.8f * 5.0f * 0.35f * s;
      float width = (8.0f + R(0.000061037f)) * 0.036f * 0.8f * 0.35f * s;
      float bend = (8.0f + R(0.000122074f)) * 0.1f * c;
      whorl += FormatC(t[7], {turn, tilt, length, width, bend});
    }
  }
  whorl += t[8];
  return whorl;
}
}  // namespace

std::string GrowSpecies12() {
  const char* const* t = kSpecies12Texts;
  float s = 1.0f + (R(0.0006408885f) * 0.05f - 0.5f) * 0.15f;
  BoundedText work;
  work.Append(FormatC(t[0], {4.0f * s}));
  EmptyRuleLists();
  const float p = 0.7f;
  // This counter is global, so it goes back to zero before the passes; a count left by an earlier
  // plant would otherwise carry over into this one.
  LimitedRuleCount = 0;
  AddConstantRule(GrowthRules, t[1], 1.0f - p);
  AddPredicateRule(GrowthRules, t[2], AllowThreeTimes, p * 0.5f);
  AddPredicateRule(GrowthRules, t[3], AllowThreeTimes, p * 0.5f);
  AddImmediateRule(GrowthRules, t[4]);
  // The comparison rounds the count up where a cast would cut it: s = 1.0 gives 10 passes, s =
  // 1.01 gives 11.
  for (int pass = 0; static_cast<float>(pass) < 10.0f * s; ++pass) RewriteString(work, GrowthRules);
  RewriteString(work, FinishRules);

  // Every "A" gives way to a whorl, or to nothing when the whorl does not fit.
  for (std::size_t at = work.str().find('A'); at != std::string::npos; at = work.str().find('A', at)) {
    std::string whorl = Whorl(s);
    if (work.Replace(at, 1, whorl))
      at += whorl.size();
    else
      work.Replace(at, 1, "");
  }
  return work.str();
}

std::string GrowSpecies18() {
  const char* const* t = kSpecies18Texts;
  BoundedText work;
  work.Append(t[0]);
  float s = (0.7f + R(0.0000183111f)) * 1.25f;
  int n = static_cast<int>(20.0f + R(0.0000305185f) * 20.0f * s);
  const float a0 = 0.8f, a1 = 1.6f, q = a1 / a0;
  // g to the power n equals q, which is 2, so the loops take a from 0.8 toward 1.6 in equal
  // ratios; the last item is one step short of 1.6.
  const float g = std::pow(q, 1.0f / static_cast<float>(n));
  const float inverse_pi = 0.318309886142228049f;
  float theta = 0.0f;
  // theta is shared by both loops, so the stems carry on from the last frond's direction. A step
  // is at most 120 degrees, so a single subtraction brings theta back within one turn.
  auto turn_on = [&theta] {
    theta += (60.0f + R(0.00183111f)) * 0.017453292522222223f;
    if (theta > kTwoPi) theta -= kTwoPi;
  };
  float a = a0;
  for (int i = 0; i < n; ++i) {  // fronds
    turn_on();
    // A growing a moves the base inward: with s = 1, rho starts at 1.8 and nears 0.6. Length and
    // diameter grow with a, while curl and bow shrink.
    float rho = 3.0f * s * (q - a) / q;
    float curl = (0.7f + R(0.00000915555f)) * 0.7f * std::pow(a0 / a, 0.5f);
    float lean = 1.0f - R(0.00001525925f);
    // A separate statement fixes the order of the two draws; inside one sum C++ leaves open which
    // operand is evaluated first.
    lean += (0.8f + R(0.0000122074f)) * 1.1f * a0 / a;
    float length = (0.8f + R(0.0000122074f)) * 8.0f * s * a;
    float diameter = (0.8f + R(0.0000122074f)) * 0.3f * s * a;
    float bow = (0.8f + R(0.0000122074f)) * 5.0f * a0 / a / s;
    float twist = -(0.8f + R(0.0000122074f)) / s;
    work.Append(FormatC(t[1], {std::cos(theta) * rho, std::sin(theta) * rho, curl, lean,
                               -180.0f * theta * inverse_pi, length, diameter, bow, twist}));
    a *= g;
  }
  // The frond loop leaves a at about 1.6. Without this reset the stems would go on from there, and
  // rho would turn negative once a passed 2.
  a = a0;
  for (int i = 0; i < n; ++i) {  // stems
    turn_on();
    float rho = 2.8f * s * (q - a) / q;
    float lean = 1.0f - R(0.00001525925f);
    lean += (0.8f + R(0.0000122074f)) * 1.1f * a0 / a;
    float length = (0.8f + R(0.0000122074f)) * 12.0f * s * a;
    float diameter = (0.8f + R(0.0000122074f)) * 0.3f * s * a;
    work.Append(FormatC(t[2], {std::cos(theta) * rho, std::sin(theta) * rho, lean, -180.0f * theta * inverse_pi,
                               length, diameter}));
    a *= g;
  }
  return work.str();
}

namespace {
// One flower head of species 20: three rings of petals.
std::string Head() {
  const char* const* t = kSpecies20Texts;
  float h = 0.8f + R(0.0000122074f);
  float f = 0.9f + R(0.00004577775f);
  std::string head = FormatC(t[4], {2.2f * h, 0.18f * h});
  int m = static_cast<int>(6.0f + R(0.000061037f));
  float step = 360.0f / static_cast<float>(m);
  float phi = R(0.01098666f);
  for (int k = 0; k <= 2; ++k) {
    // The middle ring gets the full h, the rings before and after it 0.95 of h.
    float w = (1.0f - 0.05f * static_cast<float>(std::abs(k - 1))) * h;
    head += FormatC(t[5], {0.6f * w, 0.025f * w});
    // phi adds up from ring to ring, so petals do not line up with those of the ring before: with
    // m = 6 the shift is 15.8 to 19.8 degrees.
    phi += (0.8f + R(0.0000061037f)) * 0.33f * step;
    for (int l = 0; l < m; ++l) {
      float a = R(0.000305185f) + static_cast<float>(l) * step + phi - 5.0f;
      // Later rings droop more: before f is applied, k = 0 gives 7 to 13 and k = 2 gives 23 to 29.
      float droop = (R(0.000183111f) + 8.0f * k + 10.0f - 3.0f) * f;
      head += FormatC(t[6], {270.0f - a, 0.8f * h, droop});
    }
  }
  return head;
}
}  // namespace

std::string GrowSpecies20() {
  const char* const* t = kSpecies20Texts;
  BoundedText work;
  work.Append(FormatC(t[0], {(R(0.0000305185f) + 0.5f) * 0.1f}));
  int n = static_cast<int>(8.0f + R(0.0001525925f));
  for (int i = 0; i < n; ++i) work.Append(FormatC(t[1], {static_cast<float>(i) * 360.0f / static_cast<float>(n)}));
  EmptyRuleLists();
  AddConstantRule(GrowthRules, t[2], 0.5f);
  AddConstantRule(GrowthRules, t[3], 0.5f);
  RunPasses(work, GrowthRules, 5);

  // Each "A" becomes a head or a blank; a head that does not fit becomes a blank.
  for (std::size_t at = work.str().find('A'); at != std::string::npos; at = work.str().find('A', at)) {
    // Head takes its own draws only when this one comes out above a half, so the choice also
    // shifts the sequence for the letters that follow.
    if (R(0.0000305185f) > 0.5f) {
      std::string head = Head();
      if (work.Replace(at, 1, head)) {
        at += head.size();
        continue;
      }
    }
    // A blank is as long as the 'A' it overwrites, so the length limit cannot be broken, and the
    // search moves on because the letter is gone.
    work.mutable_str()[at] = ' ';
  }
  return work.str();
}
