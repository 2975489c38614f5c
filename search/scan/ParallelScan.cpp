#include "ParallelScan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "BlockScanner.h"
#include "LineParts.h"
#include "LineRules.h"
#include "PiecePipeline.h"
#include "ReadBuffer.h"

namespace talvane {

namespace {

// How far back from a piece's nominal end a line end is looked for. Without one there (a line
// longer than this), the piece runs on to the next nominal end: it never ends inside a line.
constexpr std::size_t kLineEndReach = std::size_t{64} << 10;
// A line of a base is rarely shorter than this (a code, ';', a few words, CR LF).
constexpr std::size_t kShortLine = 32;
// The bytes a worker copies at a time: a block, which its processor's cache holds while searched.
constexpr std::size_t kCopyRoom = BlockSource::kDefaultBlockSize;
// The bytes of a piece the slots' memory is reserved for before the workers start.
constexpr std::size_t kReservedFor = std::size_t{2} << 20;

// Bytes a worker writes, grown as they fill and kept at their largest.
class WrittenBytes {
public:
    void Clear() { size_ = 0; }
    // At least `capacity` bytes, their pages claimed from the system only as they are written.
    void Reserve(std::size_t capacity) {
        if (capacity_ < capacity) Grow(capacity);
    }
    // Room for `most` more bytes (std::bad_alloc when memory is short).
    char* Room(std::size_t most) {
        if (capacity_ - size_ < most) Grow(std::max({capacity_ * 2, size_ + most, kLeast}));
        return bytes_.get() + size_;
    }
    void Used(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    static constexpr std::size_t kLeast = std::size_t{64} << 10;
    void Grow(std::size_t capacity) {
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        std::copy_n(bytes_.get(), size_, larger.get());
        bytes_ = std::move(larger);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A slot's piece from its search to its delivery. Its memory (the list of matches, the room of a
// copy, the bytes written) is kept from search to search, at its largest.
struct PieceFindings {
    std::vector<FoundLine> found;
    std::int64_t lines = 0;      // the piece's lines up to its end, or to the end of content
    std::string_view bytes;      // the piece, in the content
    std::size_t bytesStart = 0;  // their offset in the content
    WrittenBytes written;        // the first writtenLines matches, as the consumer's writer writes them
    std::size_t writtenLines = 0;
};

// The slots' memory between searches. The process keeps it to its end, which frees it: nothing is
// given back on the way out. Scans at the same time each have their own; the largest set is kept.
class KeptFindings {
public:
    static std::vector<PieceFindings> Take(std::size_t slots) {
        std::vector<PieceFindings> findings;
        {
            const std::lock_guard lock(Kept().mutex);
            findings = std::exchange(Kept().findings, {});
        }
        findings.resize(slots);
        return findings;
    }
    static void Keep(std::vector<PieceFindings>&& findings) {
        const std::lock_guard lock(Kept().mutex);
        if (findings.size() >= Kept().findings.size()) Kept().findings = std::move(findings);
    }

private:
    struct Store {
        std::mutex mutex;
        std::vector<PieceFindings> findings;
    };
    static Store& Kept() {
        static Store* const store = new Store;  // never destroyed: the process's end frees it
        return *store;
    }
};

// A huge page: the most the system maps at once, of memory or of a file's cache.
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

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

// Records a piece's matching lines, at their offsets in the content, and writes them with the
// consumer's writer while they are short enough; stops when the pipeline does.
class PieceRecorder : public ScanConsumer {
public:
    PieceRecorder(PieceFindings& findings, const MatchWriter* writer, const std::atomic<bool>& stop)
        : findings_(findings), writer_(writer), stop_(stop) {}

    // The bytes searched next start at `bytes`, which hold the content from `offset` on: the
    // content itself, or a worker's copy of some of it.
    void SearchesBytesAt(const char* bytes, std::size_t offset) {
        origin_ = bytes;
        originOffset_ = offset;
    }

    bool LinesRead(std::int64_t) override { return !stop_.load(std::memory_order_relaxed); }
    bool Matched(const Match& match) override {
        // The scan has split the line: a label that starts the line had no ';' before it.
        const bool coded = match.label.data() != match.line.data();
        const auto start = static_cast<std::uint64_t>(match.line.data() - origin_) + originOffset_;
        if (writer_ != nullptr && findings_.writtenLines == findings_.found.size()) {
            const std::size_t most = writer_->MostBytes(match);
            if (most <= MatchWriter::kLongestWritten) {
                findings_.written.Used(writer_->Write(match, findings_.written.Room(most)));
                ++findings_.writtenLines;
            }
        }
        findings_.found.push_back(
            {start, match.line.size(), coded ? match.code.size() : FoundLine::kNoCode, match.lineNumber});
        return !stop_.load(std::memory_order_relaxed);
    }

private:
    PieceFindings& findings_;
    const MatchWriter* writer_;
    const std::atomic<bool>& stop_;
    const char* origin_ = nullptr;
    std::size_t originOffset_ = 0;
};

// The blocks of a piece, searched one after the other by one worker with its scanner: each looked
// for the Ctrl-Z that ends the content (with the count of its lines when they are numbered), and
// searched up to it. False when the scan is to stop; `ended` tells a Ctrl-Z was met.
class PieceSearch {
public:
    PieceSearch(BlockScanner& scanner, PieceRecorder& recorder, bool numbered)
        : scanner_(scanner), recorder_(recorder), numbered_(numbered) {}

    // Searches a block of whole lines that holds the content from `offset` on.
    bool Block(std::string_view block, std::size_t offset, bool& ended) {
        recorder_.SearchesBytesAt(block.data(), offset);
        std::size_t endOfContent = lines::npos;
        bool goesOn = true;
        if (numbered_) {
            // One pass finds the Ctrl-Z and counts the line ends; the search is the second.
            const std::size_t lineEnds = lines::CountLineEndsUpToEndOfContent(block, endOfContent);
            block = block.substr(0, endOfContent);
            const auto blockLines = static_cast<std::int64_t>(lineEnds + (lines::EndsInsideALine(block) ? 1 : 0));
            goesOn = scanner_.Scan(block, recorder_, counted_, blockLines);
        } else {
            goesOn = scanner_.ScanToEndOfContent(block, recorder_, counted_, endOfContent);
        }
        ended = endOfContent != lines::npos;
        return goesOn;
    }
    // Searches the piece's bytes in place, from `at` on, block after block.
    bool InPlace(std::string_view piece, std::size_t pieceStart, std::size_t at, bool& ended) {
        while (at < piece.size() && !ended) {
            const std::size_t blockEnd = BlockEnd(piece, at);
            if (!Block(piece.substr(at, blockEnd - at), pieceStart + at, ended)) return false;
            at = blockEnd;
        }
        return true;
    }
    std::int64_t Lines() const { return counted_.linesRead; }

private:
    BlockScanner& scanner_;
    PieceRecorder& recorder_;
    const bool numbered_;
    ScanOutcome counted_;
};

// Copies the piece block after block into `room` (BlockSource::CopyOut) and searches each copy
// while it is in the processor's cache. A block is the room's worth of bytes up to its last line
// end whose next byte is in the room too (so that a CR LF is never cut); a line longer than the
// room has the rest of the piece searched in place. False when the scan is to stop, or the copy
// failed (the source tells why).
bool SearchCopied(PieceSearch& search, const BlockSource& source, std::string_view piece, std::size_t pieceStart,
                  char* room, std::size_t roomSize, bool& ended) {
    for (std::size_t at = 0; at < piece.size() && !ended;) {
        const std::size_t wanted = std::min(piece.size() - at, roomSize);
        // At the place in its page that the bytes have in the file (see ReadBuffer.h).
        char* const copy = room + (pieceStart + at) % kReadBufferAlignment;
        if (!source.CopyOut(pieceStart + at, wanted, copy)) return false;
        std::string_view block(copy, wanted);
        if (at + wanted < piece.size()) {
            const std::size_t last = lines::FindLastLineEnd(block.substr(0, wanted - 1));
            if (last == lines::npos) return search.InPlace(piece, pieceStart, at, ended);
            block = block.substr(0, lines::SkipLineEnd(block, last));
        }
        if (!search.Block(block, pieceStart + at, ended)) return false;
        at += block.size();
    }
    return true;
}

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
    PiecePipeline pipeline(content.size() / pieceSize + (content.size() % pieceSize != 0 ? 1 : 0),
                           settings.Workers(content.size()));
    // The slots' memory, and their rooms, are ready before the workers start: the workers only
    // fill them.
    // The lists and the written bytes have room for a piece of 2 MiB whose every other line
    // matches: only more matches, or longer written lines, have them grow on a worker. A worker
    // that claims memory changes the process's map (a memory pool of its own, grown a step at a
    // time), which every other worker's page faults wait for. No more is reserved, so that the
    // address space stays within twice a base of a single huge line.
    const MatchWriter* const writer = consumer.Writer();
    std::vector<PieceFindings> findings = KeptFindings::Take(pipeline.Slots());
    const std::size_t nominal = std::min(pieceSize + reach, content.size());
    for (PieceFindings& slot : findings) {
        slot.found.reserve(std::min(nominal, kReservedFor) / kShortLine);
        if (writer != nullptr) slot.written.Reserve(std::min(nominal, kReservedFor) / 2);
    }
    const bool numbered = consumer.NumbersLines();
    std::vector<BlockScanner> scanners(pipeline.Workers(), BlockScanner(rule, plan, numbered));
    // Each worker's room for its copies, made here as the rest; none, where memory is short, has
    // the pieces read in place.
    std::vector<ReadBuffer> rooms;
    if (settings.reading == PieceReading::Copied) {
        for (unsigned worker = 0; worker < pipeline.Workers(); ++worker) {
            rooms.push_back(MakeReadBuffer(kCopyRoom + kReadBufferAlignment));
            if (!rooms.back()) rooms.clear();
            if (rooms.empty()) break;
        }
    }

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
        slotFindings.written.Clear();
        slotFindings.writtenLines = 0;
        // A piece starts where its nominal start is cut and ends where the next cut is; a piece
        // whose start finds no line end is taken in by the piece before it, and holds nothing.
        const std::size_t start = piece == 0 ? 0 : CutNear(content, piece * pieceSize, reach);
        if (start == lines::npos) return true;
        std::size_t end = lines::npos;
        for (std::size_t target = (piece + 1) * pieceSize; end == lines::npos; target += pieceSize)
            end = CutNear(content, target, reach);
        slotFindings.bytes = content.substr(start, end - start);
        slotFindings.bytesStart = start;
        PieceRecorder recorder(slotFindings, writer, stop);
        PieceSearch search(scanners[worker], recorder, numbered);
        bool ended = false;
        const bool goesOn = rooms.empty() ? search.InPlace(slotFindings.bytes, start, 0, ended)
                                          : SearchCopied(search, source, slotFindings.bytes, start, rooms[worker].get(),
                                                         kCopyRoom, ended);
        slotFindings.lines = search.Lines();
        return goesOn && !ended;
    };

    ScanOutcome outcome;
    auto deliver = [&](std::size_t, std::size_t slot) {
        // The piece's bytes have been looked at: a part of the file lost by then shows here.
        if (source.Failed()) {
            outcome.readError = source.Error();
            return false;
        }
        const PieceFindings& slotFindings = findings[slot];
        const FoundLines found{content,
                               slotFindings.found,
                               outcome.linesRead,
                               slotFindings.bytes,
                               slotFindings.bytesStart,
                               slotFindings.written.View(),
                               slotFindings.writtenLines};
        if (!found.lines.empty() && !consumer.MatchedLines(found, outcome)) return false;
        outcome.linesRead = found.linesBefore + slotFindings.lines;
        return consumer.LinesRead(outcome.linesRead);
    };

    if (!pipeline.Run(work, deliver) && outcome.readError.empty()) outcome.stopped = true;
    if (settings.giveBackRead) releaseUpTo(content.size());
    KeptFindings::Keep(std::move(findings));
    return outcome;
}

}  // namespace talvane
