#include "ParallelCount.h"

#include <algorithm>
#include <vector>

#include "LineRules.h"

namespace talvane {

namespace {

struct PieceCount {
    std::size_t lineEnds = 0;
    std::size_t endOfContent = lines::npos;  // within the piece
    bool sawLf = false;                      // looked for only in a piece without line ends
};

}  // namespace

LineTally ParallelLineCount(std::string_view content, const BlockSource& source, const ParallelSettings& settings) {
    const std::size_t pieceSize = std::max<std::size_t>(settings.pieceSize, 1);
    PiecePipeline pipeline(content.size() / pieceSize + (content.size() % pieceSize != 0 ? 1 : 0), settings.Workers());
    std::vector<PieceCount> counts(pipeline.Slots());

    auto work = [&](std::size_t piece, std::size_t slot, unsigned, const std::atomic<bool>&) {
        PieceCount& count = counts[slot];
        std::string_view bytes = content.substr(piece * pieceSize, pieceSize);
        count.lineEnds = lines::CountLineEndsUpToEndOfContent(bytes, count.endOfContent);
        bytes = bytes.substr(0, count.endOfContent);
        count.sawLf = count.lineEnds == 0 && lines::HoldsLf(bytes);
        return count.endOfContent == lines::npos;
    };

    bool failed = false;
    std::size_t lineEnds = 0;
    bool sawLf = false;
    std::size_t end = content.size();  // of the content: the first Ctrl-Z, or the physical end
    auto deliver = [&](std::size_t piece, std::size_t slot) {
        if (source.Failed()) {
            failed = true;
            return false;
        }
        const PieceCount& count = counts[slot];
        lineEnds += count.lineEnds;
        sawLf = sawLf || count.sawLf;
        if (count.endOfContent != lines::npos) end = piece * pieceSize + count.endOfContent;
        return true;
    };
    pipeline.Run(work, deliver);

    // A failed count holds the line ends read before the failure; a whole one, the last line too.
    const bool lastLineOpen = !failed && lines::EndsInsideALine(content.substr(0, end));
    LineTally tally;
    tally.lines = static_cast<std::int64_t>(lineEnds + (lastLineOpen ? 1 : 0));
    tally.onlyForeignLineEnds = lineEnds == 0 && sawLf;
    return tally;
}

}  // namespace talvane
