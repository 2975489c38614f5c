#include "Scan.h"

#include "LineParts.h"
#include "LineRules.h"

namespace talvane {

ScanOutcome Scan(CodingBaseReader& source, const MatchRule& rule, ScanConsumer& consumer) {
    ScanOutcome outcome;
    auto linesRead = [&](std::size_t more) {
        outcome.linesRead += static_cast<std::int64_t>(more);
        return consumer.LinesRead(outcome.linesRead);
    };

    // Only lines holding the first term of a group can match: the terms are looked for over
    // whole blocks, and only the lines they fall in are examined.
    std::string_view block;
    while (source.NextBlock(block)) {
        MatchRule::Candidates candidates = rule.CandidatesIn(block);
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
            if (!linesRead(around.lineEndsBefore + 1)) {
                outcome.stopped = true;
                return outcome;
            }
            if (candidates.Matches(line, start)) {
                Match match;
                match.lineNumber = outcome.linesRead;
                match.line = line;
                SplitLine(line, match.code, match.label);
                ++outcome.matches;
                if (!consumer.Matched(match)) {
                    outcome.stopped = true;
                    return outcome;
                }
            }
            counted = from = around.end == block.size() ? block.size() : lines::SkipLineEnd(block, around.end);
        }
        if (!linesRead(lines::CountLines(block.substr(counted)))) {
            outcome.stopped = true;
            return outcome;
        }
    }
    if (source.Failed()) outcome.readError = source.Error();
    return outcome;
}

}  // namespace talvane
