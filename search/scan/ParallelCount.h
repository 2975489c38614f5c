#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ParallelSettings.h"

namespace talvane {

// A content's line count, as lines::LineCounter gives it.
struct LineTally {
    std::int64_t lines = 0;
    bool onlyForeignLineEnds = false;  // see LineCounter::OnlyForeignLineEnds
};

// Gives the bytes [offset, offset + size) of the content, on worker thread `worker` (into a
// buffer of that worker's, say): false when they cannot be had, which ends the count there.
using CountedBytes =
    std::function<bool(std::size_t offset, std::size_t size, unsigned worker, std::string_view& bytes)>;
// Counts the lines of a content of `contentSize` bytes by settings.Workers(contentSize) threads,
// each counting one contiguous range of the content in pieces of settings.pieceSize bytes cut
// anywhere, read by `bytesAt` (a file read with pread by every worker at once, each straight on
// through its range: no mapping to fill, page by page, before counting). Line ends are single
// bytes, so the ranges' counts add up, joined once. Nothing after the first Ctrl-Z counts, and the
// last line counts once, with or without its line end. Once bytes cannot be had, counting stops
// with the line ends counted before.
LineTally ParallelLineCount(std::size_t contentSize, const CountedBytes& bytesAt, const ParallelSettings& settings);

}  // namespace talvane
