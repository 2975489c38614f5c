#pragma once

#include <string_view>

#include "BlockSource.h"
#include "MatchRule.h"
#include "ParallelSettings.h"
#include "Scan.h"

namespace talvane {

// Scan's work over several threads, for a source whose whole content outlives its blocks: the
// content is cut at line ends into pieces of about settings.PieceSizeFor(content.size()) bytes,
// searched by settings.Workers(content.size()) threads, each piece read in place or copied a block
// at a time into its worker's room (BlockSource::CopyOut) as settings.reading says; the rest of a
// piece that holds a line longer than the room is read in place. The consumer hears, from the calling thread and in
// base order, what a scan block after block would tell it, a piece's matches at once (MatchedLines, the piece as read
// being their stretch): the same matches with the same line numbers, LinesRead at the end of each piece, never
// decreasing, and the same outcome. Nothing after the first Ctrl-Z counts, wherever it lies. When the consumer stops
// the scan, the workers stop and nothing more is told. A source that fails while read (a mapping that shrank, a copy
// that came short) fails the scan with its reason.
ScanOutcome ParallelScan(std::string_view content, const BlockSource& source, const MatchRule& rule,
                         ScanConsumer& consumer, const ParallelSettings& settings);

}  // namespace talvane
