#include "BlockScanner.h"

#include <algorithm>

#include "ExactCandidates.h"
#include "FoldedCandidates.h"
#include "LineParts.h"
#include "LineRules.h"

namespace talvane {

namespace {

// The line of the block that holds `at`, as lines::LineHolding finds it, but for the count of
// line ends before it, left at 0: found back from `at`, without a look at the lines between.
lines::LineAround Uncounted(std::string_view block, std::size_t floor, std::size_t at) {
    const std::size_t last = lines::FindLastLineEnd(block.substr(floor, at - floor));
    const std::size_t start = last == lines::npos ? floor : lines::SkipLineEnd(block, floor + last);
    const std::size_t end = lines::FindLineEnd(block, std::max(at, start));
    return {start, end == lines::npos ? block.size() : end, 0};
}

// The terms are looked for over the whole block, and only the lines they fall in are examined.
// Without `numbered`, no line is counted: the count told stays where it was. With
// `kWatchesEnd`, the candidates look for the end of content as they go (ExactCandidates), and
// each line examined is looked at for it here.
template <bool kWatchesEnd = false, class Candidates>
bool ScanCandidates(std::string_view block, std::int64_t blockLines, Candidates& candidates, ScanConsumer& consumer,
                    ScanOutcome& outcome, bool numbered) {
    const std::int64_t linesBefore = outcome.linesRead;
    auto linesRead = [&](std::size_t more) {
        outcome.linesRead += static_cast<std::int64_t>(more);
        return consumer.LinesRead(outcome.linesRead);
    };
    std::size_t counted = 0;  // start of the first line not yet counted
    std::size_t from = 0;     // where the term search goes on
    for (;;) {
        const std::size_t hit = candidates.Next(from);
        if constexpr (kWatchesEnd) block = block.substr(0, candidates.EndOfContent());
        if (hit == lines::npos) break;
        const lines::LineAround around =
            numbered ? lines::LineHolding(block, counted, hit) : Uncounted(block, counted, hit);
        if (hit < around.start) {  // on the LF of a CR LF line end: in no line
            from = around.start;
            continue;
        }
        const std::size_t start = around.start;
        std::string_view line = block.substr(start, around.end - start);
        bool endsHere = false;
        if constexpr (kWatchesEnd) {
            if (const std::size_t end = lines::FindEndOfContent(line); end != lines::npos) {
                candidates.EndAt(start + end);
                block = block.substr(0, start + end);
                line = line.substr(0, end);
                endsHere = true;
            }
        }
        // The line is counted before it is looked at.
        if (!(numbered ? linesRead(around.lineEndsBefore + 1) : consumer.LinesRead(outcome.linesRead))) return false;
        if (candidates.Matches(line, start)) {
            Match match;
            match.lineNumber = outcome.linesRead;
            match.line = line;
            SplitLine(line, match.code, match.label);
            ++outcome.matches;
            if (!consumer.Matched(match)) return false;
        }
        counted = from = endsHere || around.end == block.size() ? block.size() : lines::SkipLineEnd(block, around.end);
    }
    if (!numbered) return consumer.LinesRead(outcome.linesRead);
    if (blockLines >= 0) {
        outcome.linesRead = linesBefore + blockLines;
        return consumer.LinesRead(outcome.linesRead);
    }
    return linesRead(lines::CountLines(block.substr(counted)));
}

// Whether the first scanned term's search can look for the end of content too.
bool SearchFindsEnd(const ScanPlan& plan) {
    if (plan.terms.empty()) return false;
    return std::none_of(plan.terms.begin(), plan.terms.end(),
                        [](const ScannedTerm& term) { return term.finder->Holds(lines::kEndOfContent); });
}

}  // namespace

bool BlockScanner::ScanToEndOfContent(std::string_view block, ScanConsumer& consumer, ScanOutcome& outcome,
                                      std::size_t& endOfContent) {
    if (!numbered_ && !rule_.Folds() && SearchFindsEnd(plan_)) {
        ExactCandidates candidates(rule_, plan_, block, lines::kEndOfContent);
        const bool goesOn = ScanCandidates<true>(block, -1, candidates, consumer, outcome, false);
        endOfContent = candidates.EndOfContent();
        return goesOn;
    }
    endOfContent = lines::FindEndOfContent(block);
    return Scan(block.substr(0, endOfContent), consumer, outcome);
}

bool BlockScanner::Scan(std::string_view block, ScanConsumer& consumer, ScanOutcome& outcome, std::int64_t blockLines) {
    if (rule_.Folds()) {
        FoldedCandidates candidates(rule_, plan_, block, foldWindow_);
        return ScanCandidates(block, blockLines, candidates, consumer, outcome, numbered_);
    }
    ExactCandidates candidates(rule_, plan_, block);
    return ScanCandidates(block, blockLines, candidates, consumer, outcome, numbered_);
}

}  // namespace talvane
