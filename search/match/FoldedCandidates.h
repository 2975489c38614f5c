#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// Where, in a block of many lines, the lines that can match a rule with folding are: the folded
// terms are looked for in a folded copy of a window of the block at a time, so that the block
// itself is never copied whole. Positions are the block's, in increasing order; a scan asks from
// where it stands.
class FoldedCandidates {
public:
    // Bytes of the block folded at a time.
    static constexpr std::size_t kWindowSize = std::size_t{256} * 1024;

    // The rule, the plan, the block and `window` must outlive the candidates. `window` holds the
    // folded bytes: one string lent to the candidates of block after block keeps its memory.
    FoldedCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block, std::string& window);

    // The first position at or after `from` where a group's scanned term occurs folded, or npos.
    std::size_t Next(std::size_t from);
    // Whether the line of the block that starts at `start` matches. The same answer as
    // MatchRule::Matches, without looking again for a term the search has just found there, and
    // without folding again a line the window holds folded.
    bool Matches(std::string_view line, std::size_t start);

private:
    struct Hit {
        std::size_t at = std::string_view::npos;
        bool known = false;
    };
    void FoldWindowAt(std::size_t start);

    const MatchRule& rule_;
    const ScanPlan& plan_;
    std::string_view block_;
    std::vector<Hit> hits_;  // the next hit of each scanned term, in the plan's order
    // The window: block_[windowStart_, windowStart_ + window_.size()) folded. A hit counts only
    // before safeEnd_, past which a term may run beyond the window; the next window starts there.
    std::string& window_;
    std::size_t windowStart_ = 0;
    std::size_t safeEnd_ = 0;
    std::string foldedLine_;  // a line that runs out of the window, folded
};

}  // namespace talvane
