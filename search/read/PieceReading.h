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
// reach, made before the workers start and kept from search to search, its pages claimed from
// the system as the copies first fill them (no huge pages asked for: after a few idle seconds
// each cost milliseconds of the system's compaction). A copy lands at the same place in its page
// as the piece's bytes have in the file, where the system's copy runs at full speed (see
// ReadBuffer.h). A longer piece (a line longer than the reach) is searched in place.
class PieceCopy {
public:
    // Room for pieces of up to `capacity` bytes; the room made for a previous search is kept when
    // it is large enough.
    void Ready(std::size_t capacity);
    // Where the `size` bytes from `offset` in the content are copied; null when the piece is too
    // long for the room, or memory was short.
    char* RoomFor(std::size_t offset, std::size_t size) const;

private:
    struct Free {
        void operator()(char* room) const { std::free(room); }
    };
    std::size_t capacity_ = 0;
    std::unique_ptr<char, Free> room_;
};

}  // namespace talvane
