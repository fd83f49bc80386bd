#pragma once
// The growth procedures of the species, and the helpers they share. Each returns
// its finished string before lower-casing; GrowPlant lower-cases it into the
// caller's buffer. Every result fits that buffer.
#include <cstdint>
#include <string>

#include "runtime/kor_random.h"
#include "ruzoviviv/bounded_text.h"
#include "ruzoviviv/rule_engine.h"

// R(k): a draw of the shared sequence scaled by k, in single precision.
inline float R(float k) { return static_cast<float>(KorRand()) * k; }
// L(n): a draw of the shared sequence, 0..n-1.
inline int L(int n) { return KorRand() % n; }

// The procedure of `species`; false for a number without one (13, 22 and above).
// One growth runs at a time: the procedures share the library's rule lists.
bool GrowSpeciesText(std::uint32_t species, std::string& result);

// Shared steps of the rule-grown species.
void EmptyRuleLists();
void AddImmediateRule(TListOfRules* list, const char* text);
void AddConstantRule(TListOfRules* list, const char* text, float weight);
void RunPasses(BoundedText& text, TListOfRules* list, int passes);
// `text` with its symbol byte replaced.
std::string WithSymbol(const char* text, char symbol);

std::string GrowSpecies0();
std::string GrowSpecies1();
std::string GrowSpecies2();
std::string GrowSpecies3();
std::string GrowSpecies4();
std::string GrowSpecies5();
std::string GrowSpecies6();
std::string GrowSpecies7();
std::string GrowSpecies8();
std::string GrowSpecies9();
std::string GrowSpecies10();
std::string GrowSpecies11();
std::string GrowSpecies12();
std::string GrowSpecies14();
std::string GrowSpecies15();
std::string GrowSpecies16();
std::string GrowSpecies17();
std::string GrowSpecies18();
std::string GrowSpecies19();
std::string GrowSpecies20();
std::string GrowSpecies21();
