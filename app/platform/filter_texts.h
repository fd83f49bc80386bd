#pragma once
// The file-type lists of the file dialogs (texts 15000 to 15012): pairs of
// a label, shown as it is, and its patterns, separated by ';'.
#include <string>
#include <vector>

struct FilterPair {
  std::string label;
  std::vector<std::string> patterns;
};

// The pairs of text id, in order; empty for an id without a list.
std::vector<FilterPair> FilterTextPairs(int id);
// Whether name matches one of the patterns ('*' and '?'), case ignored.
bool MatchesFilter(const FilterPair& pair, const std::string& name);
