#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace talvane {

// How a parallel scan reads its pieces of a mapped content (see PieceReadingChoice).
enum class PieceReading {
    Cheaper,  // both ways tried, then the one that has cost less
    Copied,   // always copied, but a piece too long for its room
    InPlace,  // always through the mapping
};

// When and how a content that outlives its blocks (a mapping, a text in memory) is worked on by
// several threads, in pieces.
struct ParallelSettings {
    // Measured on two cores, the base in the page cache: below about 4 MiB the threads cost what
    // they save; pieces of 2 MiB give two workers a base of that size to share, and did no worse
    // than 1 or 4 MiB on larger bases.
    static constexpr std::size_t kDefaultFrom = std::size_t{4} << 20;
    static constexpr std::size_t kDefaultPieceSize = std::size_t{2} << 20;

    std::size_t from = kDefaultFrom;  // contents at least this large; smaller ones stay on one thread
    unsigned workers = 0;             // 0: one for each hardware thread
    std::size_t pieceSize = kDefaultPieceSize;
    PieceReading reading = PieceReading::Cheaper;
    // Whether a mapped content is given back to the system as the scan hands it on: for a process
    // that goes on after the search (the window), so that what it holds does not grow with what it
    // has read. Each time costs the threads a trip through the system; a process that ends with
    // the search need not pay for it.
    bool giveBackRead = false;

    // The number of worker threads: `workers`, or the hardware's threads; at least 1.
    unsigned Workers() const;
    // The size of the pieces of a content this large: pieceSize, except that a large content cut at
    // the default size is cut into about kMostDefaultPieces pieces instead, of at most
    // kLargestDefaultPiece bytes. Handing a piece from thread to thread costs tens of microseconds
    // on the machines measured: at 8,000,000 lines, a search that finds few lines took 10 to 15 %
    // less time with pieces of 8 MiB than of 2 MiB, while one that finds many gained less, and a
    // base of 2,000,000 lines (about 64 pieces of 2 MiB) was best left as it was.
    std::size_t PieceSizeFor(std::size_t contentSize) const;
    static constexpr std::size_t kMostDefaultPieces = 64;
    static constexpr std::size_t kLargestDefaultPiece = std::size_t{16} << 20;
};

// Pieces 0 to pieces-1 of a content, worked on by worker threads in the order of the pieces and
// handed on, in that order, on the calling thread. A piece's findings live in one of Slots()
// slots (piece % Slots()) from its work until its delivery: workers run at most that many
// pieces ahead of delivery, so memory stays that of the slots.
class PiecePipeline {
public:
    // Works on a piece, on a worker thread numbered 0 to workers-1 (the same thread for the same
    // number): true when content goes on after the piece, false when the piece ends it (no later
    // piece is worked on or delivered). Should end early once `stop` holds: the result is
    // delivered to no one then. An exception is thrown again on the calling thread when the
    // piece's turn to be delivered comes.
    using Work =
        std::function<bool(std::size_t piece, std::size_t slot, unsigned worker, const std::atomic<bool>& stop)>;
    // Hands a piece on, on the calling thread; false stops the pipeline: nothing more is worked
    // on or delivered.
    using Deliver = std::function<bool(std::size_t piece, std::size_t slot)>;

    PiecePipeline(std::size_t pieces, unsigned workers);

    std::size_t Slots() const { return slots_; }
    unsigned Workers() const { return workers_; }

    // Returns once every piece up to the end of the content has been delivered (true), or
    // delivery stopped it (false); the workers are stopped and joined by then, exceptions
    // included. Should no thread start, the calling thread does the work itself.
    bool Run(const Work& work, const Deliver& deliver);

private:
    std::size_t pieces_;
    unsigned workers_;
    std::size_t slots_;
};

}  // namespace talvane
