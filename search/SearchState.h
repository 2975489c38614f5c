#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "FileNames.h"

namespace talvane {

// What the window knows of its source and of its last search: set by the base selection and by
// each search, read by the next search and by the report.
struct SearchState {
    std::string CurrentSourceFile;   // "CIM97.CSV", "CDAM97.CSV" or "OUT.CSV"; empty before the first selection
    std::int32_t BaseLineCount = 0;  // lines counted when a base was last selected
    std::int32_t LinesRead = 0;      // lines read by the last search
    std::int32_t ResultCount = 0;    // matches of the last search
};

// A count as the window's 32-bit fields hold it: past their largest value, that value.
inline std::int32_t ClampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace talvane
