#pragma once

#include <cstdint>
#include <string_view>

#include "BlockSource.h"
#include "PiecePipeline.h"

namespace talvane {

// A content's line count, as lines::LineCounter gives it.
struct LineTally {
    std::int64_t lines = 0;
    bool onlyForeignLineEnds = false;  // see LineCounter::OnlyForeignLineEnds
};

// Counts the lines of a whole content by settings.Workers() threads, each counting pieces of
// settings.pieceSize bytes cut anywhere: line ends are single bytes, so the pieces' counts add
// up. Nothing after the first Ctrl-Z counts, and the last line counts once, with or without its
// line end. The source is that of the content: once it fails (a mapping that shrank), counting
// stops with the line ends counted before.
LineTally ParallelLineCount(std::string_view content, const BlockSource& source, const ParallelSettings& settings);

}  // namespace talvane
