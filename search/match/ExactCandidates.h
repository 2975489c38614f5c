#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// Where, in a block of many lines, the lines that can match a rule without folding are: each
// holds the scanned term of a group (see ScanPlan). Positions come in increasing order; a scan
// asks from where it stands.
class ExactCandidates {
public:
    // The rule, the plan and the block must outlive the candidates.
    ExactCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block);

    // The first position at or after `from` where a group's scanned term occurs, or npos.
    std::size_t Next(std::size_t from);
    // Whether the line of the block that starts at `start` matches. The same answer as
    // MatchRule::Matches, without looking again for a term the search has just found there.
    bool Matches(std::string_view line, std::size_t start) const;

private:
    struct Hit {
        std::size_t at = std::string_view::npos;
        bool known = false;
    };

    const MatchRule& rule_;
    const ScanPlan& plan_;
    std::string_view block_;
    std::vector<Hit> hits_;  // the next hit of each scanned term, in the plan's order
};

}  // namespace talvane
