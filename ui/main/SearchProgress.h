#pragma once

#include <cstdint>
#include <functional>

namespace talvane {

// The progress bar's value for the lines read so far: lines x 100 / the base's line count, an
// integer division. Shown only when the value as shown (0 to 100, more shows a full bar)
// changes, yet with every change a line-by-line reading would show, in order.
class SearchProgress {
public:
    using Show = std::function<void(std::int64_t value)>;

    SearchProgress(std::int32_t baseLineCount, Show show);

    // Shows every change up to `lines` read; the first call shows 0 first.
    void Advance(std::int64_t lines);
    // The line count from which the value shown next changes.
    std::int64_t NextChange() const { return nextChange_; }

private:
    std::int64_t Value(std::int64_t lines) const;
    std::int64_t NextChange(std::int64_t shown) const;

    std::int64_t base_;
    Show show_;
    std::int64_t nextChange_;
    bool started_ = false;
};

}  // namespace talvane
