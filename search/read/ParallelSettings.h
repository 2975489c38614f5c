#pragma once

#include <cstddef>

namespace talvane {

// How a parallel scan reads its pieces of a mapped content.
enum class PieceReading {
    Copied,   // copied a block at a time into the worker's room, and searched there
    InPlace,  // searched through the mapping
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
    unsigned workers = 0;             // 0: as many as pay, on the processors the process may use
    std::size_t pieceSize = kDefaultPieceSize;
    // Copied: measured in whole processes on a 15-processor virtual machine against the mapping,
    // whose pages each process maps as it reads them (a fault every few pages) and unmaps at its
    // end (5 ms for a base of 116 MiB), and against copies of whole pieces into rooms of their own
    // (fresh pages, a fault each, in every process that searches once).
    PieceReading reading = PieceReading::Copied;
    // Whether a mapped content is given back to the system as the scan hands it on: for a process
    // that goes on after the search (the window), so that what it holds does not grow with what it
    // has read. Each time costs the threads a trip through the system; a process that ends with
    // the search need not pay for it.
    bool giveBackRead = false;

    // The number of worker threads for a content this large: `workers`, or as many as the
    // content's size pays for on the processors the process may use (WorkerCount.h); at least 1.
    unsigned Workers(std::size_t contentSize) const;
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

}  // namespace talvane
