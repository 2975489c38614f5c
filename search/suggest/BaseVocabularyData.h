#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BaseVocabulary.h"
#include "SpellingFilter.h"
#include "TextArena.h"

namespace talvane {

// What a vocabulary holds, for the suggestions' own look-ups: built once, then only read.
struct BaseVocabulary::Data {
    std::vector<WordCount> words;  // in byte order of the word
    // The words joined, each followed by a line feed (a byte no word holds): a fragment stands
    // inside some word when it stands in this text.
    std::string joined;
    // For each word in the same order, what the spelling's cheap filter compares first.
    std::vector<suggest::SpellingKey> spellingKeys;
    bool accents = false;  // some word holds an accented letter

    std::vector<CodeLabel> codes;  // in the base's order, each once
    suggest::TextArena codeText;   // the bytes of their codes and labels
    // The positions in `codes` by the codes' dotless form (suggest::CompareDotless), then in the
    // base's order: a code's category and its sub-codes are found by binary search.
    std::vector<std::uint32_t> byDotless;
    bool withCodeDots = false;

    // Builds what follows from the words and codes: the joined words, the spelling keys, the
    // dotless order and the two flags. `dotlessKeys` are the codes' suggest::DotlessKey; with
    // `codesInOrder`, the codes are known to be in the dotless order already.
    void Index(const std::vector<std::uint64_t>& dotlessKeys, bool codesInOrder);
    // The entries [first, last) of `byDotless` whose code read without dots begins with `prefix`
    // read so; with `whole`, those equal to it.
    std::pair<std::size_t, std::size_t> DotlessRange(std::string_view prefix, bool whole = false) const;
    const CodeLabel& ByDotless(std::size_t i) const { return codes[byDotless[i]]; }
};

}  // namespace talvane
