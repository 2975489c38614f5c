#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BlockSource.h"
#include "MatchRule.h"
#include "PiecePipeline.h"

namespace talvane {

// One line that answers the query.
struct Match {
    std::int64_t lineNumber = 0;  // from 1
    std::string_view line;        // the whole line as read, without its line end
    std::string_view code;        // the text before the line's first ';' (empty without one)
    std::string_view label;       // the text after it (the whole line without one), as in the base
};

// What a scan hands its findings to. Either call may stop the scan by returning false.
class ScanConsumer {
public:
    virtual ~ScanConsumer() = default;
    // Told once, before anything is read, when the views of every match will point into these
    // bytes: a consumer may keep them (as offsets, say) for as long as it holds content.keeper,
    // instead of copying the lines. Not told when each match's views last during its call only.
    virtual void ContentKept(const KeptContent& content) { (void)content; }
    // The number of lines read so far, the line about to be looked at included: told before that
    // line's match, and at the latest at the end of each block. Never decreases.
    virtual bool LinesRead(std::int64_t lines) {
        (void)lines;
        return true;
    }
    // A matching line; the views are valid during the call only.
    virtual bool Matched(const Match& match) = 0;
};

struct ScanOutcome {
    std::int64_t linesRead = 0;
    std::int64_t matches = 0;
    bool stopped = false;   // the consumer stopped the scan
    std::string readError;  // why reading failed (French), empty when the whole source was read
};

// Reads the source to its end, or until the consumer stops it, handing every line that matches
// the rule to the consumer in file order, from the calling thread. The block search is planned
// from the first block. A source whose content outlives its blocks, from parallel.from bytes on,
// is searched by several threads (see ParallelScan), with the same calls in meaning: the same
// matches, and LinesRead at least before each of them and at the end.
ScanOutcome Scan(BlockSource& source, const MatchRule& rule, ScanConsumer& consumer,
                 const ParallelSettings& parallel = {});

}  // namespace talvane
