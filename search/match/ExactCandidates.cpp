#include "ExactCandidates.h"

#include <algorithm>

namespace talvane {

ExactCandidates::ExactCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block,
                                 std::optional<char> endByte)
    : rule_(rule), plan_(plan), block_(block), endByte_(endByte), hits_(plan.terms.size()) {}

std::size_t ExactCandidates::Next(std::size_t from) {
    std::size_t next = std::string_view::npos;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        Hit& hit = hits_[i];
        // A hit found earlier stays good until the scan has moved past it. The first term's
        // search looks at every byte from where the scan stands to its hit, but for the lines the
        // scan examines: with the end byte looked for there, none goes unseen.
        if (!hit.known || (hit.at != std::string_view::npos && hit.at < from)) {
            if (i == 0 && endByte_) {
                bool stopped = false;
                const std::size_t at = plan_.terms[0].finder->FindBeforeStop(block_, from, *endByte_, stopped);
                hit.known = true;
                hit.at = std::string_view::npos;
                if (stopped)
                    EndAt(at);
                else
                    hit.at = at;
            } else {
                hit.at = plan_.terms[i].finder->Find(block_, from);
                hit.known = true;
            }
        }
        next = std::min(next, hit.at);
    }
    return next;
}

void ExactCandidates::EndAt(std::size_t end) {
    end_ = end;
    endByte_.reset();
    block_ = block_.substr(0, end);
    // A term found before the end holds no end byte, so ends before it too.
    for (Hit& hit : hits_)
        if (hit.at != std::string_view::npos && hit.at >= end) hit.at = std::string_view::npos;
}

bool ExactCandidates::Matches(std::string_view line, std::size_t start) const {
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const Hit& hit = hits_[i];
        if (plan_.terms[i].aloneInGroup && hit.known && hit.at != std::string_view::npos && hit.at >= start &&
            hit.at + plan_.terms[i].length <= start + line.size())
            return true;
    }
    return rule_.AnyGroupOccursIn(line);
}

}  // namespace talvane
