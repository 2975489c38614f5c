#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// Where the terms of a search stand in a label, to show them: the terms of the groups that take
// part (see MatchRule), compared as the rule compares them, except that a-z and A-Z count as the
// same letter, since labels are shown lower-cased. With Folding::Accents case and accents make no
// difference, as in the search.
class TermHighlighter {
public:
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
        bool operator==(const Span&) const = default;
    };

    TermHighlighter() = default;
    TermHighlighter(const SearchTerms& terms, Folding folding);

    bool Empty() const { return terms_.empty(); }
    // The parts of `text` (Windows-1252 bytes) that hold a term, in order, overlapping and
    // touching parts joined.
    std::vector<Span> Spans(std::string_view text) const;

private:
    std::string Key(std::string_view text) const;

    std::vector<std::string> terms_;  // distinct, in their compared form
    Folding folding_ = Folding::None;
};

}  // namespace talvane
