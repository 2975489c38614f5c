#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BaseVocabulary.h"

namespace talvane {

// What a vocabulary holds, for the suggestions' own look-ups: built once, then only read.
struct BaseVocabulary::Data {
    std::vector<WordCount> words;  // in byte order of the word
    // The words joined, each followed by a line feed (a byte no word holds): a fragment stands
    // inside some word when it stands in this text.
    std::string joined;
    // For each word in the same order, what the spelling's cheap filter compares first.
    struct SpellingKey {
        std::uint32_t letters = 0;  // SpellingLetterSet of the word
        std::uint32_t length = 0;
    };
    std::vector<SpellingKey> spellingKeys;
    bool accents = false;  // some word holds an accented letter

    std::vector<CodeLabel> codes;  // in the base's order, each once
    // The codes by their dotless form, then in the base's order: a code's category and its
    // sub-codes are found by binary search.
    struct DotlessEntry {
        std::string dotless;
        std::uint32_t index = 0;  // into codes
    };
    std::vector<DotlessEntry> dotless;
    bool withCodeDots = false;

    // Builds what follows from the words and codes: the joined words, the spelling keys, the
    // dotless order and the two flags.
    void Index();
    // The first and past-the-last entries of `dotless` whose form begins with `prefix`.
    std::pair<std::size_t, std::size_t> DotlessRange(std::string_view prefix) const;
};

}  // namespace talvane
