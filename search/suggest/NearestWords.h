#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "BaseVocabulary.h"

namespace talvane {

// How far a typed word is from a word of the base, in tenths of an edit: the edit distance with
// insertions, deletions, substitutions and swaps of two neighbours costing 10 each, and the
// slips of French spelling costing less: a doubled or undoubled letter (FEMMUR, APENDICITE) 3,
// PH for F and F for PH 3, a missing or extra H (COLECYSTECTOMIE) 3, an accented letter for its
// plain letter 2. Both words are Windows-1252 upper case.
int SpellingDistance(std::string_view typed, std::string_view word);

// The words of the base nearest to a typed word that the base does not hold: at most `limit`,
// each within the distance a word of that length allows (10 for up to 5 letters, 20 up to 9,
// 30 beyond), nearest first, then most frequent, then in byte order. Only words of the base;
// never the typed word itself; empty when none is near enough.
std::vector<WordCount> NearestWords(const BaseVocabulary& vocabulary, std::string_view typed, std::size_t limit);

}  // namespace talvane
