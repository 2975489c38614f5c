#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ParallelSettings.h"

namespace talvane {

// How a parallel scan reads a piece of a mapped content: in place, through the mapping, or
// copied with a read into a room of its own. Which costs less depends on the machine and on how
// the system holds the file in its cache. Mapping a page costs little where the cache holds the
// file in large blocks, or where the processor maps pages cheaply. It costs about twice as much as
// reading the bytes where a virtual machine maps each 4 KiB page at a high price and the cache
// holds the file in small pages, as it does for a file just written. So the scan tries both and
// goes on with the one that has cost less per byte so far, trying the other again now and then.
class PieceReadingChoice {
public:
    explicit PieceReadingChoice(PieceReading reading) : reading_(reading) {}

    // Whether the piece is to be copied (if it fits a room).
    bool Copies(std::size_t piece) const;
    // What a piece cost, read and searched, in nanoseconds.
    void Took(bool copied, std::size_t bytes, std::uint64_t nanoseconds);

private:
    // Every kProbeEvery pieces, the first two are read one way each.
    static constexpr std::size_t kProbeEvery = 16;

    const PieceReading reading_;
    std::atomic<std::uint64_t> nanoseconds_[2] = {};
    std::atomic<std::uint64_t> bytes_[2] = {};
};

// A huge page: the most the system maps at once, of memory or of a file's cache.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Where a slot's piece is copied to be searched: room for a piece of the nominal size with its
// reach, in huge pages where the system gives them on request (a few faults instead of one for
// each 4 KiB). A longer piece (a line longer than the reach) is searched in place.
class PieceCopy {
public:
    explicit PieceCopy(std::size_t capacity) : capacity_(capacity) {}

    // Room for `size` bytes; null when the piece is too long for it, or memory is short.
    char* RoomFor(std::size_t size);

private:
    struct Free {
        void operator()(char* room) const { std::free(room); }
    };
    std::size_t capacity_;
    std::unique_ptr<char, Free> room_;
};

}  // namespace talvane
