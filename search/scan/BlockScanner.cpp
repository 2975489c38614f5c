#include "BlockScanner.h"

#include "ExactCandidates.h"
#include "FoldedCandidates.h"
#include "LineParts.h"
#include "LineRules.h"

namespace talvane {

namespace {

// The terms are looked for over the whole block, and only the lines they fall in are examined.
template <class Candidates>
bool ScanCandidates(std::string_view block, std::int64_t blockLines, Candidates& candidates, ScanConsumer& consumer,
                    ScanOutcome& outcome) {
    const std::int64_t linesBefore = outcome.linesRead;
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
    if (blockLines >= 0) {
        outcome.linesRead = linesBefore + blockLines;
        return consumer.LinesRead(outcome.linesRead);
    }
    return linesRead(lines::CountLines(block.substr(counted)));
}

}  // namespace

bool BlockScanner::Scan(std::string_view block, ScanConsumer& consumer, ScanOutcome& outcome, std::int64_t blockLines) {
    if (rule_.Folds()) {
        FoldedCandidates candidates(rule_, plan_, block, foldWindow_);
        return ScanCandidates(block, blockLines, candidates, consumer, outcome);
    }
    ExactCandidates candidates(rule_, plan_, block);
    return ScanCandidates(block, blockLines, candidates, consumer, outcome);
}

}  // namespace talvane
