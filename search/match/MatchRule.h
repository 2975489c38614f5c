#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TermFinder.h"

namespace talvane {

// The six query fields as Windows-1252 bytes: Trouve1 to Trouve6.
using QueryFields = std::array<std::string, 6>;

// The terms of a query: the fields with a-z upper-cased (every other byte unchanged), then the
// defaults T2 := T1, T3 := T2, T5 := T4, T6 := T5 for those left empty.
struct SearchTerms {
    std::string T1, T2, T3;  // main group
    std::string T4, T5, T6;  // synonym group

    static SearchTerms FromFields(const QueryFields& fields);
};

// a-z to A-Z; every other byte unchanged.
std::string UpperAscii(std::string_view text);

// How terms and lines are compared.
enum class Folding {
    None,    // byte for byte
    Accents  // both sides through cp1252::FoldLetter first: case, accents and typographic signs
             // (’ for ', – for -, ² for 2, the no-break space for a space) make no difference
};

// What the block search looks for: one term of each group taking part. Every term of a group must
// be in a line that matches, so the lines holding the group's rarest term are the fewest to
// examine; which term that is, is a choice of speed only, and any gives the same answers. Valid
// as long as the rule it was planned for.
struct ScannedTerm {
    const TermFinder* finder;
    std::size_t length;
    bool aloneInGroup;  // the group holds no other term: found whole in a line, the line matches
};
struct ScanPlan {
    std::vector<ScannedTerm> terms;  // one for each group taking part, in the groups' order
    std::size_t longestTerm = 0;     // of the terms above
};

// Which lines answer a query. A term occurs in a line when it is non-empty and stands, byte for
// byte, anywhere in the raw line (code, semicolon and label). A line matches when all three
// terms of the main group occur in it, or else all three of the synonym group; a group whose
// first term is empty takes no part. With Folding::Accents the same holds between the folded
// terms and the folded line; the line handed on is still the raw one.
class MatchRule {
public:
    explicit MatchRule(const SearchTerms& terms, Folding folding = Folding::None);
    MatchRule(const MatchRule&) = delete;
    MatchRule& operator=(const MatchRule&) = delete;

    bool Folds() const { return folding_ == Folding::Accents; }

    // Whether the line matches; with folding, the folded line is made in `scratch`, so that
    // repeated calls need no new memory.
    bool Matches(std::string_view line, std::string& scratch) const;
    // Whether every term of a group occurs in the line as compared: the raw line, or with folding
    // the line already folded.
    bool AnyGroupOccursIn(std::string_view compared) const;

    // Plans the block search from the start of the content: a sample of its first block shows
    // how often each term occurs.
    ScanPlan PlanFor(std::string_view firstBlock) const;

private:
    struct Group {
        std::vector<std::string> distinctTerms;  // the defaults repeat terms: each is looked for once
        std::vector<TermFinder> finders;         // one for each distinct term
    };

    std::vector<Group> groups_;
    Folding folding_ = Folding::None;
};

}  // namespace talvane
