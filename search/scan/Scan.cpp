/*
 * Runs a scan through ParallelScan when the source's content lasts and holds at least
 * parallel.from bytes, otherwise block by block on the calling thread, one BlockScanner filling
 * one outcome. Matches recorded as offsets are turned back into views here, and the default
 * MatchedLines replays them as single calls.
 */
#include "Scan.h"

#include "BlockScanner.h"
#include "ParallelScan.h"

namespace talvane {

namespace {

// `bytes` holds the content from offset `from` on.
Match MatchIn(std::string_view bytes, std::size_t from, const FoundLine& found, std::int64_t linesBefore) {
    Match match;
    match.lineNumber = linesBefore + found.lineInStretch;
    // Offsets count from the content's start: a line at 1050 in bytes that begin at 1000 is read
    // at 50.
    match.line = bytes.substr(found.start - from, found.size);
    if (found.codeSize == FoundLine::kNoCode) {
        match.label = match.line;
    } else {
        match.code = match.line.substr(0, found.codeSize);
        // For "A1;Foo", codeSize is 2 and the label starts at 3; a final ';' gives an empty label.
        match.label = match.line.substr(found.codeSize + 1);
    }
    return match;
}

}  // namespace

Match FoundLines::At(std::size_t i) const { return MatchIn(content, 0, lines[i], linesBefore); }

Match FoundLines::Read(std::size_t i) const { return MatchIn(stretch, stretchStart, lines[i], linesBefore); }

bool ScanConsumer::MatchedLines(const FoundLines& found, ScanOutcome& outcome) {
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Match match = found.At(i);
        outcome.linesRead = match.lineNumber;
        if (!LinesRead(outcome.linesRead)) return false;
        // Counted before Matched, so a match that stops the scan is included.
        ++outcome.matches;
        if (!Matched(match)) return false;
    }
    return true;
}

ScanOutcome Scan(BlockSource& source, const MatchRule& rule, ScanConsumer& consumer, const ParallelSettings& parallel) {
    if (const std::optional<std::string_view> content = source.LastingContent();
        content && content->size() >= parallel.from)
        return ParallelScan(*content, source, rule, consumer, parallel);

    ScanOutcome outcome;
    std::string_view block;
    if (source.NextBlock(block)) {
        const ScanPlan plan = rule.PlanFor(block);
        BlockScanner scanner(rule, plan);
        do {
            if (!scanner.Scan(block, consumer, outcome)) {
                outcome.stopped = true;
                return outcome;
            }
        } while (source.NextBlock(block));
    }
    // Failure also ends the loop, so it is told from a normal end here.
    if (source.Failed()) outcome.readError = source.Error();
    return outcome;
}

}  // namespace talvane
