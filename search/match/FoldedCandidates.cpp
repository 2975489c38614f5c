#include "FoldedCandidates.h"

#include <algorithm>

#include "Cp1252.h"

namespace talvane {

namespace {
constexpr std::size_t npos = std::string_view::npos;
}  // namespace

FoldedCandidates::FoldedCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block,
                                   std::string& window)
    : rule_(rule), plan_(plan), block_(block), hits_(plan.terms.size()), window_(window) {
    FoldWindowAt(0);
}

void FoldedCandidates::FoldWindowAt(std::size_t start) {
    windowStart_ = std::min(start, block_.size());
    // A window holds any scanned term twice over, so that each window moves the scan on.
    const std::size_t longest = plan_.longestTerm;
    const std::size_t size = std::min(std::max(kWindowSize, 2 * longest), block_.size() - windowStart_);
    window_.assign(block_.substr(windowStart_, size));
    cp1252::FoldInPlace(window_.data(), window_.size());
    const std::size_t end = windowStart_ + size;
    // At the block's end every hit is whole; before it, a term starting in the last
    // (longest term - 1) bytes may run on past the window.
    const std::size_t overlap = longest > 0 ? longest - 1 : 0;
    safeEnd_ = end == block_.size() ? end : std::max(windowStart_ + 1, end - std::min(overlap, size - 1));
    for (Hit& hit : hits_) hit.known = false;
}

std::size_t FoldedCandidates::Next(std::size_t from) {
    for (;;) {
        if (from >= safeEnd_ && safeEnd_ < block_.size()) FoldWindowAt(std::max(from, safeEnd_));
        std::size_t next = npos;
        for (std::size_t i = 0; i < hits_.size(); ++i) {
            Hit& hit = hits_[i];
            if (!hit.known || (hit.at != npos && hit.at < from)) {
                const std::size_t at = from > windowStart_ ? from - windowStart_ : 0;
                const std::size_t found = plan_.terms[i].finder->Find(window_, at);
                hit.at = found == npos || windowStart_ + found >= safeEnd_ ? npos : windowStart_ + found;
                hit.known = true;
            }
            next = std::min(next, hit.at);
        }
        if (next != npos || safeEnd_ >= block_.size()) return next;
        from = std::max(from, safeEnd_);
    }
}

bool FoldedCandidates::Matches(std::string_view line, std::size_t start) {
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const Hit& hit = hits_[i];
        if (plan_.terms[i].aloneInGroup && hit.known && hit.at != npos && hit.at >= start &&
            hit.at + plan_.terms[i].length <= start + line.size())
            return true;
    }
    // Folding is byte for byte: the window's bytes are the line's, folded.
    if (start >= windowStart_ && start + line.size() <= windowStart_ + window_.size())
        return rule_.AnyGroupOccursIn(std::string_view(window_).substr(start - windowStart_, line.size()));
    return rule_.Matches(line, foldedLine_);
}

}  // namespace talvane
