/*
 * Finds where the terms of a query stand in a label. The constructor keeps the distinct compared
 * forms of the terms; Spans puts the label in that same form, collects the hits and merges them.
 * Offsets found in the compared form hold for the original text because Key changes bytes without
 * moving them.
 */
#include "Highlight.h"

#include <algorithm>

#include "Cp1252.h"

namespace talvane {

TermHighlighter::TermHighlighter(const SearchTerms& terms, Folding folding) : folding_(folding) {
    const std::string* groups[2][3] = {{&terms.T1, &terms.T2, &terms.T3}, {&terms.T4, &terms.T5, &terms.T6}};
    for (const auto& group : groups) {
        if (group[0]->empty()) continue;  // the group takes no part in the search
        for (const std::string* term : group) {
            const std::string key = Key(*term);
            // An empty key would be found at every position, so none is kept.
            if (!key.empty() && std::find(terms_.begin(), terms_.end(), key) == terms_.end()) terms_.push_back(key);
        }
    }
}

std::string TermHighlighter::Key(std::string_view text) const {
    return folding_ == Folding::Accents ? cp1252::Fold(text) : UpperAscii(text);
}

std::vector<TermHighlighter::Span> TermHighlighter::Spans(std::string_view text) const {
    std::vector<Span> found;
    if (terms_.empty()) return found;
    const std::string key = Key(text);
    for (const std::string& term : terms_) {
        // Moving on by one byte finds overlapping occurrences: ANA in BANANA at 1 and 3, joined
        // below into start 1, length 5.
        for (std::size_t at = key.find(term); at != std::string::npos; at = key.find(term, at + 1))
            found.push_back({at, term.size()});
    }
    std::sort(found.begin(), found.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    std::vector<Span> joined;
    for (const Span& span : found) {
        if (!joined.empty() && span.start <= joined.back().start + joined.back().length) {
            Span& last = joined.back();
            last.length = std::max(last.start + last.length, span.start + span.length) - last.start;
        } else {
            joined.push_back(span);
        }
    }
    return joined;
}

}  // namespace talvane
