#pragma once

#include <cstdint>

#include "ResultSink.h"

namespace talvane {

// The progress bar's value for the lines read so far: lines x 100 / the base's line count, an
// integer division. Handed to the sink only when the value as shown (0 to 100, more shows a
// full bar) changes, yet with every change a line-by-line reading would show, in order.
class SearchProgress {
public:
    SearchProgress(std::int32_t baseLineCount, ResultSink& sink);

    // Reports every change up to `lines` read.
    void Advance(std::int64_t lines);

private:
    std::int64_t Value(std::int64_t lines) const;
    std::int64_t NextChange(std::int64_t shown) const;

    std::int64_t base_;
    ResultSink& sink_;
    std::int64_t nextChange_;
};

}  // namespace talvane
