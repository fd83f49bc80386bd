/*
 * Splits a '|'-separated message text into label and pattern pairs, and matches file names against
 * a pair's patterns through fnmatch.
 */
#include "app/platform/filter_texts.h"

#include <fnmatch.h>

#include "app/platform/message_box.h"

std::vector<FilterPair> FilterTextPairs(int id) {
  std::vector<FilterPair> pairs;
  const char* text = MessageText(id);
  if (!text) return pairs;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = text; *p; ++p) {
    if (*p == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  // A label without a closed pattern part after it makes no pair.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FilterPair pair{parts[i], {}};
    std::string pattern;
    // The added ';' closes the last pattern; empty patterns between separators are skipped.
    for (char c : parts[i + 1] + ';') {
      if (c != ';') {
        pattern += c;
      } else if (!pattern.empty()) {
        pair.patterns.push_back(pattern);
        pattern.clear();
      }
    }
    pairs.push_back(pair);
  }
  return pairs;
}

bool MatchesFilter(const FilterPair& pair, const std::string& name) {
  for (const std::string& pattern : pair.patterns)
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  return false;
}
