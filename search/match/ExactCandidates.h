#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// Where, in a block of many lines, the lines that can match a rule without folding are: each
// holds the scanned term of a group (see ScanPlan). Positions come in increasing order; a scan
// asks from where it stands.
class ExactCandidates {
public:
    // The rule, the plan and the block must outlive the candidates. With `endByte`, the block ends
    // at its first such byte, which the search of the first scanned term looks for in the same
    // pass (TermFinder::FindBeforeStop): no scanned term may hold it, and a scan that asks from
    // the end of each line it examined must look for it in the lines it examines itself (the
    // search goes past the rest of such a line) and cut the block there (EndAt).
    ExactCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block,
                    std::optional<char> endByte = std::nullopt);

    // The first position at or after `from` where a group's scanned term occurs before the block's
    // end, or npos.
    std::size_t Next(std::size_t from);
    // Where the end byte was found, npos while none has been.
    std::size_t EndOfContent() const { return end_; }
    // The block ends at `end` (an end byte the scan found): no term is looked for past it.
    void EndAt(std::size_t end);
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
    std::optional<char> endByte_;  // looked for until found
    std::size_t end_ = std::string_view::npos;
    std::vector<Hit> hits_;  // the next hit of each scanned term, in the plan's order
};

}  // namespace talvane
