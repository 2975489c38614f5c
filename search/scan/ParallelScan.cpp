#include "ParallelScan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BlockScanner.h"
#include "LineParts.h"
#include "LineRules.h"
#include "PiecePipeline.h"
#include "PieceReading.h"

namespace talvane {

namespace {

// How far back from a piece's nominal end a line end is looked for. Without one there (a line
// longer than this), the piece runs on to the next nominal end: it never ends inside a line.
constexpr std::size_t kLineEndReach = std::size_t{64} << 10;

struct PieceFindings {
    std::vector<FoundLine> found;
    std::int64_t lines = 0;      // the piece's lines up to its end, or to the end of content
    std::string_view bytes;      // the piece as searched: its copy, or the content itself
    std::size_t bytesStart = 0;  // their offset in the content
};

// Where the content is cut near `target`: just after the last line end less than `reach` bytes
// before it; npos when there is none. A target past the content cuts at its end.
std::size_t CutNear(std::string_view content, std::size_t target, std::size_t reach) {
    if (target >= content.size()) return content.size();
    const std::size_t from = target - std::min(target, reach);
    const std::size_t lineEnd = lines::FindLastLineEnd(content.substr(from, target - from));
    return lineEnd == lines::npos ? lines::npos : lines::SkipLineEnd(content, from + lineEnd);
}

// The end of the block of whole lines that starts at `at` in a piece: after the last line end
// of the next BlockSource::kDefaultBlockSize bytes, or after the line that runs past them.
std::size_t BlockEnd(std::string_view piece, std::size_t at) {
    const std::size_t target = std::min(piece.size(), at + BlockSource::kDefaultBlockSize);
    if (target == piece.size()) return target;
    const std::size_t last = lines::FindLastLineEnd(piece.substr(at, target - at));
    if (last != lines::npos) return lines::SkipLineEnd(piece, at + last);
    const std::size_t next = lines::FindLineEnd(piece, target);
    return next == lines::npos ? piece.size() : lines::SkipLineEnd(piece, next);
}

// Records a piece's matching lines, at their offsets in the content; stops when the pipeline does.
class PieceRecorder : public ScanConsumer {
public:
    PieceRecorder(PieceFindings& findings, const std::atomic<bool>& stop) : findings_(findings), stop_(stop) {}

