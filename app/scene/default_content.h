#pragma once
// What the program folder holds from its first start: in "Plants", the
// fallback bark material "Plum trunk.mat", the leaf material "Plum leaf.mat"
// and the species file "Plum.veg" of species 4 naming both (stored relative
// to the program folder), its preview a grown plant.
#include <string>

// Writes each of the three files that is missing (in any case) from
// folder/Plants; never one the user has. False when a write failed.
bool WriteDefaultPlantContent(const std::string& programFolder);
