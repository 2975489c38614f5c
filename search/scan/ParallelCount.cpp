#include "ParallelCount.h"

#include <algorithm>
#include <string>
#include <vector>

#include "LineRules.h"
#include "PiecePipeline.h"

namespace talvane {

namespace {

struct PieceCount {
    std::size_t lineEnds = 0;
    std::size_t endOfContent = lines::npos;  // within the piece
    bool sawLf = false;                      // looked for only in a piece without line ends
    std::string tail;                        // its last two bytes before the end of content
    bool failed = false;                     // its bytes could not be had
};

}  // namespace

LineTally ParallelLineCount(std::size_t contentSize, const CountedBytes& bytesAt, const ParallelSettings& settings) {
    const std::size_t pieceSize = std::max<std::size_t>(settings.pieceSize, 1);
    PiecePipeline pipeline(contentSize / pieceSize + (contentSize % pieceSize != 0 ? 1 : 0), settings.Workers());
    std::vector<PieceCount> counts(pipeline.Slots());

    auto work = [&](std::size_t piece, std::size_t slot, unsigned worker, const std::atomic<bool>&) {
        PieceCount& count = counts[slot];
        count = PieceCount{};
        std::string_view bytes;
        const std::size_t offset = piece * pieceSize;
        if (!bytesAt(offset, std::min(pieceSize, contentSize - offset), worker, bytes)) {
            count.failed = true;
            return false;
        }
        count.lineEnds = lines::CountLineEndsUpToEndOfContent(bytes, count.endOfContent);
        bytes = bytes.substr(0, count.endOfContent);
        count.sawLf = count.lineEnds == 0 && lines::HoldsLf(bytes);
        count.tail.assign(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 2)));
        return count.endOfContent == lines::npos;
    };

    bool failed = false;
    std::size_t lineEnds = 0;
    bool sawLf = false;
    std::string tail;  // the last two bytes of the content counted so far
    auto deliver = [&](std::size_t, std::size_t slot) {
        const PieceCount& count = counts[slot];
        if (count.failed) {
            failed = true;
            return false;
        }
        lineEnds += count.lineEnds;
        sawLf = sawLf || count.sawLf;
        tail += count.tail;
        tail.erase(0, tail.size() - std::min<std::size_t>(tail.size(), 2));
        return true;
    };
    pipeline.Run(work, deliver);

    // A failed count holds the line ends read before the failure; a whole one, the last line too.
    const bool lastLineOpen = !failed && lines::EndsInsideALine(tail);
    LineTally tally;
    tally.lines = static_cast<std::int64_t>(lineEnds + (lastLineOpen ? 1 : 0));
    tally.onlyForeignLineEnds = lineEnds == 0 && sawLf;
    return tally;
}

}  // namespace talvane
