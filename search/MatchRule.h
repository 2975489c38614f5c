#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "SearchState.h"
#include "TermFinder.h"

namespace talvane {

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
    Accents  // both sides through cp1252::FoldLetter first: case and accents make no difference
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

    bool Matches(std::string_view line) const;

    // Where, in a block of many lines, the lines that can match are: each holds a term of a group,
    // the one of its terms the first block showed rarest (every term of a group must be in a line
    // that matches, so the rarest is the one that leaves fewest lines to examine). Positions come
    // in increasing order; a scan asks from where it stands.
    class Candidates {
    public:
        // The first position at or after `from` where a group's scanned term occurs, or npos.
        std::size_t Next(std::size_t from);
        // Whether the line of the block that starts at `start` matches. The same answer as
        // MatchRule::Matches, without looking again for a term the search has just found there.
        bool Matches(std::string_view line, std::size_t start) const;

    private:
        friend class MatchRule;
        Candidates(const MatchRule& rule, std::string_view block);

        struct Pending {
            const TermFinder* finder;
            std::size_t termLength;
            bool termAlone;  // the group holds no other term
            std::size_t hit;
            bool known;
        };
        std::size_t NextFolded(std::size_t from);
        void FoldWindowAt(std::size_t start);

        const MatchRule& rule_;
        std::string_view block_;
        std::vector<Pending> pending_;
        // With folding, the terms are looked for in a folded copy of a window of the block:
        // block_[windowStart_, windowStart_ + window_.size()). A hit counts only before
        // safeEnd_, past which a term may run beyond the window; the next window starts there.
        std::string window_;
        std::size_t windowStart_ = 0;
        std::size_t safeEnd_ = 0;
    };
    Candidates CandidatesIn(std::string_view block) const { return Candidates(*this, block); }

private:
    struct Group {
        std::vector<std::string> distinctTerms;  // the defaults repeat terms: each is looked for once
        std::vector<TermFinder> finders;         // one for each distinct term
        std::size_t scanned = 0;                 // the term the block search looks for
    };
    // Picks each group's scanned term from how often its terms occur in the sample. A choice of
    // speed only: any term of the group gives the same answers.
    void ChooseScannedTerms(std::string_view sample) const;

    mutable std::vector<Group> groups_;
    mutable bool scannedTermsChosen_ = false;
    Folding folding_ = Folding::None;
    std::size_t longestTerm_ = 0;  // of all the groups' terms, any of which the block search may look for
};

}  // namespace talvane
