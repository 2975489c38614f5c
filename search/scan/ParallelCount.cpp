#include "ParallelCount.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "LineRules.h"
#include "WorkerThread.h"

namespace talvane {

namespace {

// What one worker found in its range of the content.
struct RangeCount {
    std::size_t lineEnds = 0;
    bool endOfContent = false;  // a Ctrl-Z ended the content in the range
    bool sawLf = false;         // looked for only while the range has shown no line end
    std::string tail;           // its last two bytes counted
    bool failed = false;        // bytes of the range could not be had: the count stops there
};

// Counts [from, to) piece after piece on worker `worker`, up to the first Ctrl-Z or failure.
void CountRange(std::size_t from, std::size_t to, std::size_t pieceSize, unsigned worker, const CountedBytes& bytesAt,
                RangeCount& count) {
    for (std::size_t offset = from; offset < to; offset += pieceSize) {
        std::string_view bytes;
        if (!bytesAt(offset, std::min(pieceSize, to - offset), worker, bytes)) {
            count.failed = true;
            return;
        }
        std::size_t endOfContent = lines::npos;
        count.lineEnds += lines::CountLineEndsUpToEndOfContent(bytes, endOfContent);
        bytes = bytes.substr(0, endOfContent);
        count.sawLf = count.sawLf || (count.lineEnds == 0 && lines::HoldsLf(bytes));
        count.tail += bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 2));
        count.tail.erase(0, count.tail.size() - std::min<std::size_t>(count.tail.size(), 2));
        if (endOfContent != lines::npos) {
            count.endOfContent = true;
            return;
        }
    }
}

}  // namespace

LineTally ParallelLineCount(std::size_t contentSize, const CountedBytes& bytesAt, const ParallelSettings& settings) {
    const std::size_t pieceSize = std::max<std::size_t>(settings.pieceSize, 1);
    const std::size_t pieces = contentSize / pieceSize + (contentSize % pieceSize != 0 ? 1 : 0);
    // One contiguous range a worker, of whole pieces: each reads the file straight on, and the
    // workers are joined once.
    const auto workers = static_cast<unsigned>(std::clamp<std::size_t>(pieces, 1, settings.Workers(contentSize)));
    const auto rangeStart = [&](unsigned worker) {
        return std::min(contentSize, pieces * worker / workers * pieceSize);
    };
    std::vector<RangeCount> counts(workers);
    {
        std::vector<WorkerThread> threads;  // joined as the block ends
        threads.reserve(workers);
        // The calling thread only waits: counting a range itself, it measured slower on a busy
        // machine (a thread it starts is first queued behind it, on its processor).
        unsigned started = 0;
        for (; workers > 1 && started < workers; ++started) {
            try {
                threads.emplace_back([&, started] {
                    CountRange(rangeStart(started), rangeStart(started + 1), pieceSize, started, bytesAt,
                               counts[started]);
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        // The ranges no thread took, if any, are counted here.
        for (unsigned worker = started; worker < workers; ++worker)
            CountRange(rangeStart(worker), rangeStart(worker + 1), pieceSize, worker, bytesAt, counts[worker]);
    }

    // The ranges joined in order, up to the one the content or the reading ended in.
    bool failed = false;
    std::size_t lineEnds = 0;
    bool sawLf = false;
    std::string tail;  // the last two bytes of the content counted so far
    for (const RangeCount& count : counts) {
        lineEnds += count.lineEnds;
        sawLf = sawLf || count.sawLf;
        tail += count.tail;
        tail.erase(0, tail.size() - std::min<std::size_t>(tail.size(), 2));
        failed = count.failed;
        if (count.failed || count.endOfContent) break;
    }

    // A failed count holds the line ends read before the failure; a whole one, the last line too.
    const bool lastLineOpen = !failed && lines::EndsInsideALine(tail);
    LineTally tally;
    tally.lines = static_cast<std::int64_t>(lineEnds + (lastLineOpen ? 1 : 0));
    tally.onlyForeignLineEnds = lineEnds == 0 && sawLf;
    return tally;
}

}  // namespace talvane
