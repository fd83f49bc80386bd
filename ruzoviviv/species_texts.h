#pragma once
// The rule and format texts of every species, byte for byte as the library holds
// them (single-byte Latin-1), in the order each procedure's description gives them.
// Texts a procedure derives from these (a rule repeated under another symbol, a
// substituted argument) are made in code from the same entries.
#include <string_view>
#include <vector>

extern const char* const kSpecies0Texts[];
extern const char* const kSpecies1Texts[];
extern const char* const kSpecies2Texts[];
extern const char* const kSpecies3Texts[];
extern const char* const kSpecies4Texts[];
extern const char* const kSpecies5Texts[];
extern const char* const kSpecies6Texts[];
extern const char* const kSpecies7Texts[];
extern const char* const kSpecies8Texts[];
extern const char* const kSpecies9Texts[];
extern const char* const kSpecies10Texts[];
extern const char* const kSpecies11Texts[];
extern const char* const kSpecies12Texts[];
extern const char* const kSpecies14Texts[];
extern const char* const kSpecies15Texts[];
extern const char* const kSpecies16Texts[];
extern const char* const kSpecies17Texts[];
extern const char* const kSpecies18Texts[];
extern const char* const kSpecies19Texts[];
extern const char* const kSpecies20Texts[];
extern const char* const kSpecies21Texts[];

// The texts of one species in order; empty for a number without a procedure.
std::vector<std::string_view> SpeciesTexts(int species);
