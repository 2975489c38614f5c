#pragma once

#include <cstdint>
#include <string_view>

namespace talvane::suggest {

// What the spelling's cheap filter knows of a word, so that most words of a base are ruled out
// before their distance is worked out.
//
// The letters are read in classes: a letter with its accent taken off (cp1252::FoldLetter), F
// and P in one class, every letter beyond A-Z in one more; H in none. The slips that cost less
// than an edit then change no class, or only the count of a class both words hold: an accent, PH
// for F, an H, a letter doubled or undoubled beside the same letter. So every letter of a class
// the other word lacks costs an edit (a substitution may settle one of each side at once), and
// every other letter more or fewer costs a slip at least.
struct SpellingKey {
    std::uint32_t letters = 0;  // one bit for each class the word holds
    std::uint32_t length = 0;   // the letters that are in a class (all but the H)
};

SpellingKey SpellingKeyOf(std::string_view word);

// The least distance (in SpellingDistance's tenths) between two words with these keys: 10 for
// each letter class one holds and the other lacks (the larger side's count), plus 3 for each
// letter more or fewer beyond those.
int LeastDistance(const SpellingKey& a, const SpellingKey& b);

}  // namespace talvane::suggest
