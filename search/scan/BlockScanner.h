#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MatchRule.h"
#include "Scan.h"

namespace talvane {

// Scans blocks of whole lines for the lines that match a rule, block after block, with one plan
// and one folding window for them all.
class BlockScanner {
public:
    // The rule and the plan must outlive the scanner. Without `numbered`, no line is counted:
    // the count told (LinesRead, each match's line number) stays outcome.linesRead's, for a
    // consumer that uses none (ScanConsumer::NumbersLines).
    BlockScanner(const MatchRule& rule, const ScanPlan& plan, bool numbered = true)
        : rule_(rule), plan_(plan), numbered_(numbered) {}

    // Hands the block's matching lines to the consumer, counting the block's lines on from
    // outcome.linesRead: LinesRead before each line looked at and at the block's end, Matched with
    // the line numbers so counted. Only lines holding a group's scanned term are looked at. False
    // when the consumer stopped the scan. `blockLines`, when not negative, is the block's line
    // count, known already: its lines after the last match are not counted again.
    bool Scan(std::string_view block, ScanConsumer& consumer, ScanOutcome& outcome, std::int64_t blockLines = -1);
    // Scan of a block whose content may end inside it, at its first Ctrl-Z: only what comes
    // before is scanned, and `endOfContent` is set to that byte's position in the block (npos
    // when there is none). Where the lines go unnumbered and the terms are compared as they are,
    // the term search looks for the Ctrl-Z in the same pass over the bytes.
    bool ScanToEndOfContent(std::string_view block, ScanConsumer& consumer, ScanOutcome& outcome,
                            std::size_t& endOfContent);

private:
    const MatchRule& rule_;
    const ScanPlan& plan_;
    bool numbered_;
    std::string foldWindow_;  // lent to the folded candidates of each block
};

}  // namespace talvane
