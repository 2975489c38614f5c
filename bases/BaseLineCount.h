#pragma once

#include <cstdint>
#include <string>

namespace talvane {

// The lines of a base file, counted by the bases' own line rules (lines::LineCounter), as the
// search counts them when the base is chosen: what an import measures the base it would replace
// by. No file there counts as a base of no line.
struct BaseLineCount {
    std::int64_t lines = 0;
    std::string error;  // why the file could not be read, in French; empty when counted
};

BaseLineCount CountBaseLines(const std::string& path);

}  // namespace talvane
