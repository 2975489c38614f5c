#pragma once

#include <string>

namespace talvane::bench {

// A base of `lines` lines with a vocabulary as large as a real list's (some 12,000 distinct
// made-up words, a few very frequent, most rare) and CIM-10-like codes, dotted: what the
// suggestions are timed on.
void WriteWordyBase(const std::string& path, int lines);

// The suggestions' core, warm within this process: the vocabulary built from the largest
// synthetic base and from a 50,000-line one (time and memory), then one NearestWords,
// WordsStartingWith and FamilyOf call on the latter. Prints one table.
void RunSuggestionRows(const std::string& folder, int runs);

}  // namespace talvane::bench