    bool LinesRead(std::int64_t) override { return !stop_.load(std::memory_order_relaxed); }
    bool Matched(const Match& match) override {
        // The scan has split the line: a label that starts the line had no ';' before it.
        const bool coded = match.label.data() != match.line.data();
        const auto start =
            static_cast<std::uint64_t>(match.line.data() - findings_.bytes.data()) + findings_.bytesStart;
        findings_.found.push_back(
            {start, match.line.size(), coded ? match.code.size() : FoundLine::kNoCode, match.lineNumber});
        return !stop_.load(std::memory_order_relaxed);
    }

private:
    PieceFindings& findings_;
    const std::atomic<bool>& stop_;
};

}  // namespace

ScanOutcome ParallelScan(std::string_view content, const BlockSource& source, const MatchRule& rule,
                         ScanConsumer& consumer, const ParallelSettings& settings) {
    // The plan comes from the start of the content, as a scan block after block plans it.
    std::string_view first = content.substr(0, BlockSource::kDefaultBlockSize);
    first = first.substr(0, lines::FindEndOfContent(first));
    const ScanPlan plan = rule.PlanFor(first);

    const std::size_t pieceSize = settings.PieceSizeFor(content.size());
    // Below the piece size, so that each nominal end has a reach of its own and cuts increase.
    const std::size_t reach = std::min(kLineEndReach, pieceSize - 1);
    PiecePipeline pipeline(content.size() / pieceSize + (content.size() % pieceSize != 0 ? 1 : 0), settings.Workers());
    std::vector<PieceFindings> findings(pipeline.Slots());
    // Room for a match every 32 bytes, claimed from the system only as it fills: no copy as it grows.
    for (PieceFindings& slot : findings) slot.found.reserve(std::min(pieceSize, content.size()) / 32);
    std::vector<BlockScanner> scanners(pipeline.Workers(), BlockScanner(rule, plan));
    PieceReadingChoice choice(settings.reading);
    std::vector<PieceCopy> copies;
    copies.reserve(pipeline.Slots());
    for (std::size_t i = 0; i < pipeline.Slots(); ++i) copies.emplace_back(std::min(pieceSize + reach, content.size()));

    // With giveBackRead, the content handed on goes back to the system as the scan goes. Once a
    // slot is taken again, its last piece has been handed on, and so has everything before that
    // piece's start: that much is given back. Not the piece itself yet: handing on the next one
    // reads the page across their boundary again, and the system would map again the whole block
    // of its cache around that page (up to 2 MiB), reaching back into this piece. Whole 2 MiB
    // blocks of address only (but at the content's end): giving back part of a block the system
    // maps at once would have it split that mapping first.
    std::atomic<std::size_t> releasedUpTo{0};
    const auto releaseUpTo = [&](std::size_t end) {
        if (end < content.size())
            end -= std::min(end, (reinterpret_cast<std::uintptr_t>(content.data()) + end) % kHugePageSize);
        std::size_t from = releasedUpTo.load(std::memory_order_relaxed);
        while (from < end && !releasedUpTo.compare_exchange_weak(from, end, std::memory_order_relaxed)) {
        }
        if (from < end) source.Release(from, end - from);
    };
    auto work = [&](std::size_t piece, std::size_t slot, unsigned worker, const std::atomic<bool>& stop) {
        PieceFindings& slotFindings = findings[slot];
        if (settings.giveBackRead && slotFindings.bytes.data() != nullptr) releaseUpTo(slotFindings.bytesStart);
        slotFindings.found.clear();
        slotFindings.lines = 0;
        slotFindings.bytes = {};
        // A piece starts where its nominal start is cut and ends where the next cut is; a piece
        // whose start finds no line end is taken in by the piece before it, and holds nothing.
        const std::size_t start = piece == 0 ? 0 : CutNear(content, piece * pieceSize, reach);
        if (start == lines::npos) return true;
        std::size_t end = lines::npos;
        for (std::size_t target = (piece + 1) * pieceSize; end == lines::npos; target += pieceSize)
            end = CutNear(content, target, reach);
        const auto began = std::chrono::steady_clock::now();
        slotFindings.bytes = content.substr(start, end - start);
        slotFindings.bytesStart = start;
        char* const copy = choice.Copies(piece) ? copies[slot].RoomFor(end - start) : nullptr;
        if (copy != nullptr) {
            if (!source.CopyOut(start, end - start, copy)) return false;  // the delivery tells why
            slotFindings.bytes = std::string_view(copy, end - start);
        }
        const std::string_view bytes = slotFindings.bytes;
        // Block after block, each looked for its Ctrl-Z and then searched while still in the cache.
        PieceRecorder recorder(slotFindings, stop);
        ScanOutcome counted;
        bool ended = false;
        for (std::size_t at = 0; at < bytes.size() && !ended;) {
            const std::size_t blockEnd = BlockEnd(bytes, at);
            // One pass finds the Ctrl-Z and counts the line ends; the search is the second.
            std::string_view block = bytes.substr(at, blockEnd - at);
            std::size_t endOfContent = lines::npos;
            const std::size_t lineEnds = lines::CountLineEndsUpToEndOfContent(block, endOfContent);
            ended = endOfContent != lines::npos;
            block = block.substr(0, endOfContent);
            const auto blockLines = static_cast<std::int64_t>(lineEnds + (lines::EndsInsideALine(block) ? 1 : 0));
            if (!scanners[worker].Scan(block, recorder, counted, blockLines)) break;
            at = blockEnd;
        }
        slotFindings.lines = counted.linesRead;
        choice.Took(copy != nullptr, bytes.size(),
                    static_cast<std::uint64_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began)
                            .count()));
        return !ended;
    };

    ScanOutcome outcome;
    auto deliver = [&](std::size_t, std::size_t slot) {
        // The piece's bytes have been looked at: a part of the file lost by then shows here.
        if (source.Failed()) {
            outcome.readError = source.Error();
            return false;
        }
        const PieceFindings& slotFindings = findings[slot];
        const FoundLines found{content, slotFindings.found, outcome.linesRead, slotFindings.bytes,
                               slotFindings.bytesStart};
        if (!found.lines.empty() && !consumer.MatchedLines(found, outcome)) return false;
        outcome.linesRead = found.linesBefore + slotFindings.lines;
        return consumer.LinesRead(outcome.linesRead);
    };

    if (!pipeline.Run(work, deliver) && outcome.readError.empty()) outcome.stopped = true;
    if (settings.giveBackRead) releaseUpTo(content.size());
    return outcome;
}

}  // namespace talvane
