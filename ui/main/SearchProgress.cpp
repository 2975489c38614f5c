#include "SearchProgress.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace talvane {

SearchProgress::SearchProgress(std::int32_t baseLineCount, Show show)
    : base_(baseLineCount), show_(std::move(show)), nextChange_(NextChange(0)) {}

void SearchProgress::Advance(std::int64_t lines) {
    if (!started_) {
        started_ = true;
        show_(0);
    }
    while (lines >= nextChange_) {
        const std::int64_t value = Value(nextChange_);
        show_(value);
        nextChange_ = NextChange(std::min<std::int64_t>(value, 100));
    }
}

// With a line count of 0 (an empty base selected, then a search over the previous answers,
// which do have lines) the division means nothing: every line read shows a full bar, the value a
// line count smaller than the lines read gives too. 64 bits keep lines x 100 from overflowing.
std::int64_t SearchProgress::Value(std::int64_t lines) const { return base_ > 0 ? lines * 100 / base_ : 100; }

// The first line count whose value shows more than `shown`.
std::int64_t SearchProgress::NextChange(std::int64_t shown) const {
    if (shown >= 100) return std::numeric_limits<std::int64_t>::max();
    if (base_ <= 0) return 1;
    return ((shown + 1) * base_ + 99) / 100;
}

}  // namespace talvane
