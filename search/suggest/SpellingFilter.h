#pragma once

#include <array>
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
//
// Counted class by class, the letters tell more: a letter of a class the other word lacks can only
// go by an edit (a substitution, which may make one such letter of the other word at once, or a
// deletion or insertion that is no slip), while every step changes the sum of the classes'
// count gaps by at most 2 for an edit, 1 for a slip and 0 for an accent or PH for F.
struct SpellingKey {
    std::uint32_t length = 0;  // the letters that are in a class (all but the H)
    // The letters of each class: A to Z but F and H, P and F together, then all others (a word has
    // at most 64 letters).
    alignas(16) std::array<std::uint8_t, 32> counts{};
};

SpellingKey SpellingKeyOf(std::string_view word);

// The least distance (in SpellingDistance's tenths) between two words with these keys, the larger
// of two bounds:
// - 10 for each letter class one holds and the other lacks (the larger side's count), plus 3 for
//   each letter more or fewer beyond those;
// - with E the larger side's count of letters in classes the other word lacks and G the sum over
//   the classes of the gaps between the two words' counts: 10 * E + 3 * max(0, G - 2 * E). (At
//   least E edits; the edits close at most 2 * E of G, slips at most 1 each.)
int LeastDistance(const SpellingKey& a, const SpellingKey& b);

}  // namespace talvane::suggest
