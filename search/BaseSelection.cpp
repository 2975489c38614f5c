#include "BaseSelection.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileIo.h"

#include "LineRules.h"
#include "ParallelCount.h"
#include "ReadBuffer.h"

namespace talvane {

namespace {

constexpr std::size_t kReadPieceSize = std::size_t{512} << 10;

}  // namespace

LineCount CountBaseLines(const std::string& fileName, const SourceSettings& reading) {
    LineCount result;
    const OpenedFile file = OpenBaseFile(fileName);
    if (file.fd < 0) {
        result.status = LineCount::Status::CannotOpen;
        result.reason = file.reason;
        result.errorNumber = file.errorNumber;
        return result;
    }
    // Read, not mapped: filling a fresh mapping page by page costs more than reading the bytes
    // (three times more on the machines measured), and a count keeps no line.
    std::atomic<int> error{0};
    if (file.size >= reading.parallel.from) {
        // Pieces read into a cache-sized buffer, counted while there: larger ones measured slower.
        ParallelSettings pieces = reading.parallel;
        if (pieces.pieceSize == ParallelSettings::kDefaultPieceSize) pieces.pieceSize = kReadPieceSize;
        const std::size_t pieceSize = std::max<std::size_t>(pieces.pieceSize, 1);
        // The buffers are made here, before any worker starts: a worker that claimed its own would
        // have the memory allocator reserve a pool for its thread (tens of MiB of address space
        // each, and a change of the process's map that the other workers wait on). Under a memory
        // limit, as many workers are started as buffers could be made.
        std::vector<ReadBuffer> buffers;
        for (unsigned made = 0, wanted = pieces.Workers(file.size); made < wanted; ++made) {
            ReadBuffer buffer = MakeReadBuffer(pieceSize);
            if (!buffer) break;
            buffers.push_back(std::move(buffer));
        }
        pieces.workers = static_cast<unsigned>(std::max<std::size_t>(buffers.size(), 1));
        auto bytesAt = [&](std::size_t offset, std::size_t size, unsigned worker, std::string_view& bytes) {
            const ReadBuffer* const buffer = worker < buffers.size() ? &buffers[worker] : nullptr;
            const int failed = buffer != nullptr ? ReadWholeAt(file.fd, buffer->get(), size, offset) : ENOMEM;
            if (failed != 0) {
                int none = 0;
                error.compare_exchange_strong(none, failed);
                return false;
            }
            bytes = std::string_view(buffer->get(), size);
            return true;
        };
        const LineTally tally = ParallelLineCount(file.size, bytesAt, pieces);
        result.lines = tally.lines;
        result.foreignLineEnds = tally.onlyForeignLineEnds;
    } else {
        // Read to the end, whatever size the file gave (a file of the system's may give none).
        const std::size_t chunk = std::max<std::size_t>(reading.blockSize, 1);
        const ReadBuffer buffer = MakeReadBuffer(chunk);
        if (!buffer) error = ENOMEM;
        lines::LineCounter counter;
        while (buffer) {
            const ssize_t got = ReadSome(file.fd, buffer.get(), chunk);
            if (got < 0) error = errno != 0 ? errno : EIO;
            if (got <= 0 || !counter.Add(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) break;
        }
        result.lines = counter.Lines();
        result.foreignLineEnds = counter.OnlyForeignLineEnds();
    }
    ::close(file.fd);
    if (const int failed = error.load(); failed != 0) {
        result.status = LineCount::Status::ReadError;
        result.errorNumber = failed < 0 ? EIO : failed;
        result.reason = failed < 0 ? kShrunkWhileReadReason : FrenchReason(failed);
    }
    return result;
}

namespace {

// The name is taken by value because RecountSelectedBase passes state.CurrentSourceFile itself,
// which is then assigned to.
LineCount SelectBase(SearchState& state, std::string fileName) {
    state.CurrentSourceFile = std::move(fileName);
    LineCount count = CountBaseLines(state.CurrentSourceFile);
    if (count.status != LineCount::Status::CannotOpen) state.BaseLineCount = ClampedCount(count.lines);
    return count;
}

}  // namespace

LineCount SelectDiagnosticsBase(SearchState& state) { return SelectBase(state, kDiagnosticsFile); }

LineCount SelectProceduresBase(SearchState& state) { return SelectBase(state, kProceduresFile); }

LineCount RecountSelectedBase(SearchState& state) { return SelectBase(state, state.CurrentSourceFile); }

void SelectPreviousAnswers(SearchState& state) { state.CurrentSourceFile = kPreviousAnswersFile; }

}  // namespace talvane
