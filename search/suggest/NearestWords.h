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
//
// Exactly: the least total cost of turning `typed` into `word` by these steps, read from left to
// right, where typed[i] is the letter taken and word[j] the next letter of the word to make:
// - keep typed[i] as word[j] when they are equal: 0; substitute it: 2 when both letters are the
//   same with accents taken off (cp1252::FoldLetter), else 10;
// - delete typed[i]: 3 when it is H, or the same letter as word[j - 1] or word[j], else 10;
// - insert word[j]: 3 when it is H, or the same letter as typed[i - 1] or typed[i], else 10;
// - swap: typed[i] typed[i + 1] as word[j + 1] word[j], two different letters: 10;
// - PH in typed as F in the word, or F in typed as PH in the word: 3.
int SpellingDistance(std::string_view typed, std::string_view word);

// The words of the base nearest to a typed word that the base does not hold: at most `limit`,
// each within the distance a word of that length allows (10 for up to 5 letters, 20 up to 9,
// 30 beyond), nearest first, then most frequent, then in byte order. Only words of the base;
// never the typed word itself; empty when none is near enough. The typed word is raised to upper
// case first; an empty word, or one of more than 64 letters, has none.
std::vector<WordCount> NearestWords(const BaseVocabulary& vocabulary, std::string_view typed, std::size_t limit);

}  // namespace talvane
