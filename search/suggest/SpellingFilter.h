#pragma once

#include <cstdint>
#include <string_view>

namespace talvane::suggest {

// The letters of a word as a set, the cheap filter of the spelling distance: one bit for each
// letter with its accent taken off (cp1252::FoldLetter), F and P sharing a bit, H left out, and
// one bit for every other letter. The slips that cost less than a whole edit never change the set:
// an accent, a letter doubled or undoubled beside the same letter, PH for F, an H. Every other
// edit adds or takes off one letter of it, a substitution at most two: a word whose set differs
// from the typed one's by `d` letters is at least 10 * ceil(d / 2) away.
std::uint32_t SpellingLetterSet(std::string_view word);

// The least distance (in SpellingDistance's tenths) that two words whose sets differ so can be.
int LeastDistanceForSets(std::uint32_t a, std::uint32_t b);

}  // namespace talvane::suggest
