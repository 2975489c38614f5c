#include "Scan.h"

#include "ExactCandidates.h"
#include "FoldedCandidates.h"
#include "LineParts.h"
#include "LineRules.h"

namespace talvane {

namespace {

// Only lines holding a group's scanned term can match: the terms are looked for over the whole
// block, and only the lines they fall in are examined. False when the consumer stopped the scan.
template <class Candidates>
bool ScanBlock(std::string_view block, Candidates& candidates, ScanConsumer& consumer, ScanOutcome& outcome) {
    auto linesRead = [&](std::size_t more) {
        outcome.linesRead += static_cast<std::int64_t>(more);
        return consumer.LinesRead(outcome.linesRead);
    };
    std::size_t counted = 0;  // start of the first line not yet counted
    std::size_t from = 0;     // where the term search goes on
    for (;;) {
        const std::size_t hit = candidates.Next(from);
        if (hit == lines::npos) break;
        const lines::LineAround around = lines::LineHolding(block, counted, hit);
        if (hit < around.start) {  // on the LF of a CR LF line end: in no line
            from = around.start;
            continue;
        }
        const std::size_t start = around.start;
        const std::string_view line = block.substr(start, around.end - start);
        // The line is counted before it is looked at.
        if (!linesRead(around.lineEndsBefore + 1)) return false;
        if (candidates.Matches(line, start)) {
            Match match;
            match.lineNumber = outcome.linesRead;
            match.line = line;
            SplitLine(line, match.code, match.label);
            ++outcome.matches;
            if (!consumer.Matched(match)) return false;
        }
        counted = from = around.end == block.size() ? block.size() : lines::SkipLineEnd(block, around.end);
    }
    return linesRead(lines::CountLines(block.substr(counted)));
}

}  // namespace

ScanOutcome Scan(BlockSource& source, const MatchRule& rule, ScanConsumer& consumer) {
    ScanOutcome outcome;
    std::string_view block;
    if (source.NextBlock(block)) {
        const ScanPlan plan = rule.PlanFor(block);
        do {
            bool goOn;
            if (rule.Folds()) {
                FoldedCandidates candidates(rule, plan, block);
                goOn = ScanBlock(block, candidates, consumer, outcome);
            } else {
                ExactCandidates candidates(rule, plan, block);
                goOn = ScanBlock(block, candidates, consumer, outcome);
            }
            if (!goOn) {
                outcome.stopped = true;
                return outcome;
            }
        } while (source.NextBlock(block));
    }
    if (source.Failed()) outcome.readError = source.Error();
    return outcome;
}

}  // namespace talvane
