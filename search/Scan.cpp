/*
 * Sends content that outlives its blocks and is large enough to the parallel scan, and reads other
 * sources block by block on the calling thread.
 */
#include "Scan.h"

#include "BlockScanner.h"
#include "ParallelScan.h"

namespace talvane {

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
    // NextBlock returning false ends the loop on failure too; the counts gathered before it are
    // kept.
    if (source.Failed()) outcome.readError = source.Error();
    return outcome;
}

}  // namespace talvane
